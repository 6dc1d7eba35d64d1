#pragma once

#include "review/memory_model.h"
#include "store/bank.h"

#include <QDate>
#include <vector>

// Each question's memory state, derived from the learning record: every
// non-blank answer of every sitting is a review on the sitting's day, right
// graded Good and wrong graded Again.
namespace review {

struct QuestionState {
    qint64 questionId = 0;
    int reviews = 0;
    MemoryState memory;
    QDate lastReview;
    QDate due;
};

// Folds reviews, in the record's order, into states.
class StateFolder {
public:
    explicit StateFolder(const MemoryModel& model)
        : model_(model) {}

    // `state` is the question's state so far (reviews 0: never reviewed).
    QuestionState fold(QuestionState state, const QDate& day, bool correct) const;

private:
    const MemoryModel& model_;
};

// The states made by replaying the whole record, by question id; none when
// the bank has no record. Reads only. Throws OwnTablesUnusable when the
// record's tables are damaged or newer, StoreError when a read fails.
std::vector<QuestionState> replayRecord(store::Bank& bank, const MemoryModel& model);

// The same states, read from the cache of them, which is first brought up to
// date: made or rebuilt from the record when missing, damaged, of an older
// layout or made at another retention, and extended by the sittings recorded
// since. When the cache is newer than this program the record is replayed.
std::vector<QuestionState> questionStates(store::Bank& bank, const MemoryModel& model);

// Brings the cache up to date, as questionStates() does, inside the caller's
// transaction. Returns false, writing nothing, when the cache cannot be used
// (newer than this program) or the bank has no usable record.
bool updateStateCache(store::Bank& bank, const MemoryModel& model);

// Has each sitting recorded from now on update the cache in its own
// transaction, at the model's parameters.
void keepStatesWithRecord(const ModelParameters& parameters = {});

} // namespace review
