#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Word documents and workbooks written through the zip library the importers
// read them with, holding just the parts a reader needs.
namespace testing_support {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

QByteArray zipOf(const ZipEntries& entries);
// A zip of `others` and of entry `name`: `head`, `pieces` times `piece`,
// then `tail`, written as it is packed, so that an entry of gigabytes
// never stands whole in memory.
QByteArray zipWithLargeEntry(const ZipEntries& others, const QString& name, const QByteArray& head,
                             const QByteArray& piece, qint64 pieces, const QByteArray& tail);

// Paragraphs of a document body.
QString wordParagraph(const QString& text);
// A paragraph of Word's automatic list `numId` at `level`.
QString wordListParagraph(int numId, int level, const QString& text);
// A paragraph with the given paragraph properties (the inside of w:pPr).
QString wordParagraphWith(const QString& properties, const QString& text);
// A paragraph holding the picture of relationship `relationId`.
QString wordPictureParagraph(const QString& relationId);
// A table of plain cells.
QString wordTable(const std::vector<QStringList>& rows);

// The start of a document body part, up to its first paragraph.
QByteArray wordBodyStart();

// A .docx with `body`, the given numbering part, pictures stored as
// word/media/NAME with relationships rIdPic1, rIdPic2 … in their order, and
// the given styles part.
QByteArray docxOf(const QString& body, const QByteArray& numbering = {},
                  const ZipEntries& pictures = {}, const QByteArray& styles = {});

// Numbering with list 1: decimal "%1．" at level 0, upper letters "%2．" at level 1.
QByteArray questionListNumbering();
// Paragraph styles holding `styles`, each made by wordStyle.
QByteArray wordStyles(const QStringList& styles);
// A paragraph style, based on `basedOn` unless empty, with the given
// numbering properties (the inside of w:numPr).
QString wordStyle(const QString& id, const QString& basedOn, const QString& numbering);
// Styles numbering by list 1: "题目" at level 0 and "选项", based on it, at level 1.
QByteArray questionListStyles();

// The parts of a workbook whose first sheet is `sheet`, with `sharedStrings`.
ZipEntries workbookParts(const QByteArray& sheet, const QByteArray& sharedStrings);

// A workbook whose first sheet holds `rows`, its texts as shared strings and
// a text beginning with '=' as a formula and one like "vm:1" as an error
// value with that value metadata.
QByteArray xlsxOf(const std::vector<QStringList>& rows);

// A picture a sheet's drawing places with its top left corner on a cell
// (0-based; a row of -1 places it by position alone), its relationship's
// target as the drawing names it.
struct PlacedPicture {
    int row = 0;
    int column = 0;
    QString target;
};
// The same workbook whose sheet has a drawing placing `pictures`, with
// `media` added to the package under their full paths.
QByteArray xlsxOf(const std::vector<QStringList>& rows, const std::vector<PlacedPicture>& pictures,
                  const ZipEntries& media);

// The part of a workbook that holds the pictures its cells show in themselves
// (a cell's text =DISPIMG("name",1)), each a name and its relationship's
// target; as media for xlsxOf.
ZipEntries cellPicturesPart(const std::vector<std::pair<QString, QString>>& pictures);
// The parts through which a workbook gives a cell's value as a picture: the
// cell written as the text "vm:N" shows the picture of the Nth target (from 1).
ZipEntries richValuePictureParts(const QStringList& targets);

} // namespace testing_support
