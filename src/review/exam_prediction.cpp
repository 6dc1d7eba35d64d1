#include "review/exam_prediction.h"

#include "review/question_states.h"
#include "review/seeded_random.h"
#include "store/own_tables.h"
#include "store/record_tables.h"
#include "store/review_statements.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace review {

namespace {

constexpr quint64 predictionSeed = 20261213;
constexpr int seriesTrials = 300;

// A uniform number in [0, 1).
double uniform(base::RandomSource& random) {
    constexpr quint32 steps = 1u << 30;
    return double(random.below(steps)) / double(steps);
}

int ratePercent(int right, int total) {
    return total == 0 ? 0 : (200 * right + total) / (2 * total);
}

struct PaperOutcome {
    int right = 0;
    int total = 0;
    double expectedRight = 0;
};

PaperOutcome sitPaper(const ExamPools& pools, const ExamDraw& draw,
                      const std::function<double(qint64)>& rightChance,
                      base::RandomSource& random) {
    PaperOutcome outcome;
    int units = 0;
    for (size_t s = 0; s < pools.size(); ++s) {
        if (draw.counts[s] <= 0)
            continue;
        const SectionPool& pool = pools[s];
        for (int row : draw.walk(int(pool.size()), draw.counts[s], units == 0, random)) {
            ++units;
            for (qint64 question : pool[size_t(row)]) {
                const double chance = rightChance(question);
                outcome.expectedRight += chance;
                outcome.right += uniform(random) < chance ? 1 : 0;
                ++outcome.total;
            }
        }
    }
    return outcome;
}

// What the record says about the candidate up to a day: each question's
// state, and the first attempts per chapter and group type.
class Candidate {
public:
    Candidate(const MemoryModel& model, QHash<qint64, std::pair<qint64, int>> places)
        : model_(model)
        , folder_(model)
        , places_(std::move(places)) {}

    void review(const store::ReviewRow& row, const QDate& day) {
        QuestionState& state = states_[row.questionId];
        if (state.reviews == 0) {
            state.questionId = row.questionId;
            const auto place = places_.constFind(row.questionId);
            if (place != places_.cend()) {
                Tally& tally = firstAttempts_[*place];
                ++tally.attempts;
                tally.right += row.correct ? 1 : 0;
                ++overall_.attempts;
                overall_.right += row.correct ? 1 : 0;
            }
        }
        state = folder_.fold(state, day, row.correct);
    }

    double rightChance(qint64 question, const QDate& examDay) const {
        if (const auto seen = states_.constFind(question); seen != states_.cend())
            return model_.retrievability(
                double(std::max<qint64>(0, seen->lastReview.daysTo(examDay))),
                seen->memory.stability);
        const double overall = overallAccuracy(overall_.right, overall_.attempts);
        const auto place = places_.constFind(question);
        if (place == places_.cend())
            return overall;
        const auto tally = firstAttempts_.find(*place);
        if (tally == firstAttempts_.end())
            return overall;
        return smoothedAccuracy(tally->second.right, tally->second.attempts, overall);
    }

private:
    struct Tally {
        int attempts = 0;
        int right = 0;
    };

