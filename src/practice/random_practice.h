#pragma once

#include "base/random_source.h"
#include "collections/view_mode.h"
#include "store/bank.h"
#include "store/rows.h"

#include <vector>

namespace practice {

// The counts the page bar offers.
inline constexpr int randomPracticeCounts[] = {10, 20, 50, 100};

// Questions drawn for a page of their own: the groups that hold them, in the
// order a chapter shows groups (by type, then stored order), and the drawn
// questions of each, in stored order.
struct PracticeSelection {
    std::vector<store::QuestionGroup> groups;
    std::vector<store::Question> questions;
    int questionCount() const { return int(questions.size()); }
};

// The chapters a random page draws from when the tree's node at `position` is
// selected, whatever its level: that node's own subtree. The tree is given as
// its positions in depth-first order, each with its level (0 top, 1 section,
// 2 chapter) and its chapter id (0 above chapter level). Every chapter of the
// tree when no node is selected (`position` out of range).
std::vector<qint64> chaptersOfSubtree(const std::vector<int>& levels,
                                      const std::vector<qint64>& chapterIds, int position);

// Draws up to `count` questions at random from the chapters `chapterIds` as
// `mode` shows them (only the collection's questions in a collection view).
// A case or matching group is drawn whole, as one piece: one that would take
// the page past `count` is passed over, unless the page would otherwise stay
// empty. Questions of the other types are drawn one by one. Throws StoreError.
PracticeSelection drawRandomPractice(store::Bank& bank, const std::vector<qint64>& chapterIds,
                                     collections::ViewMode mode, int count,
                                     base::RandomSource& random);

} // namespace practice
