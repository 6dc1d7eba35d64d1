#include "store/review_tables.h"

namespace store {

const OwnTableSet& reviewTables() {
    static const OwnTableSet set{
        QStringLiteral("review"),
        QStringLiteral("复习计划"),
        {{
            // Days are local dates as Julian day numbers; due is last_review
            // plus the interval at the retention of mq_review_basis.
            QStringLiteral("CREATE TABLE mq_review_state ("
                           " question_id INTEGER PRIMARY KEY,"
                           " reviews INTEGER NOT NULL,"
                           " stability REAL NOT NULL,"
                           " difficulty REAL NOT NULL,"
                           " last_review INTEGER NOT NULL,"
                           " due INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX mq_review_state_due ON mq_review_state (due)"),
            // One row: the last sitting the states include, and the desired
            // retention their due days were computed at.
            QStringLiteral("CREATE TABLE mq_review_basis ("
                           " through_sitting INTEGER NOT NULL,"
                           " retention REAL NOT NULL)"),
        }}};
    return set;
}

} // namespace store
