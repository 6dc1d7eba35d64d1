#include "import/import_file.h"
#include "import_problems.h"
#include "office_files.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace testing_support;

namespace {

// Two questions under a type heading, shaped as the type asks: sharing a
// case, sharing answer letters, or each with its own options.
QStringList paperLines(const QString& typeName, int groupType) {
    QStringList lines{QStringLiteral("一、") + typeName};
    const QString answers =
        groupType == group_type::multiple || groupType == group_type::undetermined
            ? QStringLiteral("AB")
            : QStringLiteral("A");
    if (groupType == group_type::caseGroup)
        lines << QStringLiteral("（1～2题共用题干）") << QStringLiteral("男，52岁，粉尘作业25年。");
    if (groupType == group_type::matchingGroup)
        lines << QStringLiteral("（1～2题共用备选答案）") << QStringLiteral("A．矽肺")
              << QStringLiteral("B．哮喘");
    for (int n = 1; n <= 2; ++n) {
        lines << QStringLiteral("%1．题%1").arg(n);
        if (groupType != group_type::matchingGroup)
            lines << QStringLiteral("A．甲") << QStringLiteral("B．乙");
        lines << QStringLiteral("答案：") + answers;
    }
    return lines;
}

// The same two questions as rows of a sheet.
std::vector<QStringList> sheetRows(const QString& typeName, int groupType) {
    const bool grouped =
        groupType == group_type::caseGroup || groupType == group_type::matchingGroup;
    const QString answers =
        groupType == group_type::multiple || groupType == group_type::undetermined
            ? QStringLiteral("AB")
            : QStringLiteral("A");
    std::vector<QStringList> rows{{QStringLiteral("题型"), QStringLiteral("组号"),
                                   QStringLiteral("共用题干"), QStringLiteral("题干"),
                                   QStringLiteral("选项A"), QStringLiteral("选项B"),
                                   QStringLiteral("答案")}};
    for (int n = 1; n <= 2; ++n)
        rows.push_back(
            {typeName, grouped ? QStringLiteral("1") : QString(),
             groupType == group_type::caseGroup && n == 1
                 ? QStringLiteral("男，52岁，粉尘作业25年。")
                 : QString(),
             QStringLiteral("题%1").arg(n),
             groupType != group_type::matchingGroup || n == 1 ? QStringLiteral("甲") : QString(),
             groupType != group_type::matchingGroup || n == 1 ? QStringLiteral("乙") : QString(),
             answers});
    return rows;
}

ImportedDocument readAs(const QString& suffix, const QString& typeName, int groupType) {
    if (suffix == QStringLiteral("txt"))
        return readImportBytes(paperLines(typeName, groupType).join('\n').toUtf8(), suffix);
    if (suffix == QStringLiteral("docx")) {
        QString body;
        for (const QString& line : paperLines(typeName, groupType))
            body += wordParagraph(line);
        return readImportBytes(docxOf(body), suffix, QStringLiteral("卷.docx"));
    }
    const std::vector<QStringList> rows = sheetRows(typeName, groupType);
    if (suffix == QStringLiteral("xlsx"))
        return readImportBytes(xlsxOf(rows), suffix, QStringLiteral("卷.xlsx"));
    QStringList csv;
    for (const QStringList& row : rows)
        csv << row.join(',');
    return readImportBytes(csv.join('\n').toUtf8(), suffix);
}

// The names papers give their types, and the types they stand for.
const std::pair<const char*, int> typeNames[] = {
    {"最佳选择题", group_type::single},
    {"单项选择题", group_type::single},
    {"单选题", group_type::single},
    {"A型题", group_type::single},
    {"A1型题", group_type::single},
    {"A1/A2型题", group_type::single},
    {"A2型题", group_type::singleCase},
    {"A3型题", group_type::caseGroup},
    {"A4型题", group_type::caseGroup},
    {"A3/A4型题", group_type::caseGroup},
    {"综合分析选择题", group_type::caseGroup},
    {"综合分析题", group_type::caseGroup},
    {"案例分析题", group_type::caseGroup},
    {"病例分析题", group_type::caseGroup},
    {"共用题干题", group_type::caseGroup},
    {"案例题", group_type::caseGroup},
    {"配伍选择题", group_type::matchingGroup},
    {"配伍题", group_type::matchingGroup},
    {"共用备选答案题", group_type::matchingGroup},
    {"B型题", group_type::matchingGroup},
    {"B1型题", group_type::matchingGroup},
    {"多项选择题", group_type::multiple},
    {"多选题", group_type::multiple},
    {"X型题", group_type::multiple},
    {"不定项选择题", group_type::undetermined},
};

TEST(QuestionTypeNames, EveryNameGivesItsTypeInEveryFormat) {
    for (const auto& [name, groupType] : typeNames)
        for (const char* suffix : {"txt", "docx", "xlsx", "csv"}) {
            const ImportedDocument document =
                readAs(QString::fromLatin1(suffix), QString::fromUtf8(name), groupType);
            const std::string where = std::string(name) + " in ." + suffix;
            EXPECT_EQ(problemsOf(document), QStringList()) << where;
            ASSERT_FALSE(document.groups.empty()) << where;
            for (const ImportedGroup& group : document.groups)
                EXPECT_EQ(group.groupType, groupType) << where;
            EXPECT_EQ(document.questionCount(), 2) << where;
        }
    // A type column may also leave out 题, or 型题 of a letter type.
    for (const auto& [name, groupType] :
         std::vector<std::pair<const char*, int>>{{"A1", group_type::single},
                                                  {"a2型", group_type::singleCase},
                                                  {"A3/A4", group_type::caseGroup},
                                                  {"B1", group_type::matchingGroup},
                                                  {"X", group_type::multiple},
                                                  {"综合分析选择", group_type::caseGroup},
                                                  {"配伍", group_type::matchingGroup}}) {
        const ImportedDocument document =
            readAs(QStringLiteral("xlsx"), QString::fromUtf8(name), groupType);
        EXPECT_EQ(problemsOf(document), QStringList()) << name;
        ASSERT_FALSE(document.groups.empty()) << name;
        EXPECT_EQ(document.groups[0].groupType, groupType) << name;
    }
}

// A Word paper's heading after an explanation, alone in its paragraph.
TEST(QuestionTypeNames, AHeadingIsNeverPartOfAnExplanation) {
    const auto paper = [](const QString& heading) {
        QString body;
        for (const QString& line :
             {QStringLiteral("一、最佳选择题"), QStringLiteral("1．题一"), QStringLiteral("A．甲"),
              QStringLiteral("B．乙"), QStringLiteral("答案：A"),
              QStringLiteral("解析：兼有双重作用。"), heading, QStringLiteral("（2～3题共用题干）"),
              QStringLiteral("男，52岁。"), QStringLiteral("2．题二"), QStringLiteral("A．甲"),
              QStringLiteral("B．乙"), QStringLiteral("答案：A"), QStringLiteral("3．题三"),
              QStringLiteral("A．甲"), QStringLiteral("B．乙"), QStringLiteral("答案：B")})
            body += wordParagraph(line);
        return readImportBytes(docxOf(body), QStringLiteral("docx"), QStringLiteral("卷.docx"));
    };
    const ImportedDocument known = paper(QStringLiteral("三、综合分析选择题"));
    EXPECT_EQ(problemsOf(known), QStringList());
    ASSERT_EQ(known.groups.size(), 2u);
    EXPECT_EQ(known.groups[0].questions[0].explanation, QStringLiteral("兼有双重作用。"));
    EXPECT_EQ(known.groups[1].groupType, group_type::caseGroup);
    EXPECT_EQ(known.groups[1].section, QStringLiteral("综合分析选择题"));

    // A type the table does not know still ends the explanation, and is named.
    const ImportedDocument unknown = paper(QStringLiteral("四、判断分析题"));
    EXPECT_EQ(problemsOf(unknown),
              QStringList({QStringLiteral(
                  "第 7 段：题型标题“四、判断分析题”无法识别，其下的试题按答案判断为单选或多选；"
                  "请改用常见的题型名称（如“最佳选择题”“配伍选择题”）。")}));
    EXPECT_EQ(unknown.groups[0].questions[0].explanation, QStringLiteral("兼有双重作用。"));
}

} // namespace
