#include "import_hostile.h"

#include "office_files.h"

namespace testing_support {

namespace {

const QByteArray question = "1．粉尘作业者最常见的职业病是\nA．矽肺\nB．哮喘\n答案：A\n";

QByteArray sheetStart() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
}

const QByteArray sheetEnd = "</sheetData></worksheet>";

QByteArray sharedStringsOf(const QByteArray& items, const QByteArray& doctype = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + doctype +
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items +
           "</sst>";
}

// A header row and one question row, cells by shared string 0 … 4.
QByteArray questionSheetRows() {
    return "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
           "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"s\"><v>4</v></c>"
           "<c r=\"C2\" t=\"s\"><v>5</v></c></row>";
}

const QByteArray questionStrings = "<si><t>题干</t></si><si><t>选项A</t></si><si><t>答案</t></si>"
                                   "<si><t>粉尘作业者最常见的职业病是</t></si><si><t>矽肺</t></si>"
                                   "<si><t>A</t></si>";

// Entities that each hold ten of the one before: a few hundred bytes that
// stand for gigabytes.
QByteArray laughs() {
    QByteArray doctype = "<!DOCTYPE sst [<!ENTITY l0 \"ha\">";
    for (int i = 1; i < 10; ++i)
        doctype += "<!ENTITY l" + QByteArray::number(i) + " \"" +
                   QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return doctype + "]>";
}

QByteArray utf16le(const QString& text) {
    QByteArray bytes("\xff\xfe");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

std::vector<HostileFile> hostileFiles(bool fullSize) {
    using enum HostileOutcome;
    const auto sized = [fullSize](qint64 small, qint64 full) {
        return fullSize ? full : small;
    };
    std::vector<HostileFile> files;

    // Rows of one cell each in the sheet's last column.
    const qint64 farRows = sized(2000, 40000);
    files.push_back({QStringLiteral("末列单元格.xlsx"),
                     [=] {
                         QByteArray rows;
                         for (qint64 r = 1; r <= farRows; ++r)
                             rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" +
                                     QByteArray::number(r) + "\" t=\"s\"><v>0</v></c></row>";
                         return zipOf(workbookParts(sheetStart() + rows + sheetEnd,
                                                    sharedStringsOf("<si><t>x</t></si>")));
                     },
                     Refused, QStringLiteral("XFD1 单元格有内容，超出了题库表格的范围")});

    // One question, then a body of nothing but empty paragraphs, some with
    // the revision marks Word gives them: packed some 20 to 1.
    const qint64 paragraphMegabytes = sized(2, 250);
    files.push_back({QStringLiteral("空段落.docx"),
                     [=] {
                         QByteArray head = wordBodyStart();
                         for (const QByteArray& line : question.split('\n'))
                             if (!line.isEmpty())
                                 head += wordParagraph(QString::fromUtf8(line)).toUtf8();
                         QByteArray paragraphs;
                         for (quint32 mark = 0x1f2e3d4c; paragraphs.size() < (1 << 20);) {
                             mark = mark * 1664525u + 1013904223u;
                             paragraphs += "<w:p w:rsidR=\"" + QByteArray::number(mark, 16) +
                                           "\"/>" + QByteArray("<w:p/>").repeated(18);
                         }
                         return zipWithLargeEntry({}, QStringLiteral("word/document.xml"), head,
                                                  paragraphs, paragraphMegabytes,
                                                  "</w:body></w:document>");
                     },
                     Imports,
                     {},
                     1});

    // A text of many questions, numbered over and over.
    const qint64 textQuestions = sized(2000, 200ll * 1000 * 1000 / question.size());
    files.push_back(
        {QStringLiteral("大文本.txt"), [=] { return question.repeated(textQuestions); },
         fullSize ? Refused : Problems,
         fullSize ? QStringLiteral("试题超过 200000 道") : QStringLiteral("题号 1 重复")});

    // One line of a hundred megabytes.
    files.push_back({QStringLiteral("长行.txt"),
                     [=] { return QByteArray(sized(3, 200) * 1000 * 1000, 'x'); }, Refused,
                     QStringLiteral("第 1 行过长")});

    // Questions none of which has an answer: more problems than are listed.
    const qint64 unanswered = sized(12000, 100000);
    files.push_back({QStringLiteral("无答案.txt"),
                     [=] {
                         QByteArray text;
                         for (qint64 i = 1; i <= unanswered; ++i)
                             text += QByteArray::number(i) + "．题\nA．甲\nB．乙\n";
                         return text;
                     },
                     Problems, QStringLiteral("另有 %1 处问题未逐一列出").arg(unanswered - 10000)});

    // A row of nothing but separators, with a value at its end.
    const qint64 separators = sized(1000, 50ll * 1000 * 1000);
    files.push_back(
        {QStringLiteral("宽表.csv"),
         [=] { return QByteArray("题干,选项A,答案\n") + QByteArray(separators, ',') + "x\n"; },
         Refused, QStringLiteral("超出了题库表格的范围")});

    // One long shared string shown in cell after cell.
    const qint64 echoRows = sized(2200, 200000);
    files.push_back({QStringLiteral("共享字符串放大.xlsx"),
                     [=] {
                         QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                           "<c r=\"B1\" t=\"s\"><v>1</v></c></row>";
                         for (qint64 r = 2; r <= echoRows; ++r)
                             rows += "<row r=\"" + QByteArray::number(r) +
                                     "\"><c t=\"s\"><v>2</v></c><c t=\"s\"><v>2</v></c></row>";
                         return zipOf(workbookParts(
                             sheetStart() + rows + sheetEnd,
                             sharedStringsOf("<si><t>题干</t></si><si><t>答案</t></si><si><t>" +
                                             QByteArray(30000, 'y') + "</t></si>")));
                     },
                     Refused, QStringLiteral("文件中的文字超过")});

    // Shared strings cut short, and shared strings of laughs.
    files.push_back({QStringLiteral("共享字符串损坏.xlsx"),
                     [] {
                         return zipOf(workbookParts(sheetStart() + questionSheetRows() + sheetEnd,
                                                    sharedStringsOf(questionStrings).chopped(30)));
                     },
                     Refused, QStringLiteral("“xl/sharedStrings.xml”已损坏")});
    files.push_back({QStringLiteral("实体炸弹.xlsx"),
                     [] {
                         return zipOf(workbookParts(
                             sheetStart() + questionSheetRows() + sheetEnd,
                             sharedStringsOf(questionStrings + "<si><t>&l9;</t></si>", laughs())));
                     },
                     Refused,
                     QStringLiteral("“xl/sharedStrings.xml”已损坏（实体展开后超过长度上限")});
    files.push_back({QStringLiteral("正文实体.docx"),
                     [] {
                         QByteArray body = wordBodyStart();
                         body.insert(body.indexOf("<w:document"),
                                     laughs().replace("DOCTYPE sst", "DOCTYPE w:document"));
                         return zipOf({{QStringLiteral("word/document.xml"),
                                        body + "<w:p><w:r><w:t>&l9;</w:t></w:r></w:p>"
                                               "</w:body></w:document>"}});
                     },
                     Refused, QStringLiteral("正文已损坏（实体展开后超过长度上限")});

    // Zeros packed a thousand to one, the entry larger than a megabyte or
    // two packed.
    const qint64 zeroMegabytes = sized(64, 2048);
    files.push_back({QStringLiteral("压缩炸弹.docx"),
                     [=] {
                         return zipWithLargeEntry({}, QStringLiteral("word/document.xml"),
                                                  wordBodyStart(), QByteArray(1 << 20, ' '),
                                                  zeroMegabytes, {});
                     },
                     Refused, QStringLiteral("压缩比异常")});

    // Units a text editor does not show.
    files.push_back({QStringLiteral("半个代理项.txt"),
                     [] {
                         QString text = QString::fromUtf8(question);
                         text.insert(text.indexOf(QStringLiteral("矽肺")), QChar(0xd83d));
                         return utf16le(text);
                     },
                     Problems, QStringLiteral("第 2 行：这一行含有无法识别的字符")});
    files.push_back({QStringLiteral("空字符.txt"),
                     [] {
                         QByteArray text = question;
                         text.insert(text.indexOf("B．") + 4, '\0');
                         return text;
                     },
                     Problems, QStringLiteral("第 3 行：这一行含有空字符")});
    files.push_back({QStringLiteral("十万题号.txt"),
                     [] {
                         return QByteArray(question).replace("1．", "99999．") +
                                QByteArray(question).replace("1．", "100000．");
                     },
                     Imports,
                     {},
                     2});
    return files;
}

} // namespace testing_support