    const MemoryModel& model_;
    StateFolder folder_;
    QHash<qint64, std::pair<qint64, int>> places_;
    QHash<qint64, QuestionState> states_;
    std::map<std::pair<qint64, int>, Tally> firstAttempts_;
    Tally overall_;
};

// The record's reviews by day, each day's in the record's order; none without a record.
std::vector<store::ReviewRow> reviewsByDay(store::Bank& bank) {
    const store::OwnTablesStatus status = store::ownTablesStatus(bank, store::recordTables());
    if (status.state == store::OwnTablesState::Absent)
        return {};
    if (status.state == store::OwnTablesState::Newer ||
        status.state == store::OwnTablesState::Damaged)
        throw store::OwnTablesUnusable(status.message);
    std::vector<store::ReviewRow> reviews = store::reviewsAfter(bank, 0);
    std::stable_sort(
        reviews.begin(), reviews.end(),
        [](const store::ReviewRow& a, const store::ReviewRow& b) { return a.day < b.day; });
    return reviews;
}

using Places = QHash<qint64, std::pair<qint64, int>>;

// The exam's pools as the bank holds them, read without writing, and each
// pool question's chapter and group type.
ExamPools readPools(store::Bank& bank, Places& places) {
    const std::vector<store::PoolQuestion> rows[4] = {
        store::questionSectionPool(bank, 3, 5, QStringLiteral("a1")),
        store::questionSectionPool(bank, 6, 9, QStringLiteral("a2")),
        store::groupSectionPool(bank, 10), store::groupSectionPool(bank, 11)};
    ExamPools pools;
    for (size_t s = 0; s < 4; ++s) {
        SectionPool& pool = pools[s];
        qint64 group = -1;
        for (const store::PoolQuestion& q : rows[s]) {
            // A single or multiple choice question is a unit of its own; a
            // case or matching group is one unit with all its questions.
            if (s < 2 || pool.empty() || q.groupId != group) {
                pool.emplace_back();
                group = q.groupId;
            }
            if (q.questionId == 0)
                continue;
            pool.back().push_back(q.questionId);
            places.insert(q.questionId, {q.chapterId, q.groupType});
        }
    }
    return pools;
}

// Feeds `candidate` the reviews from `next` on whose day is not after `day`.
void reviewUpTo(Candidate& candidate, const std::vector<store::ReviewRow>& reviews, size_t& next,
                const QDate& day) {
    const QString last = day.toString(Qt::ISODate);
    for (; next < reviews.size() && reviews[next].day <= last; ++next) {
        const QDate reviewDay = QDate::fromString(reviews[next].day, Qt::ISODate);
        if (reviewDay.isValid())
            candidate.review(reviews[next], reviewDay);
    }
}

} // namespace

double overallAccuracy(int right, int attempts) {
    return (right + 1.0) / (attempts + 2.0);
}

double smoothedAccuracy(int right, int attempts, double overall) {
    return (right + smoothingWeight * overall) / (attempts + smoothingWeight);
}

Prediction predictOverPapers(const ExamPools& pools, const ExamDraw& draw,
                             const std::function<double(qint64)>& rightChance, int trials,
                             quint64 seed) {
    Prediction prediction;
    if (trials <= 0)
        return prediction;
    review::SeededRandom random(seed);
    std::vector<int> scores;
    scores.reserve(size_t(trials));
    double expectedSum = 0;
    int passed = 0;
    for (int t = 0; t < trials; ++t) {
        const PaperOutcome paper = sitPaper(pools, draw, rightChance, random);
        const int score = ratePercent(paper.right, paper.total);
        scores.push_back(score);
        expectedSum += paper.total == 0 ? 0 : 100.0 * paper.expectedRight / paper.total;
        passed += score >= passPercent ? 1 : 0;
    }
    std::sort(scores.begin(), scores.end());
    prediction.expected = expectedSum / trials;
    prediction.low = scores[size_t(trials / 10)];
    prediction.high = scores[size_t(std::max(0, (9 * trials + 9) / 10 - 1))];
    prediction.passChance = double(passed) / trials;
    return prediction;
}

int simulateExam(const ExamPools& pools, const ExamDraw& draw,
                 const std::function<double(qint64)>& rightChance, base::RandomSource& random) {
    const PaperOutcome paper = sitPaper(pools, draw, rightChance, random);
    return ratePercent(paper.right, paper.total);
}

Prediction predictExam(store::Bank& bank, const MemoryModel& model, const ExamDraw& draw,
                       const QDate& examDay, const QDate& asOf, int trials) {
    const std::vector<store::ReviewRow> reviews = reviewsByDay(bank);
    Places places;
    const ExamPools pools = readPools(bank, places);
    Candidate candidate(model, std::move(places));
    size_t next = 0;
    reviewUpTo(candidate, reviews, next, asOf);
    return predictOverPapers(
        pools, draw, [&](qint64 q) { return candidate.rightChance(q, examDay); }, trials,
        predictionSeed);
}

std::vector<double> predictionSeries(store::Bank& bank, const MemoryModel& model,
                                     const ExamDraw& draw, const QDate& examDay, const QDate& asOf,
                                     int days) {
    const std::vector<store::ReviewRow> reviews = reviewsByDay(bank);
    Places places;
    const ExamPools pools = readPools(bank, places);
    Candidate candidate(model, std::move(places));
    size_t next = 0;
    std::vector<double> series;
    for (int back = days - 1; back >= 0; --back) {
        reviewUpTo(candidate, reviews, next, asOf.addDays(-back));
        series.push_back(predictOverPapers(
                             pools, draw,
                             [&](qint64 q) { return candidate.rightChance(q, examDay); },
                             seriesTrials, predictionSeed)
                             .expected);
    }
    return series;
}

} // namespace review
