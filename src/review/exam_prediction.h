#pragma once

#include "base/random_source.h"
#include "review/memory_model.h"
#include "store/bank.h"

#include <QDate>
#include <array>
#include <functional>
#include <vector>

// The score the candidate can expect in the mock exam on a given day, from
// the learning record. A question seen before is answered right with its
// retrievability on that day; an unseen one with the candidate's first-attempt
// accuracy on its chapter's questions of its group type, smoothed toward their
// overall first-attempt accuracy. The score is the result table's: each
// question a point, given as the percentage of the paper's questions
// answered right.
namespace review {

// How the mock exam draws a paper: the counts of its four sections (single
// choice, multiple choice, case groups, matching groups) and the walk that
// picks a section's rows from its pool.
struct ExamDraw {
    std::array<int, 4> counts = {};
    std::function<std::vector<int>(int poolSize, int count, bool firstOfPaper,
                                   base::RandomSource& random)>
        walk;
};

// A section's pool: its units in drawing order, each the questions that come
// with it (one question, or a group's).
using SectionPool = std::vector<std::vector<qint64>>;
using ExamPools = std::array<SectionPool, 4>;

// The pass mark, as a percentage of the paper's questions answered right.
inline constexpr int passPercent = 60;
// The weight, in first attempts, of the overall accuracy in a chapter and
// type's smoothed accuracy (the prior of a Beta distribution).
inline constexpr double smoothingWeight = 5.0;

// The overall first-attempt accuracy, with one right and one wrong attempt
// added so that an empty record gives one half.
double overallAccuracy(int right, int attempts);
// A chapter and type's accuracy: the mean of a Beta prior of weight
// smoothingWeight centred on `overall`, updated by its first attempts.
double smoothedAccuracy(int right, int attempts, double overall);

struct Prediction {
    double expected = 0; // the mean score, 0–100
    int low = 0;         // the 80 % interval of the score: 10th percentile
    int high = 0;        // and 90th
    double passChance = 0;
};

// The prediction over `trials` papers drawn by `draw` from `pools`, each
// answered at random with the chance `rightChance` gives each question;
// the same seed gives the same prediction.
Prediction predictOverPapers(const ExamPools& pools, const ExamDraw& draw,
                             const std::function<double(qint64)>& rightChance, int trials,
                             quint64 seed);

// One simulated sitting of a paper drawn by `draw`: the score as the result
// table gives it, each question right with the chance `rightChance` gives.
int simulateExam(const ExamPools& pools, const ExamDraw& draw,
                 const std::function<double(qint64)>& rightChance, base::RandomSource& random);

inline constexpr int defaultTrials = 4000;

// The prediction for the exam on `examDay` made from the record up to and
// including `asOf`. Throws OwnTablesUnusable for a damaged record, StoreError.
Prediction predictExam(store::Bank& bank, const MemoryModel& model, const ExamDraw& draw,
                       const QDate& examDay, const QDate& asOf, int trials = defaultTrials);

// The expected score for `examDay` as predicted on each of the `days` days up
// to `asOf`, oldest first, each from the record up to that day.
std::vector<double> predictionSeries(store::Bank& bank, const MemoryModel& model,
                                     const ExamDraw& draw, const QDate& examDay, const QDate& asOf,
                                     int days = 90);

} // namespace review
