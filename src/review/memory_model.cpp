#include "review/memory_model.h"

#include <algorithm>
#include <cmath>

namespace review {

namespace {

constexpr double minimumStability = 0.001;

double clampDifficulty(double d) {
    return std::clamp(d, 1.0, 10.0);
}

double grade(Grade g) {
    return static_cast<double>(static_cast<int>(g));
}

} // namespace

MemoryModel::MemoryModel(const ModelParameters& parameters)
    : p_(parameters)
    , decay_(parameters.w[20])
    // Chosen so that R(S, S) = 0.9.
    , factor_(std::pow(0.9, -1.0 / parameters.w[20]) - 1.0) {
    p_.desiredRetention = std::clamp(p_.desiredRetention, 0.80, 0.97);
    p_.maximumInterval = std::max(1, p_.maximumInterval);
}

double MemoryModel::retrievability(double elapsedDays, double stability) const {
    const double s = std::max(stability, minimumStability);
    return std::pow(1.0 + factor_ * std::max(0.0, elapsedDays) / s, -decay_);
}

double MemoryModel::initialDifficulty(Grade g) const {
    return p_.w[4] - std::exp(p_.w[5] * (grade(g) - 1.0)) + 1.0;
}

MemoryState MemoryModel::first(Grade g) const {
    return {std::max(p_.w[static_cast<int>(g) - 1], minimumStability),
            clampDifficulty(initialDifficulty(g))};
}

double MemoryModel::nextDifficulty(double d, Grade g) const {
    // The step shrinks as D nears 10 (linear damping), then D reverts a little
    // toward the initial difficulty of an easy first review (left unclamped).
    const double delta = -p_.w[6] * (grade(g) - 3.0);
    const double damped = d + delta * (10.0 - d) / 9.0;
    return clampDifficulty(p_.w[7] * initialDifficulty(Grade::Easy) + (1.0 - p_.w[7]) * damped);
}

MemoryState MemoryModel::next(const MemoryState& state, int elapsedDays, Grade g) const {
    const double s = std::max(state.stability, minimumStability);
    const double d = state.difficulty;
    const auto& w = p_.w;
    double stability = 0;
    if (elapsedDays <= 0) {
        double increase = std::exp(w[17] * (grade(g) - 3.0 + w[18])) * std::pow(s, -w[19]);
        if (g == Grade::Good || g == Grade::Easy)
            increase = std::max(increase, 1.0);
        stability = s * increase;
    } else {
        const double r = retrievability(elapsedDays, s);
        if (g == Grade::Again) {
            const double forgotten = w[11] * std::pow(d, -w[12]) *
                                     (std::pow(s + 1.0, w[13]) - 1.0) * std::exp(w[14] * (1.0 - r));
            stability = std::min(forgotten, s / std::exp(w[17] * w[18]));
        } else {
            const double hardPenalty = g == Grade::Hard ? w[15] : 1.0;
            const double easyBonus = g == Grade::Easy ? w[16] : 1.0;
            stability =
                s * (1.0 + std::exp(w[8]) * (11.0 - d) * std::pow(s, -w[9]) *
                               (std::exp(w[10] * (1.0 - r)) - 1.0) * hardPenalty * easyBonus);
        }
    }
    return {std::max(stability, minimumStability), nextDifficulty(d, g)};
}

int MemoryModel::interval(double stability) const {
    const double days = std::max(stability, minimumStability) / factor_ *
                        (std::pow(p_.desiredRetention, -1.0 / decay_) - 1.0);
    return static_cast<int>(std::lround(std::clamp(days, 1.0, double(p_.maximumInterval))));
}

} // namespace review
