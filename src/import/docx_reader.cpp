#include "import/docx_reader.h"

#include "import/bank_import.h"
#include "import/office_xml.h"
#include "import/read_cancellation.h"
#include "import/text_layout_reader.h"
#include "import/word_styles.h"
#include "import/zip_archive.h"

#include <QXmlStreamReader>
#include <map>
#include <memory>

namespace importer {

namespace {

// Word's automatic numbering: the formats of each list's levels and where
// each level stands.
class Numbering {
public:
    // The lists of part `path` of `zip`, if it has one; throws ImportError
    // when the part is damaged.
    Numbering(ZipArchive& zip, const QString& path);
    // The number text of the next paragraph of list `numId` at `level`.
    QString next(const QString& numId, int level);
    // The level of list `numId` that names paragraph style `styleId` as its
    // own; -1 when none does.
    int levelOfStyle(const QString& numId, const QString& styleId) const;

private:
    struct Level {
        int start = 1;
        QString format = QStringLiteral("decimal");
        QString text = QStringLiteral("%1.");
    };
    std::map<QString, std::map<int, Level>> abstract_;
    std::map<QString, std::map<QString, int>> styleLevels_; // per abstract list
    std::map<QString, QString> abstractOf_;
    // A list defined by a list style names the style; the style's own list holds the levels.
    std::map<QString, QString> linkedStyleOf_;   // per abstract list
    std::map<QString, QString> abstractOfStyle_; // per list style
    std::map<QString, std::map<int, int>> startOverrides_;
    std::map<QString, std::map<int, int>> counters_; // per abstract list
    std::map<QString, int> lastLevel_;
};

Numbering::Numbering(ZipArchive& zip, const QString& path) {
    if (!zip.contains(path))
        return;
    QXmlStreamReader reader(zip.read(path));
    QString abstractId, numId;
    int level = -1, overrideLevel = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        const QString value = attribute(reader, u"val");
        if (name == QStringLiteral("abstractNum")) {
            abstractId = attribute(reader, u"abstractNumId");
            numId.clear();
        } else if (name == QStringLiteral("num")) {
            numId = attribute(reader, u"numId");
            abstractId.clear();
        } else if (name == QStringLiteral("lvl") && !abstractId.isEmpty()) {
            level = attribute(reader, u"ilvl").toInt();
            abstract_[abstractId][level];
        } else if (name == QStringLiteral("start") && !abstractId.isEmpty() && level >= 0) {
            abstract_[abstractId][level].start = value.toInt();
        } else if (name == QStringLiteral("numFmt") && !abstractId.isEmpty() && level >= 0) {
            abstract_[abstractId][level].format = value;
        } else if (name == QStringLiteral("lvlText") && !abstractId.isEmpty() && level >= 0) {
            abstract_[abstractId][level].text = value;
        } else if (name == QStringLiteral("numStyleLink") && !abstractId.isEmpty()) {
            linkedStyleOf_[abstractId] = value;
        } else if (name == QStringLiteral("styleLink") && !abstractId.isEmpty()) {
            abstractOfStyle_.emplace(value, abstractId);
        } else if (name == QStringLiteral("pStyle") && !abstractId.isEmpty() && level >= 0) {
            styleLevels_[abstractId].emplace(value, level);
        } else if (name == QStringLiteral("abstractNumId") && !numId.isEmpty()) {
            abstractOf_[numId] = value;
        } else if (name == QStringLiteral("lvlOverride") && !numId.isEmpty()) {
            overrideLevel = attribute(reader, u"ilvl").toInt();
        } else if (name == QStringLiteral("startOverride") && !numId.isEmpty()) {
            startOverrides_[numId][overrideLevel] = value.toInt();
        }
    }
    refuseDamagedPart(zip, path, reader);
    for (auto& [num, abstractId] : abstractOf_)
        if (const auto style = linkedStyleOf_.find(abstractId); style != linkedStyleOf_.end())
            if (const auto linked = abstractOfStyle_.find(style->second);
                linked != abstractOfStyle_.end())
                abstractId = linked->second;
}

QString formatted(int number, const QString& format) {
    const auto letters = [&](char16_t first) {
        QString text;
        for (int n = std::max(number, 1); n > 0; n = (n - 1) / 26)
            text.prepend(QChar(char16_t(first + (n - 1) % 26)));
        return text;
    };
    if (format == QStringLiteral("upperLetter"))
        return letters(u'A');
    if (format == QStringLiteral("lowerLetter"))
        return letters(u'a');
    if (format.startsWith(QStringLiteral("chinese")) ||
        format.startsWith(QStringLiteral("ideograph"))) {
        static const QString digits = QStringLiteral("零一二三四五六七八九");
        if (number <= 0 || number >= 100)
            return QString::number(number);
        if (number < 10)
            return digits[number];
        return (number / 10 > 1 ? QString(digits[number / 10]) : QString()) + QStringLiteral("十") +
               (number % 10 ? QString(digits[number % 10]) : QString());
    }
    if (format == QStringLiteral("bullet") || format == QStringLiteral("none"))
        return {};
    return QString::number(number);
}

int Numbering::levelOfStyle(const QString& numId, const QString& styleId) const {
    const auto abstractId = abstractOf_.find(numId);
    if (abstractId == abstractOf_.end())
        return -1;
    const auto levels = styleLevels_.find(abstractId->second);
    if (levels == styleLevels_.end())
        return -1;
    const auto level = levels->second.find(styleId);
    return level == levels->second.end() ? -1 : level->second;
}

QString Numbering::next(const QString& numId, int level) {
    const auto abstractId = abstractOf_.find(numId);
    if (abstractId == abstractOf_.end())
        return {};
    std::map<int, Level>& levels = abstract_[abstractId->second];
    std::map<int, int>& counters = counters_[abstractId->second];
    // A paragraph at a level restarts every level below it.
    for (auto it = counters.upper_bound(level); it != counters.end();)
        it = counters.erase(it);
    const auto start = [&](int l) {
        const auto overridden = startOverrides_[numId].find(l);
        return overridden != startOverrides_[numId].end() ? overridden->second : levels[l].start;
    };
    if (!counters.count(level))
        counters[level] = start(level);
    else
        ++counters[level];
    const Level& format = levels[level];
    if (format.format == QStringLiteral("bullet") || format.format == QStringLiteral("none"))
        return {};
    QString text = format.text;
    for (int l = 0; l <= level && l < 9; ++l) {
        if (!counters.count(l))
            counters[l] = start(l);
        text.replace(QStringLiteral("%%1").arg(l + 1), formatted(counters[l], levels[l].format));
    }
    return text;
}

class DocumentReader {
public:
    DocumentReader(ZipArchive& zip, const QString& shownName)
        : zip_(zip)
        , shownName_(shownName)
        , numbering_(zip, QStringLiteral("word/numbering.xml"))
        , styles_(zip, QStringLiteral("word/styles.xml"))
        , targets_(relationshipsOf(zip, QStringLiteral("word/document.xml")))
        , layout_(PlaceKind::Paragraph) {}

