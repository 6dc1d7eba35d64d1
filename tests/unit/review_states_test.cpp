#include "record_fixture.h"
#include "review/due_list.h"
#include "review/question_states.h"
#include "store/own_tables.h"
#include "store/review_statements.h"
#include "store/review_tables.h"
#include "store/sitting.h"
#include "store/sitting_follower.h"

#include <QHash>

using testing_support::RecordBank;

namespace {

const QDate start(2026, 3, 2);

// One answer of a sitting: the question and what was given ("" blank).
struct Given {
    qint64 question;
    QString given;
};

// A sitting `day` days after the start.
struct SittingOn {
    int day;
    std::vector<Given> answers;
};

const QHash<qint64, QString> rightAnswers = {{1, "A"}, {2, "B"}, {3, "AC"}, {4, "A"}, {5, "B"},
                                             {6, "A"}, {7, "B"}, {8, "C"},  {9, "D"}, {10, "D"}};

store::Sitting sittingOf(const SittingOn& on, int hourOfDay = 9) {
    store::Sitting sitting;
    sitting.finishedAt = QDateTime(start.addDays(on.day), QTime(hourOfDay, 0));
    sitting.title = QStringLiteral("练习");
    for (const Given& g : on.answers)
        sitting.questions.push_back({g.question,
                                     {},
                                     QStringLiteral("1"),
                                     g.given,
                                     rightAnswers[g.question],
                                     g.given == rightAnswers[g.question],
                                     {}});
    return sitting;
}

std::vector<SittingOn> yearOfDailyUse() {
    std::vector<SittingOn> days;
    for (int day = 0; day < 365; ++day) {
        SittingOn on{day, {}};
        for (qint64 q = 1; q <= 10; ++q) {
            if ((day + q) % 3 == 0)
                continue; // not on the page
            const bool right = (day * 7 + q) % 5 != 0;
            const bool blank = (day + 2 * q) % 11 == 0;
            on.answers.push_back({q, blank ? QString() : right ? rightAnswers[q] : "X"});
        }
        days.push_back(on);
    }
    return days;
}

struct History {
    const char* name;
    std::vector<SittingOn> sittings;
};

const std::vector<History>& histories() {
    static const std::vector<History> all = {
        {"one review", {{0, {{1, "A"}}}}},
        {"same-day reviews", {{0, {{1, "A"}, {2, "A"}}}, {0, {{1, "C"}}}, {0, {{1, "A"}}}}},
        {"a lapse after a long interval",
         {{0, {{1, "A"}}}, {2, {{1, "A"}}}, {16, {{1, "A"}}}, {240, {{1, "D"}}}}},
        {"an answer changed between sittings",
         {{0, {{3, "AB"}, {4, ""}}}, {1, {{3, "AC"}, {4, "A"}}}, {5, {{3, ""}, {4, "B"}}}}},
        {"a year of daily use", yearOfDailyUse()},
    };
    return all;
}

std::string describe(const std::vector<review::QuestionState>& states) {
    std::string text;
    for (const review::QuestionState& s : states)
        text += QStringLiteral("q%1 n%2 S%3 D%4 %5 %6\n")
                    .arg(s.questionId)
                    .arg(s.reviews)
                    .arg(s.memory.stability, 0, 'g', 12)
                    .arg(s.memory.difficulty, 0, 'g', 12)
                    .arg(s.lastReview.toString(Qt::ISODate), s.due.toString(Qt::ISODate))
                    .toStdString();
    return text;
}

class ReviewStates : public RecordBank {
protected:
    void SetUp() override { review::keepStatesWithRecord(); }
    void TearDown() override { store::setSittingFollower(nullptr); }

    std::string cached() {
        std::vector<review::QuestionState> states;
        for (const store::CachedState& c : store::cachedStates(bank))
            states.push_back({c.questionId,
                              c.reviews,
                              {c.stability, c.difficulty},
                              QDate::fromJulianDay(c.lastReview),
                              QDate::fromJulianDay(c.due)});
        return describe(states);
    }
    std::string replayed() { return describe(review::replayRecord(bank, model)); }

