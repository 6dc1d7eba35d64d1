#include "office_files.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace testing_support {

namespace {

const char wordNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

QString run(const QString& text) {
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>")
        .arg(text.toHtmlEscaped());
}

} // namespace

QByteArray zipOf(const ZipEntries& entries) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, content] : entries) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(content);
        file.close();
    }
    zip.close();
    return bytes;
}

QString wordParagraph(const QString& text) {
    return QStringLiteral("<w:p>") + run(text) + QStringLiteral("</w:p>");
}

QString wordListParagraph(int numId, int level, const QString& text) {
    return QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/>"
                          "</w:numPr></w:pPr>")
               .arg(level)
               .arg(numId) +
           run(text) + QStringLiteral("</w:p>");
}

QString wordParagraphWith(const QString& properties, const QString& text) {
    return QStringLiteral("<w:p><w:pPr>") + properties + QStringLiteral("</w:pPr>") + run(text) +
           QStringLiteral("</w:p>");
}

QString wordPictureParagraph(const QString& relationId) {
    return QStringLiteral("<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic>"
                          "<pic:blipFill><a:blip r:embed=\"%1\"/></pic:blipFill></pic:pic>"
                          "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>")
        .arg(relationId);
}

QString wordTable(const std::vector<QStringList>& rows) {
    QString xml = QStringLiteral("<w:tbl>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<w:tr>");
        for (const QString& cell : row)
            xml += QStringLiteral("<w:tc>") + wordParagraph(cell) + QStringLiteral("</w:tc>");
        xml += QStringLiteral("</w:tr>");
    }
    return xml + QStringLiteral("</w:tbl>");
}

QByteArray wordBodyStart() {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") + wordNamespaces +
           "><w:body>";
}

QByteArray docxOf(const QString& body, const QByteArray& numbering, const ZipEntries& pictures,
                  const QByteArray& styles) {
    QString relations =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    ZipEntries entries{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
         "Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
         "ContentType=\"image/png\"/></Types>"},
        {QStringLiteral("word/document.xml"),
         wordBodyStart() + body.toUtf8() + "</w:body></w:document>"}};
    for (size_t i = 0; i < pictures.size(); ++i) {
        relations += QStringLiteral("<Relationship Id=\"rIdPic%1\" Type=\"http://schemas."
                                    "openxmlformats.org/officeDocument/2006/relationships/image\" "
                                    "Target=\"media/%2\"/>")
                         .arg(i + 1)
                         .arg(pictures[i].first);
        entries.push_back({QStringLiteral("word/media/") + pictures[i].first, pictures[i].second});
    }
    entries.push_back({QStringLiteral("word/_rels/document.xml.rels"),
                       (relations + QStringLiteral("</Relationships>")).toUtf8()});
    if (!numbering.isEmpty())
        entries.push_back({QStringLiteral("word/numbering.xml"), numbering});
    if (!styles.isEmpty())
        entries.push_back({QStringLiteral("word/styles.xml"), styles});
    return zipOf(entries);
}

QByteArray questionListNumbering() {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering ") + wordNamespaces +
           "><w:abstractNum w:abstractNumId=\"7\">"
           "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
           "<w:lvlText w:val=\"%1．\"/></w:lvl>"
           "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"upperLetter\"/>"
           "<w:lvlText w:val=\"%2．\"/></w:lvl></w:abstractNum>"
           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"7\"/></w:num></w:numbering>";
}

QByteArray wordStyles(const QStringList& styles) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles ") + wordNamespaces +
           ">" + styles.join(QString()).toUtf8() + "</w:styles>";
}

QString wordStyle(const QString& id, const QString& basedOn, const QString& numbering) {
    return QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"%1\"><w:name w:val=\"%1\"/>")
               .arg(id) +
           (basedOn.isEmpty() ? QString()
                              : QStringLiteral("<w:basedOn w:val=\"%1\"/>").arg(basedOn)) +
           (numbering.isEmpty()
                ? QString()
                : QStringLiteral("<w:pPr><w:numPr>%1</w:numPr></w:pPr>").arg(numbering)) +
           QStringLiteral("</w:style>");
}

QByteArray questionListStyles() {
    return wordStyles({wordStyle(QStringLiteral("题目"), {},
                                 QStringLiteral("<w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>")),
                       wordStyle(QStringLiteral("选项"), QStringLiteral("题目"),
                                 QStringLiteral("<w:ilvl w:val=\"1\"/>"))});
}

