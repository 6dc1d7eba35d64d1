#include "import/import_file.h"
#include "office_files.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace importer;
using namespace testing_support;

namespace {

QString pStyle(const QString& id) {
    return QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(id);
}

QString numPr(const QString& inside) {
    return QStringLiteral("<w:numPr>%1</w:numPr>").arg(inside);
}

QString level(int level) {
    return QStringLiteral("<w:ilvl w:val=\"%1\"/>").arg(level);
}

QString list(int numId) {
    return QStringLiteral("<w:numId w:val=\"%1\"/>").arg(numId);
}

// Two questions with two options each; `typed` puts the numbers in the text,
// otherwise they are left to the paragraphs' properties.
QString bank(const QString& stemProperties, const QString& optionProperties, bool typed) {
    const QStringList stems = {QStringLiteral("粉尘的主要危害是"), QStringLiteral("铅中毒常见")};
    const QStringList options = {QStringLiteral("矽肺"), QStringLiteral("噪声聋"),
                                 QStringLiteral("腹绞痛"), QStringLiteral("皮炎")};
    QString body = wordParagraph(QStringLiteral("一、单项选择题"));
    for (int q = 0; q < 2; ++q) {
        body += wordParagraphWith(
            stemProperties, (typed ? QStringLiteral("%1．").arg(q + 1) : QString()) + stems[q]);
        for (int o = 0; o < 2; ++o)
            body += wordParagraphWith(
                optionProperties,
                (typed ? QString(QChar(u'A' + o)) + QStringLiteral("．") : QString()) +
                    options[q * 2 + o]);
        body += wordParagraph(QStringLiteral("答案：A"));
    }
    return body;
}

// List 1 as the shared numbering has it; list 2 the same, its levels naming
// the styles that use them; list 3 numbering questions by letters, which a
// paragraph's own list must override; list 4 defined by the list style it
// links to, whose own list, written after it, holds the levels.
QByteArray numbering() {
    // Built by joining: the level texts hold "%1" and "%2" of their own.
    const auto levels = [](const QString& first, const QString& second) {
        return QStringLiteral("<w:lvl w:ilvl=\"0\">") + first +
               QStringLiteral("<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1．\"/></w:lvl>"
                              "<w:lvl w:ilvl=\"1\">") +
               second +
               QStringLiteral("<w:numFmt w:val=\"upperLetter\"/><w:lvlText w:val=\"%2．\"/>"
                              "</w:lvl>");
    };
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering "
                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                           "main\"><w:abstractNum w:abstractNumId=\"7\">") +
            levels({}, {}) +
            QStringLiteral("</w:abstractNum><w:abstractNum w:abstractNumId=\"8\">") +
            levels(pStyle(QStringLiteral("Q")), pStyle(QStringLiteral("O"))) +
            QStringLiteral("</w:abstractNum><w:abstractNum w:abstractNumId=\"9\">"
                           "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"upperLetter\"/>"
                           "<w:lvlText w:val=\"%1)\"/></w:lvl></w:abstractNum>"
                           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"7\"/></w:num>"
                           "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"8\"/></w:num>"
                           "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"9\"/></w:num>"
                           "<w:abstractNum w:abstractNumId=\"10\"><w:numStyleLink "
                           "w:val=\"QuestionList\"/></w:abstractNum>"
                           "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"10\"/></w:num>"
                           "<w:abstractNum w:abstractNumId=\"11\"><w:styleLink "
                           "w:val=\"QuestionList\"/>") +
            levels({}, {}) + QStringLiteral("</w:abstractNum></w:numbering>"))
        .toUtf8();
}

QString questionsOf(const ImportedDocument& document) {
    QStringList lines;
    for (const ImportProblem& problem : document.problems)
        lines << problemText(document.placeKind, problem);
    for (const ImportedGroup& group : document.groups)
        for (const ImportedQuestion& q : group.questions) {
            QStringList options(q.options.begin(), q.options.end());
            lines << QStringLiteral("%1. %2 | %3 | %4")
                         .arg(q.number)
                         .arg(q.stem, options.join(QLatin1Char('/')), q.answer);
        }
    return lines.join(QLatin1Char('\n'));
}

struct StyledCase {
    const char* name;
    QByteArray styles;
    QString stemProperties;
    QString optionProperties;
    bool typed; // whether the numbers are typed because the styles must add none
};

