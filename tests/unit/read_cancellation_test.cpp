#include "import/import_file.h"
#include "import/read_cancellation.h"
#include "office_files.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace importer;
using namespace testing_support;

namespace {

struct Format {
    const char* suffix;
    std::function<QByteArray()> bank; // two questions
};

void PrintTo(const Format& format, std::ostream* out) {
    *out << format.suffix;
}

class CancelledRead : public testing::TestWithParam<Format> {};

// A read given up stops at its first line, paragraph or row; the same file
// read on is whole.
TEST_P(CancelledRead, StopsInEveryFormat) {
    QTemporaryDir folder;
    const QString path =
        folder.filePath(QStringLiteral("卷.") + QString::fromLatin1(GetParam().suffix));
    writeFile(path, GetParam().bank());
    const std::atomic<bool> given{true}, kept{false};
    EXPECT_THROW(readImportFile(path, &given), ReadCancelled);
    EXPECT_EQ(readImportFile(path, &kept).questionCount(), 2);
    EXPECT_EQ(readImportFile(path).questionCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Import, CancelledRead,
    testing::Values(Format{"txt",
                           [] {
                               return QStringLiteral("1．甲题\nA．甲\nB．乙\n答案：A\n"
                                                     "2．乙题\nA．甲\nB．乙\n答案：B\n")
                                   .toUtf8();
                           }},
                    Format{"csv",
                           [] {
                               return QStringLiteral("题干,选项A,选项B,答案\n甲题,甲,乙,A\n"
                                                     "乙题,甲,乙,B\n")
                                   .toUtf8();
                           }},
                    Format{"xlsx",
                           [] {
                               return xlsxOf({{"题干", "选项A", "选项B", "答案"},
                                              {"甲题", "甲", "乙", "A"},
                                              {"乙题", "甲", "乙", "B"}});
                           }},
                    Format{"docx",
                           [] {
                               QString body;
                               for (const char* stem : {"1．甲题", "2．乙题"})
                                   body += wordParagraph(QString::fromUtf8(stem)) +
                                           wordParagraph(QStringLiteral("A．甲　B．乙")) +
                                           wordParagraph(QStringLiteral("答案：A"));
                               return docxOf(body);
                           }}),
    [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.suffix); });

} // namespace
