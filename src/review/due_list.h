#pragma once

#include "review/memory_model.h"
#include "store/bank.h"

#include <QDate>
#include <vector>

namespace review {

inline constexpr int defaultDailyLimit = 100;

// The questions to review on `day`: those whose due day has come, the least
// retrievable first, up to `limit` questions. A case or matching group comes
// whole, in stored order, at the place of its least retrievable due question;
// one that would take the list past `limit` is passed over, unless the list
// would otherwise stay empty. Question ids in page order; empty when nothing
// is due or the bank keeps no usable record. Throws StoreError.
std::vector<qint64> dueQuestions(store::Bank& bank, const MemoryModel& model, const QDate& day,
                                 int limit = defaultDailyLimit);

} // namespace review
