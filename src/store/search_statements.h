#pragma once

#include "store/bank.h"
#include "store/collection_flag.h"
#include "store/own_tables.h"
#include "store/text_function.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The search index: an FTS5 table of ours with the trigram tokenizer, one row
// per question (its stem, options, explanation, its group's case text and its
// note, as plain text, folded by the caller), the places of every text of one
// or two characters in the bank's texts (notes left out: they are few and
// change one at a time), and a fingerprint of the bank content it was built
// from. The tables are filled together, in the caller's transaction.
//
// A row's id is the question's place in results order: its group's rank in
// stored group order, shifted left by placeGroupShift, plus its rank inside
// the group. A search thus reads its hits in page order, and where a group
// ends, from the index alone; mq_search_question maps places to questions.
namespace store {

inline constexpr int placeGroupShift = 24;

const OwnTableSet& searchTables();

// The group rank a place carries: equal for the questions of one group.
inline qint64 groupRankOf(qint64 place) {
    return place >> placeGroupShift;
}

struct FilledBatch {
    qint64 filled = 0; // questions done, at most
    qint64 afterPlace = 0, lastPlace = 0;
};

// A question's indexed texts of the bank (stem, options, explanation, case text).
struct IndexedTexts {
    qint64 place = 0;
    QString texts[4];
};

// The places, ascending, of the questions whose bank texts hold `text`, one
// or two characters.
struct ShortTextPlaces {
    QString text;
    std::vector<qint64> places;
};

struct SearchHit {
    qint64 questionId = 0;
    qint64 groupId = 0;
};

// The fingerprint the index was built from; none when there is no usable index.
std::optional<QString> indexedFingerprint(Bank& bank);
// A fingerprint of what the index covers: counts, ids and text lengths of the
// questions, options and groups and the notes. Reads every row, in SQL.
QString contentFingerprint(Bank& bank);
qint64 storedQuestionCount(Bank& bank);

// Empties the index and gives every question its place, creating the tables
// when needed.
void clearSearchIndex(Bank& bank);
// Fills the index, `batch` questions at a time, the bank's HTML reduced by
// `htmlText` and notes by `noteText`; `afterBatch` hears of each batch done.
void fillSearchIndex(Bank& bank, int batch, const TextFunction& htmlText,
                     const TextFunction& noteText,
                     const std::function<void(const FilledBatch&)>& afterBatch);
// The bank texts of the index rows at places after `afterPlace` up to `lastPlace`.
std::vector<IndexedTexts> indexedBankTexts(Bank& bank, qint64 afterPlace, qint64 lastPlace);
// Adds lists of places of short texts; a text's lists are added in the
// order of their places, each list after the last of the previous one.
void addShortTextPlaces(Bank& bank, const std::vector<ShortTextPlaces>& lists);
void setIndexedFingerprint(Bank& bank, const QString& fingerprint);
// Puts a question's new note (plain text, folded) into the index, when there is one.
void updateSearchedNote(Bank& bank, qint64 questionId, const QString& note);

// The places of the questions whose row matches `phrase`, an FTS5 phrase of
// three or more characters, ascending; only those carrying `flag` when given.
std::vector<qint64> matchingPlaces(Bank& bank, const QString& phrase,
                                   std::optional<CollectionFlag> flag);
// The same for `text` of one or two characters, from their lists and the notes.
std::vector<qint64> shortTextPlaces(Bank& bank, const QString& text,
                                    std::optional<CollectionFlag> flag);
// The same by scanning every row for `text`, of any length: what the index
// answers, the slow way.
std::vector<qint64> scannedPlaces(Bank& bank, const QString& text,
                                  std::optional<CollectionFlag> flag);
// The questions at `places`, in their order.
std::vector<SearchHit> questionsAtPlaces(Bank& bank, const std::vector<qint64>& places);

} // namespace store
