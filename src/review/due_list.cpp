#include "review/due_list.h"

#include "review/question_states.h"
#include "store/question_set_statements.h"
#include "store/review_statements.h"

#include <QSet>

namespace review {

std::vector<qint64> dueQuestions(store::Bank& bank, const MemoryModel& model, const QDate& day,
                                 int limit) {
    std::vector<qint64> page;
    if (limit <= 0 || !updateStateCache(bank, model))
        return page;
    // Enough rows for the page unless groups are passed over; more when not.
    for (int rows = 4 * limit + 16;; rows *= 4) {
        page.clear();
        QSet<qint64> groupsSeen;
        bool full = false;
        const int given =
            store::forEachDueState(bank, day.toJulianDay(), rows, [&](const store::DueRow& due) {
                if (!due.wholeGroup) {
                    page.push_back(due.state.questionId);
                } else if (!groupsSeen.contains(due.groupId)) {
                    groupsSeen.insert(due.groupId);
                    const std::vector<qint64> group =
                        store::questionIdsOfGroups(bank, {due.groupId});
                    if (page.empty() || int(page.size() + group.size()) <= limit)
                        page.insert(page.end(), group.begin(), group.end());
                }
                full = int(page.size()) >= limit;
                return !full;
            });
        if (full || given < rows || rows > (1 << 26))
            break;
    }
    return page;
}

} // namespace review
