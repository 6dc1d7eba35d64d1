#include "base/text_fold.h"
#include "fixture_bank.h"
#include "other_program.h"
#include "practice/chapter_content.h"
#include "practice/question_notes.h"
#include "search/html_text.h"
#include "search/result_page.h"
#include "search/search_index.h"
#include "services/bank_backup.h"
#include "store/bank.h"
#include "store/own_tables.h"
#include "store/question_statements.h"
#include "store/search_statements.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using collections::ViewMode;
using search::SearchIndex;
using search::SearchResult;
using store::Bank;
using testing_support::FixtureBank;

namespace {

// Two chapters: single-answer questions 11 and 12, a case group with 31 and 32.
class SearchFixture {
public:
    SearchFixture() {
        fixture.addDefaultHeader();
        auto& rows = fixture.rows();
        rows.addType({3, "1", "A1型题"});
        rows.addType({10, "8", "案例分析题"});
        rows.addNode({1, "总论", 0, 1, {}, {}});
        rows.addNode({10, "节", 1, 0, {}, {}});
        rows.addNode({101, "第一章", 10, 0, {}, {}});
        rows.addNode({102, "第二章", 10, 0, {}, {}});
        rows.addGroup({1, 101, 3, {}, {}});
        rows.addGroup({2, 101, 3, {}, {}});
        rows.addGroup(
            {3, 102, 10, QStringLiteral("案例：某矿工接触游离<i>二氧化硅</i>二十年"), {}});
        question(11, 1, "矽肺患者的<b>石</b>英接触史",
                 "解析：粉尘 NEAR( 与 \"引号\" OR *星号* -减号 &amp; A&lt;B");
        rows.addOption({111, 11, "A", "肺纤维化"});
        rows.addOption({112, 11, "B", "Silicosis stage II"});
        question(13, 1, "同组的另一道题", {}); // a single-answer group holds two questions
        question(12, 2, "尘肺的分期", "浓度超过 50% 时");
        rows.addOption({121, 12, "A", "tuberculosis"});
        question(31, 3, "该患者最可能的诊断是", {});
        question(32, 3, "下一步检查是", {});
        fixture.finish();
        practice::saveQuestionNote(bank, 12, QStringLiteral("我的记忆口诀：三期两阶段"));
    }

    void question(int id, int group, const char* content, const char* explain) {
        store::Question q;
        q.id = id;
        q.readtextid = group;
        q.content = QString::fromUtf8(content);
        q.explain = QString::fromUtf8(explain);
        q.answer = QStringLiteral("A");
        fixture.rows().addQuestion(q);
    }

    // The ids of the questions the results pages show.
    std::vector<qint64> found(const QString& text, ViewMode mode = ViewMode::WholeBank) {
        const SearchResult result = index.find(text, mode);
        std::vector<qint64> ids;
        for (int page = 0; page < result.pageCount(); ++page) {
            auto content = search::resultPageContent(bank, result, page, mode);
            for (const store::QuestionGroup& group : content->groups())
                for (const store::Question* q : content->questionsOf(group))
                    ids.push_back(q->id);
        }
        EXPECT_LE(result.questionCount, int(ids.size()));
        return ids;
    }