    review::MemoryModel model;
};

TEST_F(ReviewStates, TheCacheWrittenWithEachSittingEqualsAReplayOfTheRecord) {
    for (const History& history : histories()) {
        SCOPED_TRACE(history.name);
        bank.close();
        alter({"DROP TABLE IF EXISTS mq_review_state", "DROP TABLE IF EXISTS mq_review_basis",
               "DROP TABLE IF EXISTS mq_answer", "DROP TABLE IF EXISTS mq_sitting",
               "DROP TABLE IF EXISTS mq_question_record",
               "DROP TABLE IF EXISTS mq_chapter_type_record", "DROP TABLE IF EXISTS mq_meta"});
        // One commit for the whole history; each sitting writes the cache in its own.
        bank.inTransaction([&] {
            for (const SittingOn& on : history.sittings) {
                store::recordSitting(bank, sittingOf(on));
                ASSERT_EQ(cached(), replayed()) << "after the sitting of day " << on.day;
            }
        });
        EXPECT_FALSE(replayed().empty());
    }
}

TEST_F(ReviewStates, AReplayFollowsTheModelReviewByReview) {
    // The lapse history by hand: Good on days 0, 2 and 16, Again on day 240.
    for (const SittingOn& on : histories()[2].sittings)
        store::recordSitting(bank, sittingOf(on));
    review::MemoryState s = model.first(review::Grade::Good);
    s = model.next(s, 2, review::Grade::Good);
    s = model.next(s, 14, review::Grade::Good);
    s = model.next(s, 224, review::Grade::Again);
    const std::vector<review::QuestionState> states = review::questionStates(bank, model);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].reviews, 4);
    EXPECT_DOUBLE_EQ(states[0].memory.stability, s.stability);
    EXPECT_DOUBLE_EQ(states[0].memory.difficulty, s.difficulty);
    EXPECT_EQ(states[0].lastReview, start.addDays(240));
    EXPECT_EQ(states[0].due, start.addDays(240 + model.interval(s.stability)));
}

TEST_F(ReviewStates, ACacheMissingDamagedBehindOrAtAnotherRetentionIsRebuilt) {
    store::setSittingFollower(nullptr);
    const std::vector<SittingOn> days = yearOfDailyUse();
    for (int i = 0; i < 40; ++i)
        store::recordSitting(bank, sittingOf(days[size_t(i)]));
    const std::string expected = replayed();
    EXPECT_EQ(describe(review::questionStates(bank, model)), expected) << "missing";

    store::recordSitting(bank, sittingOf(days[40]));
    EXPECT_EQ(describe(review::questionStates(bank, model)), replayed()) << "behind the record";

    bank.close();
    alter({"ALTER TABLE mq_review_state DROP COLUMN difficulty"});
    EXPECT_EQ(describe(review::questionStates(bank, model)), replayed()) << "damaged";
    EXPECT_EQ(store::ownTablesStatus(bank, store::reviewTables()).state,
              store::OwnTablesState::Current);

    bank.close();
    alter({"UPDATE mq_review_state SET stability = 99, due = 0",
           "UPDATE mq_review_basis SET through_sitting = through_sitting + 5"});
    EXPECT_EQ(describe(review::questionStates(bank, model)), replayed())
        << "ahead of the record (a record put back from a copy)";

    review::ModelParameters strict;
    strict.desiredRetention = 0.95;
    const review::MemoryModel strictModel(strict);
    EXPECT_EQ(describe(review::questionStates(bank, strictModel)),
              describe(review::replayRecord(bank, strictModel)))
        << "at another retention";
}

TEST_F(ReviewStates, ABankWithoutARecordHasNoStatesAndADamagedRecordIsReported) {
    EXPECT_TRUE(review::questionStates(bank, model).empty());
    EXPECT_EQ(store::ownTablesStatus(bank, store::reviewTables()).state,
              store::OwnTablesState::Absent)
        << "nothing written for a bank without a record";
    store::recordSitting(bank, sittingOf({0, {{1, "A"}}}));
    bank.close();
    alter({"ALTER TABLE mq_sitting DROP COLUMN title"});
    EXPECT_THROW(review::questionStates(bank, model), store::OwnTablesUnusable);
}

TEST_F(ReviewStates, TheDueListTakesTheLeastRetrievableFirstAndWholeGroups) {
    // Day 0: everything right. Day 1: 2 wrong, so it is due on day 2 with 1
    // and the case and matching groups; 8 right again on day 1 is not due.
    store::recordSitting(
        bank,
        sittingOf({0, {{1, "A"}, {2, "B"}, {4, "A"}, {5, "B"}, {6, "A"}, {7, "B"}, {8, "C"}}}));
    store::recordSitting(bank, sittingOf({1, {{2, "C"}, {5, "A"}, {8, "C"}}}));
    const QDate day2 = start.addDays(2);
    // 2 and 5 lapsed a day after a review (S 0.2…): least retrievable; 5 brings
    // its case group (4, 5); then 1 and the matching group (6, 7), whose states
    // are alike, by question id.
    EXPECT_EQ(review::dueQuestions(bank, model, day2), (std::vector<qint64>{2, 4, 5, 1, 6, 7}));
    EXPECT_EQ(review::dueQuestions(bank, model, day2, 3), (std::vector<qint64>{2, 4, 5}));
    EXPECT_EQ(review::dueQuestions(bank, model, day2, 2), (std::vector<qint64>{2, 1}))
        << "a group that does not fit is passed over";
    EXPECT_TRUE(review::dueQuestions(bank, model, start).empty()) << "nothing due on day 0";

    // Reviewing the due questions right moves their due days on.
    store::recordSitting(
        bank, sittingOf({2, {{2, "B"}, {4, "A"}, {5, "B"}, {1, "A"}, {6, "A"}, {7, "B"}}}));
    EXPECT_TRUE(review::dueQuestions(bank, model, day2).empty());
}

} // namespace
