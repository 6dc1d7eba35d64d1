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
    QSet<qint64> groupsSeen;
    store::forEachDueState(bank, day.toString(Qt::ISODate), [&](const store::DueRow& due) {
        if (!due.wholeGroup) {
            page.push_back(due.state.questionId);
        } else if (!groupsSeen.contains(due.groupId)) {
            groupsSeen.insert(due.groupId);
            const std::vector<qint64> group = store::questionIdsOfGroups(bank, {due.groupId});
            if (page.empty() || int(page.size() + group.size()) <= limit)
                page.insert(page.end(), group.begin(), group.end());
        }
        return int(page.size()) < limit;
    });
    return page;
}

} // namespace review