    FixtureBank fixture;
    Bank bank{fixture.bankPath()};
    SearchIndex index{bank};
};

struct Query {
    const char* name;
    const char* text;
    std::vector<qint64> found;
};

void PrintTo(const Query& query, std::ostream* out) {
    *out << query.name;
}

class SearchQueries : public testing::TestWithParam<Query>, public SearchFixture {};

TEST_P(SearchQueries, FindTheQuestionsHoldingTheText) {
    EXPECT_EQ(found(QString::fromUtf8(GetParam().text)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    OverTheFixtureBank, SearchQueries,
    testing::Values(
        Query{"OneChineseCharacter", "矽", {11}}, Query{"TwoChineseCharacters", "尘肺", {12}},
        Query{"OneCharacterInManyPlaces", "肺", {11, 12}},
        Query{"WordsAcrossFormatting", "石英接触", {11}},
        Query{"LatinIgnoringCase", "SILICOSIS", {11}}, Query{"TwoLatinLetters", "tu", {12}},
        Query{"WordInAnOption", "肺纤维", {11}}, Query{"WordInAnExplanation", "粉尘", {11}},
        Query{"WordInACaseTextFindsTheWholeGroup", "二氧化硅", {31, 32}},
        Query{"WordInANote", "三期两", {12}}, Query{"NearOperatorAsText", "NEAR(", {11}},
        Query{"QuotesAsText", "\"引号\"", {11}}, Query{"OrAsText", "\" OR *", {11}},
        Query{"ShortOrAsText", "OR", {11}}, Query{"StarAsText", "*星号*", {11}},
        Query{"MinusAsText", "-减号", {11}}, Query{"PercentIsNoWildcard", "0%", {12}},
        Query{"UnderscoreIsNoWildcard", "_", {}}, Query{"DecodedReferences", "a<b", {11}},
        Query{"SurroundingBlanksIgnored", "  尘肺的  ", {12}},
        Query{"TagNamesAreNotText", "<b>", {}}, Query{"NoHit", "不存在的词", {}},
        Query{"Empty", "", {}}),
    [](const testing::TestParamInfo<Query>& info) { return std::string(info.param.name); });

class Search : public testing::Test, public SearchFixture {};

TEST_F(Search, IsLimitedToTheViewsQuestions) {
    store::setQuestionFlag(bank, 11, store::QuestionFlag::Favourite, true);
    store::setQuestionFlag(bank, 32, store::QuestionFlag::Wrong, true);
    EXPECT_EQ(found("肺", ViewMode::Favourites), std::vector<qint64>{11});
    EXPECT_EQ(found("二氧化硅", ViewMode::WrongQuestions), std::vector<qint64>{32});
    EXPECT_EQ(found("二氧化硅", ViewMode::Favourites), std::vector<qint64>{});
}

TEST_F(Search, TheIndexIsBuiltOnceAndANewNoteIsFoundAtOnce) {
    EXPECT_TRUE(index.needsBuilding());
    EXPECT_EQ(found("矽肺"), std::vector<qint64>{11});
    EXPECT_FALSE(index.needsBuilding());
    SearchIndex later(bank); // a new session checks the index against the bank
    EXPECT_FALSE(later.needsBuilding());
    practice::saveQuestionNote(bank, 31, QStringLiteral("职业史很关键"));
    EXPECT_EQ(found("职业史"), (std::vector<qint64>{31, 32}));
    EXPECT_EQ(found("职业"), (std::vector<qint64>{31, 32}));
    practice::saveQuestionNote(bank, 31, QStringLiteral("换了"));
    EXPECT_EQ(found("职业"), std::vector<qint64>{});
    EXPECT_EQ(found("换"), (std::vector<qint64>{31, 32}));
}

TEST_F(Search, AnIndexFilledInManyBatchesFindsWhatOneBatchFinds) {
    std::vector<qint64> filled;
    search::buildSearchIndex(bank, 2, [&](qint64 done, qint64 total) {
        filled.push_back(done);
        EXPECT_EQ(total, 5);
    });
    EXPECT_EQ(filled, (std::vector<qint64>{2, 4, 5})); // five questions
    EXPECT_FALSE(index.needsBuilding());
    EXPECT_EQ(found("肺"), (std::vector<qint64>{11, 12}));
    EXPECT_EQ(found("尘肺"), (std::vector<qint64>{12}));
    EXPECT_EQ(found("石英接触"), std::vector<qint64>{11});
    EXPECT_EQ(found("二氧化硅"), (std::vector<qint64>{31, 32}));
    EXPECT_EQ(found("三期两"), std::vector<qint64>{12});
}

TEST_F(Search, TheIndexFollowsChangedContentAndARestore) {
    EXPECT_EQ(found("矽肺"), std::vector<qint64>{11});
    bank.close();
    QTemporaryDir elsewhere;
    const QString backupPath = elsewhere.filePath("backup.db");
    services::backupBank(fixture.bankPath(), backupPath);
    {
        testing_support::OtherProgram other(fixture.bankPath());
        other.run("UPDATE question SET content = '钨合金粉尘' WHERE id = 11");
    }
    index.forget();
    EXPECT_EQ(found("钨合金"), std::vector<qint64>{11});
    EXPECT_EQ(found("矽肺"), std::vector<qint64>{});

    services::restoreBank(fixture.programFolder(), backupPath);
    index.forget();
    EXPECT_FALSE(index.needsBuilding()); // the backup carries its own index
    EXPECT_EQ(found("钨合金"), std::vector<qint64>{});
    EXPECT_EQ(found("矽肺"), std::vector<qint64>{11});
}

TEST_F(Search, ResultPagesHoldWholeGroupsAndMarkTheWordsFound) {
    const SearchResult result = index.find("二氧化硅", ViewMode::WholeBank);
    EXPECT_EQ(result.questionCount, 2);
    ASSERT_EQ(result.pageCount(), 1);
    EXPECT_TRUE(search::resultHeaderFragment(result, 0).contains("找到 2 道题"));
    EXPECT_EQ(search::resultFooterFragment(result, 0), QString());
    QStringList fragments;
    search::resultPageBuilder(bank, result, 0, ViewMode::WholeBank)->writeRest(fragments);
    const QString page = fragments.join(QString());
    EXPECT_TRUE(page.contains("游离<i><mark>二氧化硅</mark></i>二十年")) << page.toStdString();
    EXPECT_TRUE(page.contains("id ='fan31'") && page.contains("id ='fan32'"));
}

TEST_F(Search, WordsAreMarkedInNotesAndInTheQuestionsOfACase) {
    practice::saveQuestionNote(bank, 32, QStringLiteral("检查<先>做胸片"));
    for (const auto& [words, marked] :
         {std::pair{"三期两", "我的记忆口诀：<mark>三期两</mark>阶段"},
          std::pair{"<先", "检查<mark>&lt;先</mark>&gt;做胸片"},
          std::pair{"检查", "下一步<mark>检查</mark>是"}}) {
        const SearchResult result = index.find(QString::fromUtf8(words), ViewMode::WholeBank);
        QStringList fragments;
        search::resultPageBuilder(bank, result, 0, ViewMode::WholeBank)->writeRest(fragments);
        const QString page = fragments.join(QString());
        EXPECT_TRUE(page.contains(QString::fromUtf8(marked)))
            << words << ": " << page.toStdString();
        EXPECT_FALSE(page.contains("<mark>我的笔记"));
    }
}

TEST_F(Search, AnIndexOfAnEarlierLayoutIsBuiltAgain) {
    EXPECT_EQ(found("矽肺"), std::vector<qint64>{11});
    bank.close();
    {
        testing_support::OtherProgram other(fixture.bankPath());
        other.run("DROP TABLE mq_search_short");
        other.run("UPDATE mq_meta SET version = 2 WHERE name = 'search'");
    }
    index.forget();
    EXPECT_TRUE(index.needsBuilding());
    EXPECT_EQ(found("矽"), std::vector<qint64>{11});
    EXPECT_EQ(store::ownTablesStatus(bank, store::searchTables()).state,
              store::OwnTablesState::Current);
}

// Texts of one and two characters come from lists of their own; they find
// exactly what a scan of the index's texts finds, in every view.
class ShortTexts : public testing::TestWithParam<Query>, public SearchFixture {};

TEST_P(ShortTexts, FindWhatAScanFinds) {
    store::setQuestionFlag(bank, 11, store::QuestionFlag::Favourite, true);
    store::setQuestionFlag(bank, 31, store::QuestionFlag::Favourite, true);
    store::setQuestionFlag(bank, 12, store::QuestionFlag::Wrong, true);
    store::setQuestionFlag(bank, 32, store::QuestionFlag::Wrong, true);
    const QString text = QString::fromUtf8(GetParam().text);
    for (const ViewMode mode :
         {ViewMode::WholeBank, ViewMode::Favourites, ViewMode::WrongQuestions}) {
        const SearchResult result = index.find(text, mode);
        EXPECT_EQ(result.places, store::scannedPlaces(bank, base::foldedText(text.trimmed()),
                                                      collections::filterOf(mode)))
            << int(mode);
        if (mode == ViewMode::WholeBank) {
            EXPECT_EQ(result.questionCount, int(GetParam().found.size()));
        }
    }
}

// `found` holds as many questions as are found (their ids do not matter here).
INSTANTIATE_TEST_SUITE_P(
    OverTheFixtureBank, ShortTexts,
    testing::Values(Query{"OneCharacterInAStem", "矽", {11}},
                    Query{"OneCharacterInManyQuestions", "肺", {11, 12}},
                    Query{"TwoCharactersInAStem", "尘肺", {12}},
                    Query{"TwoCharactersAcrossATag", "石英", {11}},
                    Query{"InACaseText", "二氧", {31, 32}}, Query{"InANote", "口诀", {12}},
                    Query{"InAnOption", "纤维", {11}}, Query{"LatinLetters", "TU", {12}},
                    Query{"FullWidthLatin", "ＯＲ", {11}}, Query{"Percent", "0%", {12}},
                    Query{"PercentAlone", "%", {12}}, Query{"Underscore", "_", {}},
                    Query{"Backslash", "\\", {}}, Query{"Quote", "\"", {11}},
                    Query{"DecodedReference", "a<", {11}}, Query{"SurroundingBlanks", " 矽 ", {11}},
                    Query{"ThreeCharactersByTrigrams", "石英接", {11}},
                    Query{"NotInTheBank", "钨", {}}),
    [](const testing::TestParamInfo<Query>& info) { return std::string(info.param.name); });

struct LookAlike {
    const char* name;
    const char* written;
    const char* meant;
};

void PrintTo(const LookAlike& pair, std::ostream* out) {
    *out << pair.name;
}

class FoldedText : public testing::TestWithParam<LookAlike> {};

TEST_P(FoldedText, ALookAlikeFoldsAsTheCharacterItStandsFor) {
    const QString meant = base::foldedText(QString::fromUtf8(GetParam().meant));
    EXPECT_EQ(base::foldedText(QString::fromUtf8(GetParam().written)), meant);
    EXPECT_EQ(base::foldedText(meant), meant);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, FoldedText,
    testing::Values(LookAlike{"KangxiRadicalUse", "\u2F64药", "用药"},
                    LookAlike{"KangxiRadicalBlood", "\u2F8E药", "血药"},
                    LookAlike{"KangxiRadicalHigh", "\u2FBC", "高"},
                    LookAlike{"SupplementRadicalLong", "\u2ED3期", "长期"},
                    LookAlike{"SupplementRadicalGate", "\u2ED4诊", "门诊"},
                    LookAlike{"SupplementRadicalSee", "\u2EC5", "见"},
                    LookAlike{"SupplementRadicalEat", "\u2EE0", "饣"},
                    LookAlike{"SupplementRadicalMotherByNfkc", "\u2E9F乳", "母乳"},
                    LookAlike{"CompatibilityIdeograph", "\uF900", "\u8C48"},
                    LookAlike{"CompatibilityIdeographSupplement", "\U0002F800", "\u4E3D"},
                    LookAlike{"FullWidthLatinAndDigits", "ＡＢＣ１２３", "abc123"},
                    LookAlike{"FullWidthPunctuation", "（Ａ）", "(a)"},
                    LookAlike{"Case", "Silicosis", "sILICOSIS"},
                    LookAlike{"SquareUnit", "5㎎", "5mg"},
                    LookAlike{"Ligature", "\uFB01brosis", "fibrosis"},
                    LookAlike{"CircledDigit", "①", "1"},
                    LookAlike{"CombiningAccent", "cafe\u0301", "caf\u00E9"},
                    LookAlike{"HalfWidthKana", "\uFF76\uFF9E", "\u30AC"},
                    LookAlike{"InvisibleCharacters", "用\u200B药\u00AD", "用药"},
                    LookAlike{"NoBreakSpace", "a\u00A0b", "a b"},
                    LookAlike{"IdeographicSpace", "a\u3000b", "a b"}),
    [](const testing::TestParamInfo<LookAlike>& info) { return std::string(info.param.name); });

TEST(FoldedTextOrigins, EachFoldedUnitKnowsTheOriginalCharactersItCameFrom) {
    const base::FoldedText folded =
        base::foldedWithOrigins(QString::fromUtf8("A\u338Ee\u0301\u2ED3\u200B\U0002F800"));
    EXPECT_EQ(folded.text, QString::fromUtf8("amg\u00E9长\u4E3D"));
    EXPECT_EQ(folded.from, (std::vector<qsizetype>{0, 1, 1, 2, 4, 6}));
    EXPECT_EQ(folded.to, (std::vector<qsizetype>{1, 2, 2, 4, 5, 8}));
}

// Sixteen questions write 长期用药教育，血药浓度偏高 with every mix of the
// look-alikes of 长, 用, 血 and 高 that papers taken from other formats hold,
// in the stem, an option or the explanation; one question writes none of it.
class LookAlikeBank : public testing::Test {
protected:
    LookAlikeBank() {
        fixture.addDefaultHeader();
        auto& rows = fixture.rows();
        rows.addType({3, "1", "A1型题"});
        rows.addNode({1, "总论", 0, 1, {}, {}});
        rows.addNode({101, "章", 1, 0, {}, {}});
        for (int i = 0; i < 17; ++i) {
            rows.addGroup({i + 1, 101, 3, {}, {}});
            const QString text = i == 16 ? QStringLiteral("无关的题干") : variant(i);
            store::Question q;
            q.id = 100 + i;
            q.readtextid = i + 1;
            q.content = i % 3 == 0 ? text : QStringLiteral("题干%1").arg(i);
            q.explain =
                i % 3 == 2 ? QStringLiteral("<p>") + text + QStringLiteral("</p>") : QString();
            q.answer = QStringLiteral("A");
            rows.addQuestion(q);
            rows.addOption({1000 + i, q.id, "A", i % 3 == 1 ? text : QStringLiteral("选项")});
        }
        fixture.finish();
    }

    static QString variant(int i) {
        const auto pick = [i](int bit, char16_t plain, char16_t lookAlike) {
            return QString(QChar(i & (1 << bit) ? lookAlike : plain));
        };
        return pick(0, u'长', u'\u2ED3') + QStringLiteral("期") + pick(1, u'用', u'\u2F64') +
               QStringLiteral("药教育，") + pick(2, u'血', u'\u2F8E') + QStringLiteral("药浓度偏") +
               pick(3, u'高', u'\u2FBC');
    }

    FixtureBank fixture;
    Bank bank{fixture.bankPath()};
    SearchIndex index{bank};
};

TEST_F(LookAlikeBank, EveryMixOfLookAlikesIsFound) {
    for (const char* text : {"用药教育", "血药浓度", "长期", "偏高", "用", "血", "\u2F64药教育",
                             "\u2F8E药浓度", "\u2ED3期\u2F64药", "\u2FBC"}) {
        const SearchResult result = index.find(QString::fromUtf8(text), ViewMode::WholeBank);
        EXPECT_EQ(result.questionCount, 16) << text;
        EXPECT_EQ(result.places, store::scannedPlaces(bank, base::foldedText(text), {})) << text;
    }
}

TEST_F(LookAlikeBank, TheCharactersAsWrittenAreMarked) {
    const SearchResult result = index.find(QStringLiteral("长期用药教育"), ViewMode::WholeBank);
    QStringList fragments;
    search::resultPageBuilder(bank, result, 0, ViewMode::WholeBank)->writeRest(fragments);
    const QString page = fragments.join(QString());
    // Question 115 writes every look-alike, in its stem.
    EXPECT_TRUE(page.contains(QString::fromUtf8("<mark>\u2ED3期\u2F64药教育</mark>，\u2F8E药")))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("<mark>")), 16);
}

TEST(SearchPhrase, EveryTypedCharacterIsQuoted) {
    EXPECT_EQ(search::phraseOf("a\"b OR c*"), "\"a\"\"b OR c*\"");
}

TEST(ResultPaging, PagesEndAfterTwoHundredQuestionsFoundAndKeepGroupsWhole) {
    FixtureBank fixture;
    fixture.addDefaultHeader();
    auto& rows = fixture.rows();
    rows.addType({3, "1", "A1型题"});
    rows.addNode({1, "总论", 0, 1, {}, {}});
    rows.addNode({101, "章", 1, 0, {}, {}});
    // 150 groups of two questions each: 300 found.
    for (int g = 1; g <= 150; ++g) {
        rows.addGroup({g, 101, 3, {}, {}});
        for (int k = 0; k < 2; ++k) {
            store::Question q;
            q.id = g * 10 + k;
            q.readtextid = g;
            q.content = QStringLiteral("共同的题干 %1").arg(q.id);
            rows.addQuestion(q);
        }
    }
    fixture.finish();
    Bank bank(fixture.bankPath());
    SearchIndex index(bank);
    const SearchResult result = index.find("共同的", ViewMode::WholeBank);
    EXPECT_EQ(result.questionCount, 300);
    ASSERT_EQ(result.pageCount(), 2);
    EXPECT_EQ(search::resultPageContent(bank, result, 0, ViewMode::WholeBank)->groups().size(),
              100u);
    EXPECT_EQ(result.firstOfPage, (std::vector<int>{1, 201}));
    EXPECT_TRUE(search::resultHeaderFragment(result, 1).contains("本页显示第 201–300 道"));
    EXPECT_TRUE(search::resultFooterFragment(result, 0).contains("http://srch1"));
    EXPECT_TRUE(search::resultFooterFragment(result, 1).contains("http://srch0"));
}

struct Marking {
    const char* name;
    const char* html;
    const char* words;
    const char* marked;
};

void PrintTo(const Marking& marking, std::ostream* out) {
    *out << marking.name;
}

class MarkedHtml : public testing::TestWithParam<Marking> {};

TEST_P(MarkedHtml, MarksTextOnly) {
    EXPECT_EQ(
        search::markedHtml(QString::fromUtf8(GetParam().html), QString::fromUtf8(GetParam().words)),
        QString::fromUtf8(GetParam().marked));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedHtml,
    testing::Values(
        Marking{"PlainText", "矽肺患者", "矽肺", "<mark>矽肺</mark>患者"},
        Marking{"EveryOccurrence", "肺与肺", "肺", "<mark>肺</mark>与<mark>肺</mark>"},
        Marking{"AcrossATag", "矽<b>肺</b>病", "矽肺", "<mark>矽</mark><b><mark>肺</mark></b>病"},
        Marking{"AttributesUntouched", "<img src=\"矽肺.png\" alt='a>矽肺'>矽肺", "矽肺",
                "<img src=\"矽肺.png\" alt='a>矽肺'><mark>矽肺</mark>"},
        Marking{"ReferencesKeptWhole", "A&amp;B &lt;b&gt;", "a&b <b>",
                "<mark>A&amp;B &lt;b&gt;</mark>"},
        Marking{"IgnoringCase", "Silicosis", "SILI", "<mark>Sili</mark>cosis"},
        Marking{"NoBreakSpaceIsASpace", "二期&nbsp;矽肺", "期 矽", "二<mark>期&nbsp;矽</mark>肺"},
        Marking{"TagNamesAreNotText", "<b>粗</b>", "b", "<b>粗</b>"},
        Marking{"CommentsUntouched", "<!-- 矽肺 -->矽肺", "矽肺", "<!-- 矽肺 --><mark>矽肺</mark>"},
        Marking{"NothingFound", "<i>尘肺</i>", "矽", "<i>尘肺</i>"},
        Marking{"LookAlikesAsWritten", "\u2F64药<b>教育</b>", "用药教育",
                "<mark>\u2F64药</mark><b><mark>教育</mark></b>"},
        Marking{"ALookAlikeTyped", "用药", "\u2F64", "<mark>用</mark>药"},
        Marking{"LongerWhenFolded", "每日5㎎口服", "5MG", "每日<mark>5㎎</mark>口服"},
        Marking{"ShorterWhenFolded", "cafe\u0301s", "caf\u00E9", "<mark>cafe\u0301</mark>s"},
        Marking{"InvisibleCharacterInside", "用\u200B药", "用药", "<mark>用\u200B药</mark>"}),
    [](const testing::TestParamInfo<Marking>& info) { return std::string(info.param.name); });

TEST(PlainText, IsWhatAReaderSees) {
    EXPECT_EQ(search::plainText("矽<b>肺</b>"), "矽肺");
    EXPECT_EQ(search::plainText("一<br>二<p>三</p>"), "一\n二\n三");
    EXPECT_EQ(search::plainText("<script>var 矽肺;</script><style>b{}</style>文"), "文");
    EXPECT_EQ(search::plainText("&lt;&#x4e2d;&#25991;&nbsp;&bogus;x"), "<中文 \uFFFFx");
}

} // namespace
