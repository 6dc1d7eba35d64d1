#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace importer {

class ZipArchive;

// A list level as Word writes it ("0" … "8"); -1 for anything else, which
// numbers nothing.
int wordListLevel(const QString& value);

// The paragraph styles of a Word document (word/styles.xml), as far as they
// number paragraphs: a style may put its paragraphs on a list, itself or
// through the styles it is based on.
class WordStyles {
public:
    struct Numbering {
        QString numId;         // empty: the style numbers nothing; "0": numbering switched off
        int level = -2;        // the style's list level; -2 when no style in the chain sets one
        QString numberedStyle; // the style in the chain that names the list
    };

    // The styles of part `path` of `zip`; a document without one numbers
    // nothing by styles. Throws ImportError when the part is damaged.
    WordStyles(ZipArchive& zip, const QString& path);

    // The numbering a paragraph of style `styleId` takes from it; an unknown
    // or empty id is the default paragraph style. A chain of styles that runs
    // in a circle or deeper than Word's own documents go numbers nothing.
    Numbering numberingOf(const QString& styleId);

private:
    struct Style {
        QString basedOn;
        QString numId;
        int level = -2;
    };
    Numbering resolve(const QString& styleId) const;

    std::map<QString, Style> styles_;
    QString defaultStyle_;
    std::map<QString, Numbering> resolved_;
};

} // namespace importer
