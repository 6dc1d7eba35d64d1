#include "bank_content.h"
#include "exam/paper_drawer.h"
#include "fixture_bank.h"
#include "review/exam_prediction.h"
#include "review_commands.h"
#include "store/bank.h"
#include "store/sitting.h"
#include "test_files.h"

#include <gtest/gtest.h>

using testing_support::FixtureBank;

namespace {

const QDate start(2026, 3, 2);

// Two sections, four questions in one chapter: singles 1 and 2 (the paper
// draws one), and a case group of 3 and 4 (the paper draws it).
class ReviewTool : public testing::Test {
protected:
    ReviewTool() {
        auto& rows = fixture.rows();
        rows.setSubject({QStringLiteral("测试科目"), QStringLiteral("test")});
        rows.setQuestionCount(QStringLiteral("4"));
        for (const char* count : {"1", "0", "1", "0"})
            rows.addExamParameter({QString::fromLatin1(count), QStringLiteral("0")});
        rows.addType({3, "1", "单选"});
        rows.addType({10, "8", "案例"});
        rows.addNode({101, "第一章", 0, 1, {}, {}});
        rows.addGroup({1, 101, 3, {}, {}});
        rows.addGroup({2, 101, 10, "案例", {}});
        for (qint64 id = 1; id <= 4; ++id) {
            store::Question q;
            q.id = id;
            q.readtextid = id <= 2 ? 1 : 2;
            q.answer = QStringLiteral("A");
            q.content = QStringLiteral("题%1").arg(id);
            rows.addQuestion(q);
        }
        fixture.finish();
    }

    void answer(int day, qint64 question, bool right) {
        store::Sitting sitting;
        sitting.finishedAt = QDateTime(start.addDays(day), QTime(20, 0));
        sitting.title = QStringLiteral("练习");
        sitting.questions.push_back({question,
                                     101,
                                     QStringLiteral("1"),
                                     right ? QStringLiteral("A") : QStringLiteral("B"),
                                     QStringLiteral("A"),
                                     right,
                                     {}});
        store::Bank bank(fixture.bankPath());
        store::recordSitting(bank, sitting);
    }

    std::string output(int (*command)(const QStringList&), const QStringList& arguments) {
        testing::internal::CaptureStdout();
        const int status = command(arguments);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        return printed;
    }

    FixtureBank fixture;
};

const std::string header =
    "question_id\treviews\tstability\tdifficulty\tlast_review\tdue\tretrievability\n";

TEST_F(ReviewTool, ReviewStatePrintsEachReviewedQuestion) {
    EXPECT_EQ(output(banktool::runReviewState, {fixture.bankPath()}), header)
        << "a bank without a record";
    answer(0, 1, true);
    answer(0, 3, false);
    answer(3, 1, true);
    // 1: Good on day 0, Good 3 days later (S 13.8269, due in 14 days);
    // 3: Again on day 0 (S 0.212, due the next day). Retrievability on day 10.
    EXPECT_EQ(output(banktool::runReviewState, {fixture.bankPath(), "--at", "2026-03-12"}),
              header + "1\t2\t13.8269\t2.1112\t2026-03-05\t2026-03-19\t0.9397\n"
                       "3\t1\t0.2120\t6.4133\t2026-03-02\t2026-03-03\t0.5518\n");
}

TEST_F(ReviewTool, ReviewStateRefusesADamagedRecordAndABadDate) {
    answer(0, 1, true);
    testing_support::alterAsAnotherProgram(fixture.bankPath(),
                                           {"ALTER TABLE mq_sitting DROP COLUMN title"});
    try {
        banktool::runReviewState({fixture.bankPath()});
        ADD_FAILURE() << "a damaged record was read";
    } catch (const banktool::ToolError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("已损坏")))
            << error.message().toStdString();
    }
    EXPECT_THROW(banktool::runReviewState({fixture.bankPath(), "--at", "2026-02-30"}),
                 banktool::ToolError);
}

TEST_F(ReviewTool, ThePredictionEqualsTheScoresWorkedOverEveryPaperAndAnswer) {
    answer(0, 1, true);
    answer(0, 3, false);
    answer(3, 1, true);
    const QDate examDay = start.addDays(10);
    const review::MemoryModel model;
    // Seen: 1 and 3, by their retrievability on the exam day. Unseen: 2 and 4
    // by their type's first attempts (1 of 1 single right, 0 of 1 case right)
    // with five attempts at the overall (1 + 1) / (2 + 2) = 0.5.
    const double chance[5] = {
        0,
        model.retrievability(
            7, model.next(model.first(review::Grade::Good), 3, review::Grade::Good).stability),
        (1 + 5 * 0.5) / 6, model.retrievability(10, 0.212), (0 + 5 * 0.5) / 6};
    // Every paper (single 1 or 2, each half the time, with 3 and 4) and every answer.
    double expected = 0, pass = 0;
    std::map<int, double> scoreChance;
    for (qint64 single : {1, 2})
        for (int mask = 0; mask < 8; ++mask) {
            const qint64 questions[3] = {single, 3, 4};
            double p = 0.5;
            int right = 0;
            for (int i = 0; i < 3; ++i) {
                const bool r = mask & (1 << i);
                p *= r ? chance[questions[i]] : 1 - chance[questions[i]];
                right += r ? 1 : 0;
            }
            const int score = (200 * right + 3) / 6;
            expected += p * 100.0 * right / 3;
            pass += score >= review::passPercent ? p : 0;
            scoreChance[score] += p;
        }
    store::Bank bank(fixture.bankPath());
    const review::Prediction prediction = review::predictExam(
        bank, model, {exam::sectionCounts(bank), &exam::strideWalk}, examDay, start.addDays(5));
    EXPECT_NEAR(prediction.expected, expected, 0.5);
    EXPECT_NEAR(prediction.passChance, pass, 0.03);
    double below = 0, above = 0;
    for (const auto& [score, p] : scoreChance) {
        below += score < prediction.low ? p : 0;
        above += score > prediction.high ? p : 0;
    }
    EXPECT_LE(below, 0.1 + 0.02);
    EXPECT_LE(above, 0.1 + 0.02);
    EXPECT_GT(below + scoreChance[prediction.low], 0.1 - 0.02) << "the lowest score that fits";
    EXPECT_GT(above + scoreChance[prediction.high], 0.1 - 0.02) << "the highest score that fits";

    const std::string printed = output(banktool::runPredict, {fixture.bankPath(), "--exam-date",
                                                              "2026-03-12", "--at", "2026-03-07"});
    EXPECT_NE(printed.find(QStringLiteral("及格线 60").toStdString()), std::string::npos)
        << printed;
}

} // namespace
