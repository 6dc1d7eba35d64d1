#pragma once

#include <QStringList>

// The bank tool's commands over the review schedule: the memory states, the
// exam-day prediction and its honesty measured on simulated candidates.
namespace banktool {

// review-state BANK [--at YYYY-MM-DD]
int runReviewState(const QStringList& arguments);
// predict BANK --exam-date YYYY-MM-DD [--at YYYY-MM-DD]
int runPredict(const QStringList& arguments);
// honesty [--seed S]
int runHonesty(const QStringList& arguments);

} // namespace banktool