ZipEntries workbookParts(const QByteArray& sheet, const QByteArray& sharedStrings) {
    return {{QStringLiteral("xl/workbook.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships\"><sheets><sheet name=\"题目\" sheetId=\"1\" "
             "r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/questions.xml\"/></Relationships>"},
            {QStringLiteral("xl/worksheets/questions.xml"), sheet},
            {QStringLiteral("xl/sharedStrings.xml"), sharedStrings}};
}

QByteArray zipWithLargeEntry(const ZipEntries& others, const QString& name, const QByteArray& head,
                             const QByteArray& piece, qint64 pieces, const QByteArray& tail) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [otherName, content] : others) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(otherName));
        file.write(content);
        file.close();
    }
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
    file.write(head);
    const qint64 perBlock = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(piece.size(), 1));
    const QByteArray block = piece.repeated(perBlock);
    for (qint64 left = pieces; left > 0; left -= perBlock)
        file.write(left >= perBlock ? block : piece.repeated(left));
    file.write(tail);
    file.close();
    zip.close();
    return bytes;
}

QByteArray xlsxOf(const std::vector<QStringList>& rows) {
    return xlsxOf(rows, {}, {});
}

QByteArray xlsxOf(const std::vector<QStringList>& rows, const std::vector<PlacedPicture>& pictures,
                  const ZipEntries& media) {
    QStringList strings;
    QString sheet = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheetData>");
    for (size_t r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;
            const QString place = QChar(char16_t(u'A' + c)) + QString::number(r + 1);
            if (rows[r][c].startsWith(QStringLiteral("vm:"))) {
                sheet += QStringLiteral("<c r=\"%1\" t=\"e\" vm=\"%2\"><v>#VALUE!</v></c>")
                             .arg(place, rows[r][c].mid(3));
                continue;
            }
            if (rows[r][c].startsWith(QLatin1Char('='))) {
                // A formula, kept as its text as well, as spreadsheet programs
                // that show pictures in cells keep it.
                sheet +=
                    QStringLiteral("<c r=\"%1\" t=\"str\"><f>_xlfn.%2</f><v>%3</v></c>")
                        .arg(place, rows[r][c].mid(1).toHtmlEscaped(), rows[r][c].toHtmlEscaped());
                continue;
            }
            sheet +=
                QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(place).arg(strings.size());
            strings << rows[r][c];
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData>");
    if (!pictures.empty())
        sheet += QStringLiteral("<drawing r:id=\"rIdDrawing\"/>");
    sheet += QStringLiteral("</worksheet>");
    QString shared =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& text : strings)
        shared +=
            QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(text.toHtmlEscaped());
    shared += QStringLiteral("</sst>");
    ZipEntries entries = workbookParts(sheet.toUtf8(), shared.toUtf8());
    if (!pictures.empty()) {
        const QString relationships = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        const QString relationship = QStringLiteral(
            "<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/%2\" Target=\"%3\"/>");
        // Each picture's corner cell, and a far corner on another row and
        // column that must not count.
        QString drawing = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xdr:wsDr "
            "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
        QString drawingRelationships = relationships;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PlacedPicture& p = pictures[i];
            const QString picture =
                QStringLiteral("<xdr:pic><xdr:blipFill><a:blip r:embed=\"rIdPic%1\"/>"
                               "</xdr:blipFill></xdr:pic><xdr:clientData/>")
                    .arg(i + 1);
            if (p.row < 0)
                drawing += QStringLiteral("<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/>") +
                           picture + QStringLiteral("</xdr:absoluteAnchor>");
            else
                drawing += QStringLiteral("<xdr:twoCellAnchor><xdr:from><xdr:col>%1</xdr:col>"
                                          "<xdr:colOff>0</xdr:colOff><xdr:row>%2</xdr:row>"
                                          "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to>"
                                          "<xdr:col>%3</xdr:col><xdr:row>%4</xdr:row></xdr:to>")
                               .arg(p.column)
                               .arg(p.row)
                               .arg(p.column + 2)
                               .arg(p.row + 3) +
                           picture + QStringLiteral("</xdr:twoCellAnchor>");
            drawingRelationships += relationship.arg(QStringLiteral("rIdPic%1").arg(i + 1),
                                                     QStringLiteral("image"), p.target);
        }
        entries.push_back(
            {QStringLiteral("xl/worksheets/_rels/questions.xml.rels"),
             (relationships +
              relationship.arg(QStringLiteral("rIdDrawing"), QStringLiteral("drawing"),
                               QStringLiteral("../drawings/drawing1.xml")) +
              QStringLiteral("</Relationships>"))
                 .toUtf8()});
        entries.push_back({QStringLiteral("xl/drawings/drawing1.xml"),
                           (drawing + QStringLiteral("</xdr:wsDr>")).toUtf8()});
        entries.push_back({QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
                           (drawingRelationships + QStringLiteral("</Relationships>")).toUtf8()});
    }
    entries.insert(entries.end(), media.begin(), media.end());
    return zipOf(entries);
}