    ImportedDocument read();

private:
    void readParagraph(QXmlStreamReader& reader, bool inTable);
    void readTable(QXmlStreamReader& reader);
    QString listNumber(const QString& styleId, const QString& numId, int level);
    int picture(const QString& relationship);
    void endLine();

    ZipArchive& zip_;
    QString shownName_;
    Numbering numbering_;
    WordStyles styles_;
    std::map<QString, QString> targets_;
    std::map<QString, int> pictureOf_;
    std::vector<ImportedPicture> pictures_;
    // Lines go to the layout as they are read: a body of millions of
    // paragraphs is never held.
    TextLayout layout_;
    int paragraph_ = 0;
    SourceLine line_;
    QString cellText_; // the text of a table cell being read
};

int DocumentReader::picture(const QString& relationship) {
    const auto target = targets_.find(relationship);
    if (target == targets_.end())
        return -1;
    if (const auto known = pictureOf_.find(target->second); known != pictureOf_.end())
        return known->second;
    PackagePicture found = packagePicture(zip_, target->second, QStringLiteral("Word"));
    if (!found.problem.isEmpty()) {
        layout_.problem(paragraph_, found.problem);
        return -1;
    }
    pictures_.push_back(std::move(found.picture));
    return pictureOf_[target->second] = int(pictures_.size()) - 1;
}

void DocumentReader::endLine() {
    layout_.read(line_);
    line_ = SourceLine{paragraph_, {}, {}, {}, {}};
}

// The number Word shows before a paragraph: a list named on the paragraph
// itself wins over its style's, and list "0" numbers nothing; an empty
// `numId` or a level of -2 is not set on the paragraph.
QString DocumentReader::listNumber(const QString& styleId, const QString& numId, int level) {
    const WordStyles::Numbering fromStyle = styles_.numberingOf(styleId);
    const QString list = numId.isEmpty() ? fromStyle.numId : numId;
    if (list.isEmpty() || list == QStringLiteral("0"))
        return {};
    // Like the list, the level is the paragraph's own or else its style's.
    if (level == -2)
        level = fromStyle.level;
    if (level == -2)
        level = std::max(numbering_.levelOfStyle(list, fromStyle.numberedStyle), 0);
    if (level < 0 || level >= 9)
        return {};
    const QString number = numbering_.next(list, level);
    return number.isEmpty() ? number : number + QLatin1Char(' ');
}

void DocumentReader::readParagraph(QXmlStreamReader& reader, bool inTable) {
    ++paragraph_;
    if (!inTable)
        line_ = SourceLine{paragraph_, {}, {}, {}, {}};
    QString styleId, numId;
    int level = -2;
    bool inProperties = false, numbered = false;
    QString text;
    // The number stands before the paragraph's first content, once its
    // properties are known.
    const auto number = [&] {
        if (!numbered)
            text = listNumber(styleId, numId, level);
        numbered = true;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QStringLiteral("p")) {
            number();
            break;
        }
        if (reader.isEndElement() && reader.name() == QStringLiteral("pPr")) {
            inProperties = false;
            number();
        }
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == QStringLiteral("pPr")) {
            inProperties = true;
            continue;
        }
        if (inProperties) {
            if (name == QStringLiteral("pStyle"))
                styleId = attribute(reader, u"val");
            else if (name == QStringLiteral("numId"))
                numId = attribute(reader, u"val");
            else if (name == QStringLiteral("ilvl"))
                level = wordListLevel(attribute(reader, u"val"));
            else if (name == QStringLiteral("pPrChange") || name == QStringLiteral("rPr"))
                reader.skipCurrentElement();
            continue;
        }
        number();
        if (name == QStringLiteral("t")) {
            text += reader.readElementText();
        } else if (name == QStringLiteral("tab")) {
            text += QLatin1Char(' ');
        } else if (name == QStringLiteral("br") || name == QStringLiteral("cr")) {
            // A line break separates lines as a paragraph does.
            if (inTable) {
                text += QLatin1Char('\n');
            } else {
                line_.text = text;
                endLine();
                text.clear();
            }
        } else if (name == QStringLiteral("blip") || name == QStringLiteral("imagedata")) {
            const QString id = name == QStringLiteral("blip") ? attribute(reader, u"embed")
                                                              : attribute(reader, u"id");
            if (const int index = picture(id); index >= 0)
                line_.pictures.push_back(index);
        } else if (name == QStringLiteral("delText") || name == QStringLiteral("instrText")) {
            reader.skipCurrentElement();
        }
    }
    if (inTable) {
        if (!cellText_.isEmpty())
            cellText_ += QLatin1Char('\n');
        cellText_ += text;
        return;
    }
    line_.text = text;
    endLine();
}

