#include "bank_content.h"
#include "exam/paper_drawer.h"
#include "review/exam_prediction.h"
#include "review/question_states.h"
#include "review/seeded_random.h"
#include "review_commands.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <map>

// A simulated candidate whose memory follows the model studies a synthetic
// bank for 60 days; the prediction made then for an exam 15 days later is
// compared with that exam sat 500 times by the same candidate.
namespace banktool {

namespace {

constexpr int chapters = 20;
constexpr int studyDays = 60;
constexpr int examDayNumber = 75;
constexpr int newUnitsPerDay = 40;
constexpr int reviewsPerDay = 300;
constexpr int exams = 500;

double uniform(base::RandomSource& random) {
    constexpr quint32 steps = 1u << 30;
    return double(random.below(steps)) / double(steps);
}

struct Place {
    int chapter = 0;
    int section = 0;
};

struct Tally {
    int attempts = 0;
    int right = 0;
};

class SimulatedBank {
public:
    explicit SimulatedBank(base::RandomSource& random) {
        const int units[4] = {2000, 600, 200, 150};
        const int questionsPerUnit[4] = {1, 1, 3, 2};
        qint64 next = 1;
        for (int s = 0; s < 4; ++s)
            for (int u = 0; u < units[s]; ++u) {
                std::vector<qint64> unit;
                for (int q = 0; q < questionsPerUnit[s]; ++q) {
                    places.insert(next, {u % chapters, s});
                    unit.push_back(next++);
                }
                pools[size_t(s)].push_back(unit);
            }
        for (int c = 0; c < chapters; ++c)
            for (int s = 0; s < 4; ++s)
                trueAccuracy[{c, s}] = 0.35 + 0.5 * uniform(random);
    }

    review::ExamPools pools;
    QHash<qint64, Place> places;
    std::map<std::pair<int, int>, double> trueAccuracy;
};

} // namespace

int runHonesty(const QStringList& arguments) {
    quint64 seed = 1;
    for (int i = 0; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments[i] == QStringLiteral("--seed") && i + 1 < arguments.size() &&
            (seed = arguments[i + 1].toULongLong(&ok), ok)) {
            ++i;
            continue;
        }
        throw ToolError(
            QStringLiteral("无法理解参数“%1”。用法：morrowquill-bank honesty [--seed S]")
                .arg(arguments[i]));
    }
    review::SeededRandom random(seed);
    const SimulatedBank bank(random);
    const review::MemoryModel model;
    const review::StateFolder folder(model);
    const QDate start(2026, 1, 1);

    // Study: every day the due reviews, then new questions in a shuffled order.
    std::vector<const std::vector<qint64>*> order;
    for (const review::SectionPool& pool : bank.pools)
        for (const std::vector<qint64>& unit : pool)
            order.push_back(&unit);
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[random.below(quint32(i))]);
    QHash<qint64, review::QuestionState> states;
    std::map<std::pair<int, int>, Tally> firstAttempts;
    Tally overall;
    size_t nextUnit = 0;
    for (int day = 1; day <= studyDays; ++day) {
        const QDate today = start.addDays(day);
        std::vector<review::QuestionState*> due;
        for (review::QuestionState& s : states)
            if (s.due <= today)
                due.push_back(&s);
        std::sort(due.begin(), due.end(), [](auto* a, auto* b) {
            return a->due != b->due ? a->due < b->due : a->questionId < b->questionId;
        });
        due.resize(std::min(due.size(), size_t(reviewsPerDay)));
        for (review::QuestionState* s : due) {
            const double chance =
                model.retrievability(double(s->lastReview.daysTo(today)), s->memory.stability);
            *s = folder.fold(*s, today, uniform(random) < chance);
        }
        for (int n = 0; n < newUnitsPerDay && nextUnit < order.size(); ++n, ++nextUnit)
            for (qint64 q : *order[nextUnit]) {
                const Place place = bank.places.value(q);
                const bool right =
                    uniform(random) < bank.trueAccuracy.at({place.chapter, place.section});
                Tally& tally = firstAttempts[{place.chapter, place.section}];
                ++tally.attempts;
                ++overall.attempts;
                tally.right += right ? 1 : 0;
                overall.right += right ? 1 : 0;
                review::QuestionState state;
                state.questionId = q;
                states.insert(q, folder.fold(state, today, right));
            }
    }

    const QDate examDay = start.addDays(examDayNumber);
    const double overallRate = review::overallAccuracy(overall.right, overall.attempts);
    auto recall = [&](qint64 q) -> std::optional<double> {
        const auto seen = states.constFind(q);
        if (seen == states.cend())
            return std::nullopt;
        return model.retrievability(double(seen->lastReview.daysTo(examDay)),
                                    seen->memory.stability);
    };
    auto predicted = [&](qint64 q) {
        if (const std::optional<double> r = recall(q))
            return *r;
        const Place place = bank.places.value(q);
        const auto tally = firstAttempts.find({place.chapter, place.section});
        return tally == firstAttempts.end()
                   ? overallRate
                   : review::smoothedAccuracy(tally->second.right, tally->second.attempts,
                                              overallRate);
    };
    auto truth = [&](qint64 q) {
        if (const std::optional<double> r = recall(q))
            return *r;
        const Place place = bank.places.value(q);
        return bank.trueAccuracy.at({place.chapter, place.section});
    };
    const review::ExamDraw draw{{60, 20, 5, 5}, &exam::strideWalk};
    const review::Prediction prediction =
        review::predictOverPapers(bank.pools, draw, predicted, review::defaultTrials, seed + 1);
    review::SeededRandom examRandom(seed + 2);
    double sum = 0;
    int covered = 0;
    for (int e = 0; e < exams; ++e) {
        const int score = review::simulateExam(bank.pools, draw, truth, examRandom);
        sum += score;
        covered += score >= prediction.low && score <= prediction.high ? 1 : 0;
    }
    const double mean = sum / exams;
    std::printf("第 %d 天的预计：%.1f 分（80%% 区间 %d–%d），及格概率 %.1f%%；已学 %d 道题\n",
                studyDays, prediction.expected, prediction.low, prediction.high,
                100.0 * prediction.passChance, int(states.size()));
    std::printf("第 %d 天 %d 场模拟考试：平均 %.2f 分，与预计之差 %+.2f 分（目标 ±2）；"
                "80%% 区间覆盖 %.1f%%（目标 75–85%%）\n",
                examDayNumber, exams, mean, mean - prediction.expected, 100.0 * covered / exams);
    return 0;
}

} // namespace banktool
