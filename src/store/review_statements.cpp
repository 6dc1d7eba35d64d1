#include "store/review_statements.h"

#include "store/row_reading.h"

#include <QHash>

namespace store {

namespace {

using detail::allRows;
using detail::idArray;
using detail::integerAt;
using detail::textAt;

CachedState readState(const QSqlQuery& q, int first = 0) {
    return {integerAt(q, first),
            q.value(first + 1).toInt(),
            q.value(first + 2).toDouble(),
            q.value(first + 3).toDouble(),
            q.value(first + 4).toLongLong(),
            q.value(first + 5).toLongLong()};
}

#define STATE_COLUMNS                                                                              \
    "SELECT question_id, reviews, stability, difficulty, last_review, due FROM mq_review_state "

// The states go in as one JSON array bound to one statement, as the record's answers do.
QString stateArray(const std::vector<CachedState>& states) {
    QString rows;
    rows.reserve(qsizetype(states.size()) * 64);
    rows += QLatin1Char('[');
    for (const CachedState& s : states) {
        if (rows.size() > 1)
            rows += QLatin1Char(',');
        rows += QLatin1Char('[') + QString::number(s.questionId) + QLatin1Char(',') +
                QString::number(s.reviews) + QLatin1Char(',') +
                QString::number(s.stability, 'g', 17) + QLatin1Char(',') +
                QString::number(s.difficulty, 'g', 17) + QLatin1Char(',') +
                QString::number(s.lastReview) + QLatin1Char(',') + QString::number(s.due) +
                QLatin1Char(']');
    }
    rows += QLatin1Char(']');
    return rows;
}

} // namespace

std::vector<ReviewRow> reviewsAfter(Bank& bank, qint64 afterSitting) {
    // The days by sitting first: the answers are then read in their own
    // table's order, three numbers a row, with no join.
    QHash<qint64, QString> days;
    StatementResult sittings =
        bank.execute(QStringLiteral("SELECT id, day FROM mq_sitting WHERE id > ?"), {afterSitting});
    while (sittings.next())
        days.insert(sittings.row().value(0).toLongLong(), textAt(sittings.row(), 1));
    std::vector<ReviewRow> reviews;
    StatementResult answers =
        bank.execute(QStringLiteral("SELECT sitting_id, question_id, correct FROM mq_answer "
                                    "WHERE sitting_id > ? AND given <> '' "
                                    "ORDER BY sitting_id, position"),
                     {afterSitting});
    qint64 sitting = -1;
    QString day;
    while (answers.next()) {
        const QSqlQuery& row = answers.row();
        if (const qint64 id = row.value(0).toLongLong(); id != sitting) {
            sitting = id;
            day = days.value(id);
        }
        reviews.push_back({sitting, day, integerAt(row, 1), row.value(2).toInt() != 0});
    }
    return reviews;
}

qint64 lastSittingId(Bank& bank) {
    StatementResult result = bank.execute(QStringLiteral("SELECT max(id) FROM mq_sitting"));
    return result.next() ? result.row().value(0).toLongLong() : 0;
}

std::optional<CacheBasis> cacheBasis(Bank& bank) {
    return detail::firstRow<CacheBasis>(
        bank.execute(QStringLiteral("SELECT through_sitting, retention FROM mq_review_basis")),
        [](const QSqlQuery& q) {
            return CacheBasis{q.value(0).toLongLong(), q.value(1).toDouble()};
        });
}

void setCacheBasis(Bank& bank, const CacheBasis& basis) {
    bank.execute(QStringLiteral("DELETE FROM mq_review_basis"));
    bank.execute(
        QStringLiteral("INSERT INTO mq_review_basis (through_sitting, retention) VALUES (?, ?)"),
        {basis.throughSitting, basis.retention});
}

std::vector<CachedState> cachedStates(Bank& bank) {
    return allRows<CachedState>(bank.execute(QStringLiteral(STATE_COLUMNS "ORDER BY question_id")),
                                [](const QSqlQuery& q) { return readState(q); });
}

std::vector<CachedState> cachedStatesOf(Bank& bank, const std::vector<qint64>& questionIds) {
    return allRows<CachedState>(
        bank.execute(
            QStringLiteral(STATE_COLUMNS "WHERE question_id IN (SELECT value FROM json_each(?))"),
            {idArray(questionIds)}),
        [](const QSqlQuery& q) { return readState(q); });
}

void writeCachedStates(Bank& bank, const std::vector<CachedState>& states) {
    if (states.empty())
        return;
    bank.execute(QStringLiteral("INSERT OR REPLACE INTO mq_review_state (question_id, reviews, "
                                "stability, difficulty, last_review, due) "
                                "SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                                "json_extract(value, '$[2]'), json_extract(value, '$[3]'), "
                                "json_extract(value, '$[4]'), json_extract(value, '$[5]') "
                                "FROM json_each(?)"),
                 {stateArray(states)});
}

void clearCachedStates(Bank& bank) {
    bank.execute(QStringLiteral("DELETE FROM mq_review_state"));
}

void beginCacheSavepoint(Bank& bank) {
    bank.execute(QStringLiteral("SAVEPOINT mq_review"));
}

void releaseCacheSavepoint(Bank& bank) {
    bank.execute(QStringLiteral("RELEASE mq_review"));
}

void rollBackCacheSavepoint(Bank& bank) {
    bank.execute(QStringLiteral("ROLLBACK TO mq_review"));
    bank.execute(QStringLiteral("RELEASE mq_review"));
}

void dropReviewCache(Bank& bank) {
    bank.execute(QStringLiteral("DROP TABLE IF EXISTS mq_review_state"));
    bank.execute(QStringLiteral("DROP TABLE IF EXISTS mq_review_basis"));
    bank.execute(QStringLiteral("DELETE FROM mq_meta WHERE name = ?"), {QStringLiteral("review")});
}

int forEachDueState(Bank& bank, qint64 day, int rowLimit,
                    const std::function<bool(const DueRow&)>& take) {
    // Ordered and cut in the state table alone; only the rows kept are joined.
    StatementResult rows = bank.execute(
        QStringLiteral("SELECT r.question_id, r.reviews, r.stability, r.difficulty, "
                       "r.last_review, r.due, q.readtextid, g.qtypeid IN (10, 11) FROM "
                       "(SELECT * FROM mq_review_state WHERE due <= ? "
                       "ORDER BY (? - last_review) / stability DESC, question_id LIMIT ?) r "
                       "JOIN question q ON q.id = r.question_id "
                       "JOIN readtext g ON g.id = q.readtextid "
                       "ORDER BY (? - r.last_review) / r.stability DESC, r.question_id"),
        {day, day, rowLimit, day});
    int given = 0;
    while (rows.next()) {
        ++given;
        if (!take(DueRow{readState(rows.row()), rows.row().value(6).toLongLong(),
                         rows.row().value(7).toInt() != 0}))
            break;
    }
    return given;
}

std::vector<PoolQuestion> questionSectionPool(Bank& bank, int firstType, int lastType,
                                              const QString& typeCode) {
    return allRows<PoolQuestion>(
        bank.execute(QStringLiteral("SELECT q.id, q.readtextid, coalesce(g.treeid, 0), "
                                    "coalesce(g.qtypeid, 0) FROM question q "
                                    "LEFT JOIN readtext g ON g.id = q.readtextid "
                                    "WHERE CASE WHEN g.qtypeid BETWEEN 3 AND 11 "
                                    "THEN g.qtypeid BETWEEN ? AND ? ELSE q.lx = ? END "
                                    "ORDER BY q.rowid"),
                     {firstType, lastType, typeCode}),
        [](const QSqlQuery& q) {
            return PoolQuestion{integerAt(q, 0), q.value(1).toLongLong(), q.value(2).toLongLong(),
                                q.value(3).toInt()};
        });
}

std::vector<PoolQuestion> groupSectionPool(Bank& bank, int groupType) {
    return allRows<PoolQuestion>(
        bank.execute(QStringLiteral("SELECT coalesce(q.id, 0), g.id, g.treeid, g.qtypeid "
                                    "FROM readtext g LEFT JOIN question q ON q.readtextid = g.id "
                                    "WHERE g.qtypeid = ? ORDER BY g.rowid, q.rowid"),
                     {groupType}),
        [](const QSqlQuery& q) {
            return PoolQuestion{q.value(0).toLongLong(), integerAt(q, 1), q.value(2).toLongLong(),
                                q.value(3).toInt()};
        });
}

} // namespace store