TEST(WordNumbering, ParagraphsNumberedByStylesImportAsTypedNumbersDo) {
    const QString typed = questionsOf(
        readImportBytes(docxOf(bank({}, {}, true), numbering()), QStringLiteral("docx")));
    ASSERT_EQ(typed, QStringLiteral("1. 粉尘的主要危害是 | 矽肺/噪声聋 | A\n"
                                    "2. 铅中毒常见 | 腹绞痛/皮炎 | A"));

    const QString Q = QStringLiteral("Q"), O = QStringLiteral("O");
    QStringList deepChain = {wordStyle(QStringLiteral("S0"), {}, list(1))};
    for (int i = 1; i < 200; ++i)
        deepChain << wordStyle(QStringLiteral("S%1").arg(i), QStringLiteral("S%1").arg(i - 1), {});
    const std::vector<StyledCase> cases = {
        {"styles name list and level", questionListStyles(), pStyle(QStringLiteral("题目")),
         pStyle(QStringLiteral("选项")), false},
        {"inherited through basedOn, each property from the nearest style",
         wordStyles({wordStyle(QStringLiteral("Base"), {}, list(1)),
                     wordStyle(QStringLiteral("QuestionBase"), QStringLiteral("Base"), {}),
                     wordStyle(Q, QStringLiteral("QuestionBase"), {}),
                     wordStyle(QStringLiteral("OptionBase"), QStringLiteral("Base"), level(1)),
                     wordStyle(O, QStringLiteral("OptionBase"), {})}),
         pStyle(Q), pStyle(O), false},
        {"level from the list level naming the style",
         wordStyles({wordStyle(Q, {}, list(2)), wordStyle(O, {}, list(2))}), pStyle(Q), pStyle(O),
         false},
        {"level on the paragraph, list from the style", wordStyles({wordStyle(Q, {}, list(1))}),
         pStyle(Q), pStyle(Q) + numPr(level(1)), false},
        {"list on the paragraph, level from the style",
         wordStyles({wordStyle(Q, {}, level(0) + list(1)), wordStyle(O, {}, level(1))}), pStyle(Q),
         pStyle(O) + numPr(list(1)), false},
        {"the paragraph's own list wins",
         wordStyles({wordStyle(Q, {}, list(3)), wordStyle(O, {}, list(3))}),
         pStyle(Q) + numPr(level(0) + list(1)), pStyle(O) + numPr(level(1) + list(1)), false},
        {"a list whose levels its list style holds",
         {},
         numPr(level(0) + list(4)),
         numPr(level(1) + list(4)),
         false},
        {"list 0 on the paragraph", questionListStyles(),
         pStyle(QStringLiteral("题目")) + numPr(list(0)),
         pStyle(QStringLiteral("选项")) + numPr(list(0)), true},
        {"list 0 in a derived style",
         wordStyles({wordStyle(QStringLiteral("Numbered"), {}, level(0) + list(1)),
                     wordStyle(Q, QStringLiteral("Numbered"), list(0))}),
         pStyle(Q), pStyle(Q), true},
        {"a cycle of basedOn",
         wordStyles({wordStyle(Q, O, {}), wordStyle(O, Q, level(0) + list(1))}), pStyle(Q),
         pStyle(O), true},
        {"a chain deeper than documents go", wordStyles(deepChain), pStyle(QStringLiteral("S199")),
         pStyle(QStringLiteral("S199")), true},
        {"absurd levels",
         wordStyles({wordStyle(Q, {}, QStringLiteral("<w:ilvl w:val=\"4294967296\"/>") + list(1)),
                     wordStyle(O, {}, QStringLiteral("<w:ilvl w:val=\"-1\"/>") + list(1))}),
         pStyle(Q), pStyle(O) + numPr(QStringLiteral("<w:ilvl w:val=\"九\"/>")), true},
        {"no styles part",
         {},
         pStyle(QStringLiteral("题目")),
         pStyle(QStringLiteral("选项")),
         true},
    };
    for (const StyledCase& c : cases) {
        const QByteArray docx =
            docxOf(bank(c.stemProperties, c.optionProperties, c.typed), numbering(), {}, c.styles);
        EXPECT_EQ(questionsOf(readImportBytes(docx, QStringLiteral("docx"))), typed) << c.name;
    }
}

} // namespace