void DocumentReader::readTable(QXmlStreamReader& reader) {
    ++paragraph_;
    line_ = SourceLine{paragraph_, {}, {}, {}, {}};
    const int tableParagraph = paragraph_;
    QString html = QStringLiteral("<table border=\"1\">");
    QStringList cells;
    int depth = 1;
    while (!reader.atEnd() && depth > 0) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement()) {
            if (name == QStringLiteral("tbl"))
                --depth;
            else if (depth == 1 && name == QStringLiteral("tc")) {
                cells << cellText_;
                html +=
                    QStringLiteral("<td>") +
                    cellText_.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                    QStringLiteral("</td>");
            } else if (depth == 1 && name == QStringLiteral("tr")) {
                html += QStringLiteral("</tr>");
                line_.tableRows.push_back(cells.join(QLatin1Char(' ')));
            }
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (name == QStringLiteral("tbl")) {
            ++depth;
        } else if (depth == 1 && name == QStringLiteral("tr")) {
            html += QStringLiteral("<tr>");
            cells.clear();
        } else if (depth == 1 && name == QStringLiteral("tc")) {
            cellText_.clear();
        } else if (name == QStringLiteral("p")) {
            readParagraph(reader, true);
        }
    }
    line_.place = tableParagraph;
    line_.tableHtml = html + QStringLiteral("</table>");
    endLine();
}

ImportedDocument DocumentReader::read() {
    const QString bodyPath = QStringLiteral("word/document.xml");
    const std::unique_ptr<ZipEntry> body = zip_.open(bodyPath);
    QXmlStreamReader reader(body.get());
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        stopIfReadCancelled();
        if (reader.name() == QStringLiteral("p"))
            readParagraph(reader, false);
        else if (reader.name() == QStringLiteral("tbl"))
            readTable(reader);
    }
    body->checkRefusal();
    if (reader.hasError())
        throw ImportError(
            QStringLiteral("“%1”的正文已损坏（%2），未读取。").arg(shownName_, xmlProblem(reader)));
    return layout_.finish(std::move(pictures_));
}

} // namespace

ImportedDocument readDocx(const QByteArray& bytes, const QString& shownName) {
    ZipArchive zip(bytes, shownName);
    if (!zip.contains(QStringLiteral("word/document.xml")))
        throw ImportError(
            QStringLiteral("“%1”不是 Word 文档（缺少 word/document.xml）。").arg(shownName));
    return DocumentReader(zip, shownName).read();
}

} // namespace importer