ZipEntries cellPicturesPart(const std::vector<std::pair<QString, QString>>& pictures) {
    QString part = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><etc:cellImages "
        "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:etc=\"http://www.wps.cn/officeDocument/2017/etCustomData\">");
    QString relationships =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (size_t i = 0; i < pictures.size(); ++i) {
        part +=
            QStringLiteral("<etc:cellImage><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"%1\" "
                           "name=\"%2\" descr=\"\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>"
                           "<a:blip r:embed=\"rId%1\"/></xdr:blipFill></xdr:pic></etc:cellImage>")
                .arg(i + 1)
                .arg(pictures[i].first.toHtmlEscaped());
        relationships += QStringLiteral("<Relationship Id=\"rId%1\" "
                                        "Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                        "2006/relationships/image\" Target=\"%2\"/>")
                             .arg(i + 1)
                             .arg(pictures[i].second.toHtmlEscaped());
    }
    return {{QStringLiteral("xl/cellimages.xml"),
             (part + QStringLiteral("</etc:cellImages>")).toUtf8()},
            {QStringLiteral("xl/_rels/cellimages.xml.rels"),
             (relationships + QStringLiteral("</Relationships>")).toUtf8()}};
}

ZipEntries richValuePictureParts(const QStringList& targets) {
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const QString richData =
        QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2017/richdata");
    QString future, values, richValues, relationships, relationshipIds;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        future +=
            QStringLiteral("<bk><extLst><ext><xlrd:rvb i=\"%1\"/></ext></extLst></bk>").arg(i);
        values += QStringLiteral("<bk><rc t=\"1\" v=\"%1\"/></bk>").arg(i);
        // The picture's relationship is the second key of its structure.
        richValues += QStringLiteral("<rv s=\"0\"><v>5</v><v>%1</v></rv>").arg(i);
        relationshipIds += QStringLiteral("<rel r:id=\"rIdValue%1\"/>").arg(i);
        relationships += QStringLiteral("<Relationship Id=\"rIdValue%1\" "
                                        "Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                        "2006/relationships/image\" Target=\"%2\"/>")
                             .arg(i)
                             .arg(targets[i].toHtmlEscaped());
    }
    return {
        {QStringLiteral("xl/metadata.xml"),
         (head +
          QStringLiteral("<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                         "main\" xmlns:xlrd=\"%1\"><metadataTypes count=\"1\"><metadataType "
                         "name=\"XLRICHVALUE\"/></metadataTypes><futureMetadata "
                         "name=\"XLRICHVALUE\">%2</futureMetadata><valueMetadata>%3"
                         "</valueMetadata></metadata>")
              .arg(richData, future, values))
             .toUtf8()},
        {QStringLiteral("xl/richData/rdrichvaluestructure.xml"),
         (head + QStringLiteral("<rvStructures xmlns=\"%1\"><s t=\"_localImage\"><k "
                                "n=\"CalcOrigin\" t=\"i\"/><k n=\"_rvRel:LocalImageIdentifier\" "
                                "t=\"i\"/></s></rvStructures>")
                     .arg(richData))
             .toUtf8()},
        {QStringLiteral("xl/richData/rdrichvalue.xml"),
         (head + QStringLiteral("<rvData xmlns=\"%1\">%2</rvData>").arg(richData, richValues))
             .toUtf8()},
        {QStringLiteral("xl/richData/richValueRel.xml"),
         (head + QStringLiteral("<richValueRels xmlns=\"http://schemas.microsoft.com/office/"
                                "spreadsheetml/2022/richvaluerel\" xmlns:r=\"http://schemas."
                                "openxmlformats.org/officeDocument/2006/relationships\">%1"
                                "</richValueRels>")
                     .arg(relationshipIds))
             .toUtf8()},
        {QStringLiteral("xl/richData/_rels/richValueRel.xml.rels"),
         (head +
          QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                         "relationships\">%1</Relationships>")
              .arg(relationships))
             .toUtf8()}};
}

} // namespace testing_support
