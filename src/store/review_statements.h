#pragma once

#include "store/bank.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The reviews the learning record holds, and the cache of memory states made
// from them (reviewTables()).
namespace store {

// A non-blank answer of the record, on its sitting's day (yyyy-MM-dd).
struct ReviewRow {
    qint64 sittingId = 0;
    QString day;
    qint64 questionId = 0;
    bool correct = false;
};

// Every review of the sittings after `afterSitting`, in the record's order:
// by sitting, then as the sitting showed them.
std::vector<ReviewRow> reviewsAfter(Bank& bank, qint64 afterSitting);
// The newest sitting's id; 0 for an empty record.
qint64 lastSittingId(Bank& bank);

struct CachedState {
    qint64 questionId = 0;
    int reviews = 0;
    double stability = 0;
    double difficulty = 0;
    qint64 lastReview = 0; // a Julian day number
    qint64 due = 0;        // a Julian day number
};

struct CacheBasis {
    qint64 throughSitting = 0;
    double retention = 0;
};

std::optional<CacheBasis> cacheBasis(Bank& bank);
void setCacheBasis(Bank& bank, const CacheBasis& basis);
// Every cached state, by question id.
std::vector<CachedState> cachedStates(Bank& bank);
// The cached states of `questionIds` that exist.
std::vector<CachedState> cachedStatesOf(Bank& bank, const std::vector<qint64>& questionIds);
// Inserts or replaces the states, all in one statement.
void writeCachedStates(Bank& bank, const std::vector<CachedState>& states);
// Empties the cache of states.
void clearCachedStates(Bank& bank);
// A savepoint around the cache's writes inside a sitting's transaction, so that
// a cache that cannot be written is dropped while the sitting is kept.
void beginCacheSavepoint(Bank& bank);
void releaseCacheSavepoint(Bank& bank);
void rollBackCacheSavepoint(Bank& bank);
// Removes the cache's tables and its row of mq_meta, so that it can be made anew.
void dropReviewCache(Bank& bank);

// A question due on or before `day`: its state, its group and whether the
// group is shown whole (a case or matching group).
struct DueRow {
    CachedState state;
    qint64 groupId = 0;
    bool wholeGroup = false;
};
// The first `rowLimit` cached states due on or before `day` (a Julian day
// number), least retrievable on `day` first (the most days since the last
// review per day of stability, which orders them so for every forgetting
// curve of the model), of questions the bank still holds, given to `take`
// until it returns false. Returns how many it gave.
int forEachDueState(Bank& bank, qint64 day, int rowLimit,
                    const std::function<bool(const DueRow&)>& take);

// A question the mock exam can draw: its group, the group's chapter (tree node)
// and group type.
struct PoolQuestion {
    qint64 questionId = 0;
    qint64 groupId = 0;
    qint64 chapterId = 0;
    int groupType = 0;
};
// The questions a single-choice (a1) or multiple-choice (a2) section draws
// from, in the order the drawing walks them: those its group types hold, and
// the questions outside the sections' group types tagged with its code. This
// is the pool after a drawing's retagging, read without writing it.
std::vector<PoolQuestion> questionSectionPool(Bank& bank, int firstType, int lastType,
                                              const QString& typeCode);
// The groups of `groupType` (case 10, matching 11) in the order the drawing
// walks them, each with its questions in stored order; a group without
// questions has one row whose questionId is 0.
std::vector<PoolQuestion> groupSectionPool(Bank& bank, int groupType);

} // namespace store
