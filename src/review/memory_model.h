#pragma once

#include <array>

// The memory model that schedules reviews: each question has a stability S
// (the days until the chance of recalling it falls to 90 %) and a difficulty
// D (1–10); the chance of recall t days after the last review is its
// retrievability. The formulas and the 21 default weights are those of the
// published FSRS-6 algorithm; reviews are whole local calendar days apart, and
// two reviews on one day use its same-day rule.
namespace review {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct ModelParameters {
    std::array<double, 21> w = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    // The chance of recall a review is scheduled at; kept within 0.80–0.97.
    double desiredRetention = 0.90;
    int maximumInterval = 36500;
};

struct MemoryState {
    double stability = 0;
    double difficulty = 0;
};

class MemoryModel {
public:
    explicit MemoryModel(const ModelParameters& parameters = {});

    const ModelParameters& parameters() const { return p_; }
    // The chance of recall `elapsedDays` after a review that left `stability`.
    double retrievability(double elapsedDays, double stability) const;
    // The state after a question's first review.
    MemoryState first(Grade grade) const;
    // The state after a later review, `elapsedDays` whole days after the
    // previous one (0: the same day).
    MemoryState next(const MemoryState& state, int elapsedDays, Grade grade) const;
    // The days until the next review: when the retrievability falls to the
    // desired retention, rounded, at least one day and at most the maximum.
    int interval(double stability) const;

private:
    double initialDifficulty(Grade grade) const;
    double nextDifficulty(double difficulty, Grade grade) const;

    ModelParameters p_;
    double decay_;
    double factor_;
};

} // namespace review
