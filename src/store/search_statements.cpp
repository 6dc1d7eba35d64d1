#include "store/search_statements.h"

#include "store/id_list.h"
#include "store/note_statements.h"
#include "store/row_reading.h"
#include "store/rows.h"
#include "store/text_function.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>

namespace store {

namespace {

using detail::allRows;
using detail::firstRow;
using detail::flagCondition;
using detail::idArray;
using detail::integerAt;
using detail::textAt;

bool indexUsable(Bank& bank) {
    return ownTablesStatus(bank, searchTables()).state == OwnTablesState::Current;
}

std::vector<qint64> placesOf(StatementResult rows) {
    std::vector<qint64> places;
    if (rows.next())
        places = detail::idsOfList(textAt(rows.row(), 0));
    // Ascending as the index hands them out; sorted here so as not to rely on it.
    if (!std::is_sorted(places.begin(), places.end()))
        std::sort(places.begin(), places.end());
    return places;
}

// The places of the index rows matching `condition`, limited to the
// questions carrying `flag` when given (by their id, through the place map).
StatementResult placesWhere(Bank& bank, const QString& condition,
                            std::optional<CollectionFlag> flag, const QVariantList& values) {
    if (!flag)
        return bank.execute(QStringLiteral("SELECT group_concat(s.rowid) FROM mq_search s WHERE ") +
                                condition,
                            values);
    return bank.execute(QStringLiteral("SELECT group_concat(s.rowid) FROM mq_search s "
                                       "JOIN mq_search_question m ON m.place = s.rowid "
                                       "JOIN question q ON q.id = m.question_id WHERE ") +
                            condition + flagCondition(flag),
                        values);
}

const QString createIndexTableOfFirstLayouts = QStringLiteral(
    "CREATE VIRTUAL TABLE mq_search USING fts5(stem, options, explanation, case_text, note, "
    "tokenize = 'trigram', columnsize = 0)");

// Its texts are folded before they come in, and so are the phrases looked
// for: the tokenizer compares them as they are.
const QString createIndexTable = QStringLiteral(
    "CREATE VIRTUAL TABLE mq_search USING fts5(stem, options, explanation, case_text, note, "
    "tokenize = 'trigram case_sensitive 1', columnsize = 0)");

// The names statements call the text reductions by while the index is filled.
constexpr char htmlTextFunction[] = "mq_searched_html";
constexpr char noteTextFunction[] = "mq_searched_note";

// A place list as stored: per place, its group's rank less the previous
// place's, then its rank in the group, each a varint (7 bits a byte, low first).
QByteArray encodedPlaces(const std::vector<qint64>& places) {
    QByteArray bytes;
    bytes.reserve(qsizetype(places.size()) * 2);
    const auto put = [&](quint64 value) {
        while (value >= 0x80) {
            bytes += char(0x80 | (value & 0x7F));
            value >>= 7;
        }
        bytes += char(value);
    };
    qint64 group = 0;
    for (const qint64 place : places) {
        put(quint64(groupRankOf(place) - group));
        put(quint64(place - (groupRankOf(place) << placeGroupShift)));
        group = groupRankOf(place);
    }
    return bytes;
}

void appendDecodedPlaces(const QByteArray& bytes, std::vector<qint64>& places) {
    qsizetype at = 0;
    const auto get = [&]() -> quint64 {
        quint64 value = 0;
        for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
            const auto byte = quint8(bytes[at++]);
            value |= quint64(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return value;
    };
    qint64 group = 0;
    while (at < bytes.size()) {
        group += qint64(get());
        places.push_back((group << placeGroupShift) + qint64(get()));
    }
}

QString likePattern(const QString& text) {
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

std::vector<qint64> sortedUnion(const std::vector<qint64>& a, const std::vector<qint64>& b) {
    std::vector<qint64> both;
    both.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

} // namespace

const OwnTableSet& searchTables() {
    // mq_search_state has one row: what the index was built from, and when.
    static const OwnTableSet set{
        QStringLiteral("search"),
        QStringLiteral("搜索索引"),
        {{createIndexTableOfFirstLayouts, QStringLiteral("CREATE TABLE mq_search_state ("
                                                         " id INTEGER PRIMARY KEY CHECK (id = 1),"
                                                         " fingerprint TEXT NOT NULL,"
                                                         " built_at TEXT NOT NULL)")},
         // Rows by their place in results order (see search_statements.h);
         // an index of the older layout is dropped and built again.
         {QStringLiteral("DROP TABLE mq_search"), createIndexTableOfFirstLayouts,
          QStringLiteral("CREATE TABLE mq_search_question ("
                         " place INTEGER PRIMARY KEY,"
                         " question_id INTEGER NOT NULL,"
                         " group_id INTEGER NOT NULL)"),
          QStringLiteral("CREATE INDEX mq_search_question_id ON mq_search_question (question_id)"),
          QStringLiteral("DELETE FROM mq_search_state")},
         // Folded texts, and the places of every text of one or two
         // characters; built again.
         {QStringLiteral("DROP TABLE mq_search"), createIndexTable,
          QStringLiteral("CREATE TABLE mq_search_short ("
                         " text TEXT NOT NULL,"
                         " first_place INTEGER NOT NULL,"
                         " places BLOB NOT NULL,"
                         " PRIMARY KEY (text, first_place)) WITHOUT ROWID"),
          QStringLiteral("DELETE FROM mq_search_state")}}};
    return set;
}

std::optional<QString> indexedFingerprint(Bank& bank) {
    if (!indexUsable(bank))
        return std::nullopt;
    StatementResult rows =
        bank.execute(QStringLiteral("SELECT fingerprint FROM mq_search_state WHERE id = 1"));
    if (!rows.next())
        return std::nullopt;
    return textAt(rows.row(), 0);
}

QString contentFingerprint(Bank& bank) {
    // Lengths are weighted by a part of the id, so that one text growing and
    // another shrinking as much still changes the figure.
    StatementResult rows = bank.execute(QStringLiteral(
        "SELECT (SELECT count(*) || ':' || total(id) || ':' || total(length(content)) || ':' || "
        " total(length(explain)) || ':' || total((length(content) + length(explain)) * (id % 997))"
        " FROM question) || '/' ||"
        " (SELECT count(*) || ':' || total(id) || ':' || total(questionid) || ':' ||"
        " total(length(content)) || ':' || total(length(content) * (id % 997)) FROM opinion)"
        " || '/' || (SELECT count(*) || ':' || total(id) || ':' || total(length(content)) || ':' ||"
        " total(length(content) * (id % 997)) FROM readtext)"));
    rows.next();
    return textAt(rows.row(), 0);
}

qint64 storedQuestionCount(Bank& bank) {
    StatementResult rows = bank.execute(QStringLiteral("SELECT count(*) FROM question"));
    rows.next();
    return integerAt(rows.row(), 0);
}

void clearSearchIndex(Bank& bank) {
    bank.inTransaction([&] {
        ensureOwnTables(bank, searchTables());
        bank.execute(QStringLiteral("DELETE FROM mq_search_state"));
        // Dropped rather than emptied: deleting from it row by row reads every row again.
        bank.execute(QStringLiteral("DROP TABLE mq_search"));
        bank.execute(createIndexTable);
        bank.execute(QStringLiteral("DELETE FROM mq_search_short"));
        bank.execute(QStringLiteral("DELETE FROM mq_search_question"));
        // Groups in the order they were stored (chapter by chapter in banks
        // as made), questions in theirs.
        bank.execute(
            QStringLiteral("INSERT INTO mq_search_question (place, question_id, group_id) "
                           "SELECT ((dense_rank() OVER (ORDER BY readtextid)) << ?) + "
                           "row_number() OVER (PARTITION BY readtextid ORDER BY rowid) - 1, "
                           "id, readtextid FROM question"),
            {placeGroupShift});
    });
}

void fillSearchIndex(Bank& bank, int batch, const TextFunction& htmlText,
                     const TextFunction& noteText,
                     const std::function<void(const FilledBatch&)>& afterBatch) {
    const bool withNotes = ownTablesStatus(bank, noteTables()).state == OwnTablesState::Current;
    const QString insert =
        QStringLiteral("INSERT INTO mq_search (rowid, stem, options, explanation, case_text, note) "
                       "SELECT m.place, mq_searched_html(q.content), mq_searched_html((SELECT "
                       "group_concat(content, char(10)) FROM (SELECT o.content FROM opinion o "
                       "WHERE o.questionid = q.id ORDER BY o.rowid))), "
                       "mq_searched_html(q.explain), mq_searched_html(r.content), ") +
        (withNotes ? QStringLiteral(
                         "mq_searched_note((SELECT text FROM mq_note WHERE question_id = q.id))")
                   : QStringLiteral("''")) +
        QStringLiteral(" FROM mq_search_question m JOIN question q ON q.id = m.question_id "
                       "LEFT JOIN readtext r ON r.id = m.group_id "
                       "WHERE m.place > ? AND m.place <= ? ORDER BY m.place");
    withTextFunction(bank, htmlTextFunction, htmlText, [&] {
        withTextFunction(bank, noteTextFunction, noteText, [&] {
            qint64 filled = 0;
            for (qint64 afterPlace = 0;;) {
                const std::optional<qint64> lastPlace =
                    firstRow<std::optional<qint64>>(
                        bank.execute(
                            QStringLiteral(
                                "SELECT max(place) FROM (SELECT place FROM mq_search_question "
                                "WHERE place > ? ORDER BY place LIMIT ?)"),
                            {afterPlace, batch}),
                        [](const QSqlQuery& q) {
                            return q.value(0).isNull() ? std::nullopt
                                                       : std::optional<qint64>(integerAt(q, 0));
                        })
                        .value_or(std::nullopt);
                if (!lastPlace)
                    return;
                bank.execute(insert, {afterPlace, *lastPlace});
                filled += batch;
                if (afterBatch)
                    afterBatch({filled, afterPlace, *lastPlace});
                afterPlace = *lastPlace;
            }
        });
    });
}

std::vector<IndexedTexts> indexedBankTexts(Bank& bank, qint64 afterPlace, qint64 lastPlace) {
    return allRows<IndexedTexts>(
        bank.execute(QStringLiteral("SELECT rowid, stem, options, explanation, case_text "
                                    "FROM mq_search WHERE rowid > ? AND rowid <= ? ORDER BY rowid"),
                     {afterPlace, lastPlace}),
        [](const QSqlQuery& q) {
            return IndexedTexts{integerAt(q, 0),
                                {textAt(q, 1), textAt(q, 2), textAt(q, 3), textAt(q, 4)}};
        });
}

void addShortTextPlaces(Bank& bank, const std::vector<ShortTextPlaces>& lists) {
    // Many rows a statement: one statement a row would be prepared as often.
    constexpr size_t rowsPerStatement = 300;
    for (size_t first = 0; first < lists.size(); first += rowsPerStatement) {
        const size_t end = std::min(lists.size(), first + rowsPerStatement);
        QString statement =
            QStringLiteral("INSERT INTO mq_search_short (text, first_place, places) VALUES ");
        QVariantList values;
        for (size_t i = first; i < end; ++i) {
            if (lists[i].places.empty())
                continue;
            statement +=
                values.isEmpty() ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            values << lists[i].text << lists[i].places.front() << encodedPlaces(lists[i].places);
        }
        if (!values.isEmpty())
            bank.execute(statement, values);
    }
}

void setIndexedFingerprint(Bank& bank, const QString& fingerprint) {
    bank.execute(QStringLiteral("INSERT INTO mq_search_state (id, fingerprint, built_at) "
                                "VALUES (1, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                                "fingerprint = excluded.fingerprint, built_at = excluded.built_at"),
                 {fingerprint, QDateTime::currentDateTime().toString(Qt::ISODate)});
}

void updateSearchedNote(Bank& bank, qint64 questionId, const QString& note) {
    if (!indexUsable(bank))
        return;
    bank.execute(QStringLiteral("UPDATE mq_search SET note = ? WHERE rowid IN "
                                "(SELECT place FROM mq_search_question WHERE question_id = ?)"),
                 {storedText(note), questionId});
}

std::vector<qint64> matchingPlaces(Bank& bank, const QString& phrase,
                                   std::optional<CollectionFlag> flag) {
    return placesOf(placesWhere(bank, QStringLiteral("mq_search MATCH ?"), flag, {phrase}));
}

std::vector<qint64> scannedPlaces(Bank& bank, const QString& text,
                                  std::optional<CollectionFlag> flag) {
    const QString pattern = likePattern(text);
    return placesOf(placesWhere(
        bank,
        QStringLiteral("(s.stem LIKE ? ESCAPE '\\' OR s.options LIKE ? ESCAPE '\\' OR "
                       "s.explanation LIKE ? ESCAPE '\\' OR s.case_text LIKE ? ESCAPE '\\' OR "
                       "s.note LIKE ? ESCAPE '\\')"),
        flag, {pattern, pattern, pattern, pattern, pattern}));
}

std::vector<qint64> shortTextPlaces(Bank& bank, const QString& text,
                                    std::optional<CollectionFlag> flag) {
    std::vector<qint64> places;
    StatementResult lists = bank.execute(
        QStringLiteral("SELECT places FROM mq_search_short WHERE text = ? ORDER BY first_place"),
        {text});
    while (lists.next())
        appendDecodedPlaces(lists.row().value(0).toByteArray(), places);
    // Notes change one by one, so they are not in the lists: the few there are
    // are read.
    if (ownTablesStatus(bank, noteTables()).state == OwnTablesState::Current)
        places = sortedUnion(
            places, placesOf(bank.execute(
                        QStringLiteral("SELECT group_concat(s.rowid) FROM mq_note n "
                                       "JOIN mq_search_question m ON m.question_id = n.question_id "
                                       "JOIN mq_search s ON s.rowid = m.place "
                                       "WHERE s.note LIKE ? ESCAPE '\\'"),
                        {likePattern(text)})));
    if (!flag || places.empty())
        return places;
    return placesOf(bank.execute(QStringLiteral("SELECT group_concat(m.place) FROM json_each(?) j "
                                                "JOIN mq_search_question m ON m.place = j.value "
                                                "JOIN question q ON q.id = m.question_id "
                                                "WHERE 1") +
                                     flagCondition(flag),
                                 {idArray(places)}));
}

std::vector<SearchHit> questionsAtPlaces(Bank& bank, const std::vector<qint64>& places) {
    return allRows<SearchHit>(
        bank.execute(
            QStringLiteral("SELECT m.question_id, m.group_id FROM json_each(?) j "
                           "JOIN mq_search_question m ON m.place = j.value ORDER BY j.key"),
            {idArray(places)}),
        [](const QSqlQuery& q) {
            return SearchHit{integerAt(q, 0), integerAt(q, 1)};
        });
}

} // namespace store
