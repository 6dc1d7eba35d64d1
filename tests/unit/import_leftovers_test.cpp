#include "fixture_bank.h"
#include "import/bank_import.h"
#include "import/import_file.h"
#include "import/import_leftovers.h"
#include "office_files.h"
#include "other_program.h"
#include "store/bank.h"
#include "store/question_statements.h"
#include "test_files.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace importer;
using testing_support::FixtureBank;
using testing_support::OtherProgram;

namespace {

const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAA"
                                              "DUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// A document of `questions` questions, each with a picture of its own.
ImportedDocument withPictures(int questions) {
    using namespace testing_support;
    QString body;
    ZipEntries pictures;
    for (int n = 1; n <= questions; ++n) {
        body += wordParagraph(QStringLiteral("%1．胸片所示为").arg(n)) +
                wordPictureParagraph(QStringLiteral("rIdPic%1").arg(n)) +
                wordParagraph(QStringLiteral("A．甲")) + wordParagraph(QStringLiteral("B．乙")) +
                wordParagraph(QStringLiteral("答案：A"));
        pictures.push_back({QStringLiteral("image%1.png").arg(n), png});
    }
    return readImportBytes(docxOf(body, {}, pictures), QStringLiteral("docx"));
}

class ImportLeftovers : public testing::Test {
protected:
    void SetUp() override {
        fixture_.addDefaultHeader();
        fixture_.finish();
    }

    ImportRequest request() const {
        ImportRequest request;
        request.fileName = QStringLiteral("胸片.docx");
        request.fingerprint = QStringLiteral("f1");
        request.destination.topName = QStringLiteral("胸片");
        request.pictureRoot = fixture_.programFolder();
        return request;
    }

    QString picturesFolder() const {
        return fixture_.programFolder() + QStringLiteral("pic/imported/");
    }
    QStringList pictureFolders() const {
        return QDir(picturesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    qint64 questionCount() {
        store::Bank bank(fixture_.bankPath());
        return store::countQuestions(bank);
    }

    FixtureBank fixture_;
};

TEST_F(ImportLeftovers, AnImportKilledWhileWritingLeavesNoPictureFolderAfterTheNextStart) {
    const ImportedDocument document = withPictures(40);
    const qint64 before = questionCount();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store::Bank own(fixture_.bankPath());
        ImportRequest killing = request();
        // Every picture is written, half the questions, when the process ends.
        killing.progress = [](int written) {
            if (written >= 20)
                ::kill(::getpid(), SIGKILL);
        };
        importDocument(own, document, killing);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import was not killed";
    // The kill left the pictures behind, with nothing referring to them.
    ASSERT_EQ(pictureFolders().size(), 1);
    EXPECT_EQ(QDir(picturesFolder() + pictureFolders()[0]).entryList(QDir::Files).size(), 40);

    removeUnfinishedImports(fixture_.programFolder());
    EXPECT_EQ(pictureFolders(), QStringList());
    EXPECT_EQ(questionCount(), before);
    EXPECT_EQ(OtherProgram(fixture_.bankPath()).run(QStringLiteral("PRAGMA integrity_check")),
              QVariantList({QStringLiteral("ok")}));
}

TEST_F(ImportLeftovers, OnlyFoldersOfImportsThatNeverCommittedGoAndOnlyWhileNoOneHoldsTheBank) {
    const ImportedDocument document = withPictures(2);
    store::Bank bank(fixture_.bankPath());
    importDocument(bank, document, request());
    ASSERT_EQ(pictureFolders().size(), 1);
    // This one was killed between its commit and taking its mark away.
    const QString markedButCommitted = QStringLiteral("committed-then-killed");
    const QString first = pictureFolders()[0];
    QDir(picturesFolder()).rename(first, markedButCommitted);
    OtherProgram(fixture_.bankPath())
        .run(QStringLiteral("UPDATE question SET picurl = replace(picurl, '%1/', '%2/')")
                 .arg(first, markedButCommitted));
    testing_support::writeFile(picturesFolder() + markedButCommitted + "/.unfinished-import", {});
    importDocument(bank, document, request());
    const QStringList committed = pictureFolders();
    ASSERT_EQ(committed.size(), 2);
    // Killed before its questions committed, and killed as it made its folder.
    const QString orphan = QStringLiteral("20260101-120000");
    testing_support::writeFile(picturesFolder() + orphan + "/.unfinished-import", {});
    testing_support::writeFile(picturesFolder() + orphan + "/1.png", png);
    const QString empty = QStringLiteral("20260101-120001");
    QDir().mkpath(picturesFolder() + empty);
    bank.close();

    {
        // Another program reading the bank may be importing into it.
        OtherProgram reader(fixture_.bankPath());
        reader.run(QStringLiteral("BEGIN"));
        reader.run(QStringLiteral("SELECT COUNT(*) FROM question"));
        removeUnfinishedImports(fixture_.programFolder());
        EXPECT_EQ(pictureFolders().size(), 4);
    }
    removeUnfinishedImports(fixture_.programFolder());
    EXPECT_EQ(pictureFolders(), committed);
    EXPECT_FALSE(QFile::exists(picturesFolder() + markedButCommitted + "/.unfinished-import"));
    // Every picture the bank names is still there.
    OtherProgram other(fixture_.bankPath());
    const QVariantList named =
        other.run(QStringLiteral("SELECT picurl FROM question WHERE picurl <> ''"));
    EXPECT_EQ(named.size(), 4);
    for (const QVariant& path : named)
        EXPECT_TRUE(QFile::exists(fixture_.programFolder() + path.toString()))
            << path.toString().toStdString();
}

} // namespace
