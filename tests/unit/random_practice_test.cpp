#include "app/chapter_tree.h"
#include "base/random_source.h"
#include "fixture_bank.h"
#include "practice/grader.h"
#include "practice/page_builder.h"
#include "practice/random_practice.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

using collections::ViewMode;
using practice::drawRandomPractice;
using practice::PracticeSelection;

namespace {

class SeededRandom : public base::RandomSource {
public:
    explicit SeededRandom(unsigned seed)
        : engine_(seed) {}
    quint32 below(quint32 bound) override {
        return std::uniform_int_distribution<quint32>(0, bound - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

// Chapter 101: 30 single-answer questions 1–30, a case group 31–33 and a
// matching group 34–35. Chapter 102: 10 single-answer questions 41–50, of
// which 41–45 are favourites.
class RandomPractice : public testing::Test {
protected:
    void SetUp() override {
        fixture.addDefaultHeader();
        auto& rows = fixture.rows();
        rows.addNode({1, "总论", 0, 1, {}, {}});
        rows.addNode({101, "第一章", 1, 0, {}, {}});
        rows.addNode({102, "第二章", 1, 0, {}, {}});
        rows.addType({3, "1", "单选题"});
        rows.addType({10, "8", "阅读案例多个问题8"});
        rows.addType({11, "9", "五个公用备选多个题每题一个选项9"});
        rows.addGroup({1, 101, 3, {}, {}});
        rows.addGroup({2, 101, 10, "病例", {}});
        rows.addGroup({3, 101, 11, "A．甲 B．乙", "2"});
        rows.addGroup({4, 102, 3, {}, {}});
        const auto add = [&](int first, int last, int group) {
            for (int id = first; id <= last; ++id) {
                store::Question q;
                q.id = id;
                q.readtextid = group;
                q.content = QStringLiteral("题%1").arg(id);
                q.answer = "A";
                q.scbt = id >= 41 && id <= 45 ? "1" : "";
                rows.addQuestion(q);
                if (group != 3) {
                    rows.addOption({id * 10 + 1, id, "A", "甲"});
                    rows.addOption({id * 10 + 2, id, "B", "乙"});
                }
            }
        };
        add(1, 30, 1);
        add(31, 33, 2);
        add(34, 35, 3);
        add(41, 50, 4);
        fixture.finish();
        bank = std::make_unique<store::Bank>(fixture.bankPath());
    }

    PracticeSelection draw(const std::vector<qint64>& chapters, int count, unsigned seed = 1,
                           ViewMode mode = ViewMode::WholeBank) {
        SeededRandom random(seed);
        return drawRandomPractice(*bank, chapters, mode, count, random);
    }
    static std::set<qint64> idsOf(const PracticeSelection& selection) {
        std::set<qint64> ids;
        for (const store::Question& question : selection.questions)
            ids.insert(question.id);
        return ids;
    }

    testing_support::FixtureBank fixture;
    std::unique_ptr<store::Bank> bank;
};

TEST_F(RandomPractice, DrawsTheCountAskedForOrAllThereIs) {
    for (int count : practice::randomPracticeCounts) {
        const PracticeSelection chapter = draw({101}, count);
        EXPECT_EQ(chapter.questionCount(), std::min(count, 35)) << count;
        EXPECT_EQ(int(idsOf(chapter).size()), chapter.questionCount()) << "no question twice";
        EXPECT_EQ(draw({101, 102}, count).questionCount(), std::min(count, 45)) << count;
    }
}

TEST_F(RandomPractice, KeepsCaseAndMatchingGroupsWholeAndShowsGroupsInChapterOrder) {
    const std::set<qint64> caseGroup{31, 32, 33}, matchingGroup{34, 35};
    int drawnWithGroups = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const PracticeSelection selection = draw({101}, 10, seed);
        ASSERT_EQ(selection.questionCount(), 10) << seed;
        const std::set<qint64> ids = idsOf(selection);
        for (const auto* group : {&caseGroup, &matchingGroup}) {
            const auto drawn = std::count_if(group->begin(), group->end(),
                                             [&](qint64 id) { return ids.count(id) > 0; });
            EXPECT_TRUE(drawn == 0 || drawn == qsizetype(group->size())) << seed;
            drawnWithGroups += drawn > 0;
        }
        // Types in order, each group once, its questions in stored order.
        std::vector<qint64> groupIds;
        for (const store::QuestionGroup& group : selection.groups)
            groupIds.push_back(group.id);
        EXPECT_TRUE(std::is_sorted(groupIds.begin(), groupIds.end())) << seed;
        EXPECT_TRUE(std::is_sorted(selection.questions.begin(), selection.questions.end(),
                                   [](const auto& a, const auto& b) { return a.id < b.id; }));
    }
    EXPECT_GT(drawnWithGroups, 0) << "the groups are drawn at all";
    // The same source gives the same page; another gives another.
    EXPECT_EQ(idsOf(draw({101}, 10, 7)), idsOf(draw({101}, 10, 7)));
    EXPECT_NE(idsOf(draw({101}, 10, 7)), idsOf(draw({101}, 10, 8)));
}

TEST_F(RandomPractice, DrawsOnlyFromTheChaptersAndTheViewGiven) {
    for (qint64 id : idsOf(draw({102}, 20)))
        EXPECT_GE(id, 41);
    EXPECT_EQ(idsOf(draw({101, 102}, 20, 3, ViewMode::Favourites)),
              (std::set<qint64>{41, 42, 43, 44, 45}));
    EXPECT_EQ(draw({101}, 20, 3, ViewMode::WrongQuestions).questionCount(), 0);
}

TEST_F(RandomPractice, TheDrawnPageIsBuiltAndGradedLikeAChapter) {
    const PracticeSelection selection = draw({101, 102}, 20, 5);
    QStringList fragments;
    practice::ChapterPageBuilder(*bank, selection).writeRest(fragments);
    const QString page = fragments.join(QString());
    web::ControlSnapshot controls;
    for (qint64 id = 1; id <= 50; ++id) {
        EXPECT_EQ(page.contains(QStringLiteral("id ='fan%1'").arg(id)),
                  idsOf(selection).count(id) > 0)
            << id;
        controls.insert(QString::number(id * 10 + 1), {false, "A"});
        controls.insert(QString::number(id * 10 + 2), {false, "B"});
        controls.insert(QStringLiteral("a%1").arg(id), {false, "daan"});
    }
    const practice::GradingResult result =
        practice::gradeSelection(*bank, selection, controls, QDateTime::currentDateTime());
    EXPECT_EQ(result.wrongQuestionIds.size(), size_t(20)) << "nothing ticked: every one wrong";
}

// Two papers: 试卷一 with section 10 (chapters 101, 102) and section 11
// (chapter 111), 试卷二 with section 20 (chapter 201). Each chapter holds four
// single-answer questions numbered from ten times its id.
class RandomPracticeRange : public testing::Test {
protected:
    void SetUp() override {
        fixture.addDefaultHeader();
        auto& rows = fixture.rows();
        rows.addType({3, "1", "单选题"});
        const struct {
            qint64 id, parent;
        } nodes[] = {{1, 0},    {2, 0},    {10, 1},   {11, 1},  {20, 2},
                     {101, 10}, {102, 10}, {111, 11}, {201, 20}};
        for (const auto& node : nodes)
            rows.addNode({node.id,
                          QStringLiteral("节点%1").arg(node.id),
                          node.parent,
                          node.parent == 0 ? 1 : 0,
                          {},
                          {}});
        for (qint64 chapter : {101, 102, 111, 201}) {
            rows.addGroup({chapter, chapter, 3, {}, {}});
            for (qint64 id = chapter * 10; id < chapter * 10 + 4; ++id) {
                store::Question q;
                q.id = id;
                q.readtextid = chapter;
                q.content = QStringLiteral("题%1").arg(id);
                q.answer = "A";
                rows.addQuestion(q);
                rows.addOption({id * 10 + 1, id, "A", "甲"});
                rows.addOption({id * 10 + 2, id, "B", "乙"});
            }
        }
        fixture.finish();
        bank = std::make_unique<store::Bank>(fixture.bankPath());
        app::buildChapterTree(*bank, ViewMode::WholeBank, [&](const app::TreeRow& row) {
            levels.push_back(row.level);
            chapterIds.push_back(row.chapterId);
        });
    }

    testing_support::FixtureBank fixture;
    std::unique_ptr<store::Bank> bank;
    std::vector<int> levels;
    std::vector<qint64> chapterIds;
};

TEST_F(RandomPracticeRange, IsTheSelectedNodesSubtreeWhateverItsLevel) {
    // Tree positions: 0 试卷一, 1 section 10, 2 101, 3 102, 4 section 11, 5 111,
    // 6 试卷二, 7 section 20, 8 201.
    ASSERT_EQ(chapterIds, (std::vector<qint64>{0, 0, 101, 102, 0, 111, 0, 0, 201}));
    const struct {
        const char* node;
        int position;
        std::vector<qint64> chapters;
    } cases[] = {
        {"the first paper", 0, {101, 102, 111}},
        {"a section", 1, {101, 102}},
        {"a chapter", 3, {102}},
        {"a section with one chapter", 4, {111}},
        {"the last paper", 6, {201}},
        {"nothing selected", -1, {101, 102, 111, 201}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(practice::chaptersOfSubtree(levels, chapterIds, c.position), c.chapters)
            << c.node;

    // Twenty asked of the first paper: its twelve questions, none of the other paper.
    SeededRandom random(4);
    const PracticeSelection selection = drawRandomPractice(
        *bank, practice::chaptersOfSubtree(levels, chapterIds, 0), ViewMode::WholeBank, 20, random);
    EXPECT_EQ(selection.questionCount(), 12);
    for (const store::Question& question : selection.questions)
        EXPECT_LT(question.id, 2010) << question.id;
}

} // namespace
