#include "review/memory_model.h"

#include <gtest/gtest.h>

using review::Grade;
using review::MemoryModel;
using review::MemoryState;

namespace {

// Values worked by hand from the published formulas with the default weights.
constexpr double tolerance = 1e-5;

TEST(MemoryModel, FirstReviewOfEachGradeStartsFromItsWeights) {
    const MemoryModel model;
    const MemoryState again = model.first(Grade::Again);
    EXPECT_NEAR(again.stability, 0.212, tolerance);
    EXPECT_NEAR(again.difficulty, 6.4133, tolerance);
    EXPECT_EQ(model.interval(again.stability), 1) << "never less than a day";
    const MemoryState good = model.first(Grade::Good);
    EXPECT_NEAR(good.stability, 2.3065, tolerance);
    EXPECT_NEAR(good.difficulty, 2.118104, tolerance); // w4 − e^(2·w5) + 1
    EXPECT_EQ(model.interval(good.stability), 2);
    EXPECT_NEAR(model.first(Grade::Easy).difficulty, 1.0, tolerance) << "clamped to 1";
}

TEST(MemoryModel, ForgettingCurveAndIntervalMeetAtTheDesiredRetention) {
    const MemoryModel model;
    EXPECT_NEAR(model.retrievability(10, 10), 0.9, 1e-12);
    EXPECT_NEAR(model.retrievability(30, 10), 0.809388, tolerance);
    EXPECT_NEAR(model.retrievability(0, 10), 1.0, 1e-12);
    EXPECT_EQ(model.interval(10), 10);
    EXPECT_EQ(model.interval(1e9), 36500) << "the maximum interval";

    review::ModelParameters strict;
    strict.desiredRetention = 0.97;
    EXPECT_EQ(MemoryModel(strict).interval(10), 2);
    review::ModelParameters lax;
    lax.desiredRetention = 0.5;
    EXPECT_DOUBLE_EQ(MemoryModel(lax).parameters().desiredRetention, 0.80) << "kept in range";
}

TEST(MemoryModel, ASuccessAfterDaysGrowsStability) {
    const MemoryModel model;
    const MemoryState after = model.next(model.first(Grade::Good), 3, Grade::Good);
    // R = 0.880948 three days after S = 2.3065.
    EXPECT_NEAR(after.stability, 13.826904, tolerance);
    EXPECT_NEAR(after.difficulty, 2.111214, tolerance);
    EXPECT_EQ(model.interval(after.stability), 14);
    review::ModelParameters lax;
    lax.desiredRetention = 0.80;
    EXPECT_EQ(MemoryModel(lax).interval(after.stability), 46);
}

TEST(MemoryModel, ALapseAfterALongIntervalUsesTheForgettingStability) {
    const MemoryModel model;
    const MemoryState after = model.next({50.0, 5.0}, 100, Grade::Again);
    // R = 0.845885; w11·D^−w12·((S+1)^w13 − 1)·e^(w14·(1−R)), below S / e^(w17·w18).
    EXPECT_NEAR(after.stability, 3.138372, tolerance);
    EXPECT_NEAR(after.difficulty, 8.341762, tolerance);
}

TEST(MemoryModel, ASecondReviewOnTheSameDayUsesTheShortTermRule) {
    const MemoryModel model;
    const MemoryState first = model.first(Grade::Good);
    const MemoryState good = model.next(first, 0, Grade::Good);
    EXPECT_NEAR(good.stability, 2.3065, tolerance) << "a success never lowers stability";
    EXPECT_NEAR(good.difficulty, 2.111214, tolerance);
    const MemoryState again = model.next(first, 0, Grade::Again);
    // S · e^(w17·(w18 − 2)) · S^−w19
    EXPECT_NEAR(again.stability, 0.775084, tolerance);
    EXPECT_NEAR(again.difficulty, 7.394503, tolerance);
}

} // namespace
