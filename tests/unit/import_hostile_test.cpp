#include "import/bank_import.h"
#include "import/import_file.h"
#include "import/zip_archive.h"
#include "import_hostile.h"
#include "import_problems.h"
#include "office_files.h"
#include "test_files.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace importer;
using namespace testing_support;

namespace {

// The refusal of reading `read`, or empty when it read.
QString refusalOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ImportError& error) {
        return error.message();
    }
    return {};
}

TEST(HostileFiles, AreRefusedOrReadAsEachCaseSays) {
    QTemporaryDir folder;
    for (const HostileFile& hostile : hostileFiles(false)) {
        SCOPED_TRACE(hostile.name.toStdString());
        const QString path = folder.filePath(hostile.name);
        writeFile(path, hostile.make());
        std::optional<ImportedDocument> document;
        const QString refusal = refusalOf([&] { document = readImportFile(path); });
        switch (hostile.outcome) {
        case HostileOutcome::Refused:
            EXPECT_TRUE(refusal.contains(hostile.expected)) << refusal.toStdString();
            break;
        case HostileOutcome::Problems:
            ASSERT_TRUE(document) << refusal.toStdString();
            EXPECT_TRUE(problemsOf(*document).join('\n').contains(hostile.expected))
                << problemsOf(*document).mid(0, 5).join('\n').toStdString();
            break;
        case HostileOutcome::Imports:
            ASSERT_TRUE(document) << refusal.toStdString();
            EXPECT_EQ(problemsOf(*document), QStringList());
            EXPECT_EQ(document->questionCount(), hostile.questions);
            break;
        }
        // What the parser says is for programmers: a refusal is in Chinese
        // but for the names it quotes.
        static const QRegularExpression quoted(QStringLiteral("“[^”]*”")),
            english(QStringLiteral("[A-Za-z]{5,}"));
        EXPECT_FALSE(english.match(QString(refusal).remove(quoted)).hasMatch())
            << refusal.toStdString();
    }
}

// A bomb packed larger than its ratio limit allows for in all is stopped by
// the ratio of what it has given so far, long before its size limit.
TEST(ZipLimits, ABombIsStoppedByTheRatioOfWhatItHasGivenSoFar) {
    const QByteArray bomb = zipWithLargeEntry({}, QStringLiteral("word/document.xml"), {},
                                              QByteArray(1 << 20, '\0'), 64, {});
    const QString refusal = refusalOf([&] {
        ZipArchive zip(bomb, QStringLiteral("炸弹.docx"), {10, 8 << 20, 8 << 20, 200});
        zip.read(QStringLiteral("word/document.xml"));
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("压缩比异常"))) << refusal.toStdString();
}

TEST(DamagedParts, RefuseTheFileNamingThePart) {
    const QString question = wordParagraph(QStringLiteral("1．题")) +
                             wordParagraph(QStringLiteral("A．甲")) +
                             wordParagraph(QStringLiteral("答案：A"));
    struct Case {
        const char* name;
        QByteArray file;
        const char* suffix;
        QString part;
    };
    const QByteArray cut = "<?xml version=\"1.0\"?><w:numbering xmlns:w=\"x\"><w:num";
    const std::vector<Case> cases = {
        {"numbering", docxOf(question, cut), "docx", QStringLiteral("word/numbering.xml")},
        {"styles", docxOf(question, {}, {}, questionListStyles().chopped(20)), "docx",
         QStringLiteral("word/styles.xml")},
        {"relationships",
         zipOf({{QStringLiteral("word/document.xml"),
                 wordBodyStart() + question.toUtf8() + "</w:body></w:document>"},
                {QStringLiteral("word/_rels/document.xml.rels"), "<Relationships><Rel"}}),
         "docx", QStringLiteral("word/_rels/document.xml.rels")},
        {"sheet", zipOf(workbookParts("<worksheet><sheetData><row r=\"1\"><c", "<sst/>")), "xlsx",
         QStringLiteral("xl/worksheets/questions.xml")},
        {"workbook",
         [] {
             ZipEntries parts = workbookParts("<worksheet/>", "<sst/>");
             parts[0].second.chop(12);
             return zipOf(parts);
         }(),
         "xlsx", QStringLiteral("xl/workbook.xml")},
    };
    for (const Case& c : cases) {
        const QString refusal = refusalOf([&] {
            readImportBytes(c.file, QString::fromLatin1(c.suffix), QStringLiteral("卷.x"));
        });
        EXPECT_TRUE(refusal.contains(QStringLiteral("“%1”已损坏（").arg(c.part)))
            << c.name << ": " << refusal.toStdString();
    }
}

TEST(SheetPictures, ALinkLeadingOutOfTheSheetsFolderIsRefused) {
    QTemporaryDir outside, folder;
    writeFile(outside.filePath(QStringLiteral("secret.png")), "not for the bank");
    writeFile(folder.filePath(QStringLiteral("sub/own.png")), "a picture");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.png")),
                            folder.filePath(QStringLiteral("sub/link.png"))));
    const QString csv = folder.filePath(QStringLiteral("卷.csv"));
    writeFile(csv, "题干,选项A,答案,图片\n甲,乙,A,sub/link.png\n丙,丁,A,sub/own.png\n");
    const ImportedDocument document = readImportFile(csv);
    EXPECT_EQ(problemsOf(document),
              QStringList({QStringLiteral(
                  "第 2 行：图片“sub/link.png”须放在表格所在的文件夹或其子文件夹中。")}));
    ASSERT_EQ(document.pictures.size(), 1u);
    EXPECT_EQ(document.pictures[0].data, QByteArray("a picture"));
}

// The bank tool short of memory for a file: a refusal, not an abort.
TEST(HostileFiles, MemoryRunningOutRefusesTheFileInsteadOfEndingTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("大.txt"));
    writeFile(file, QByteArray(120 * 1000 * 1000, 'x'));
    QProcess tool;
    tool.setChildProcessModifier([] {
        const rlimit limit{150ull << 20, 150ull << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    tool.start(QStringLiteral(PROGRAM_FOLDER "/morrowquill-bank"),
               {QStringLiteral("import"), file, QStringLiteral("-o"),
                folder.filePath(QStringLiteral("new.db"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("所需的内存超出了可用内存"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("new.db"))));
}

} // namespace

// Problems beyond those the reader keeps still count in what a refusal says.
TEST(HostileFiles, ARefusalCountsEveryProblemBeyondTheListedOnes) {
    QByteArray text;
    for (int i = 1; i <= 12000; ++i)
        text += QByteArray::number(i) + "．题\nA．甲\nB．乙\n";
    const ImportedDocument document =
        readImportBytes(text, QStringLiteral("txt"), QStringLiteral("无答案.txt"), QString());
    EXPECT_EQ(document.problemCount(), 12000);
    EXPECT_TRUE(problemsSummary(document, 3).endsWith(QStringLiteral("……（共 12000 处问题）")))
        << problemsSummary(document, 3).toStdString();
}
