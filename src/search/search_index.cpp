#include "search/search_index.h"

#include "base/text_fold.h"
#include "search/html_text.h"
#include "store/search_statements.h"

#include <algorithm>
#include <unordered_map>

namespace search {

namespace {

constexpr int questionsPerBatch = 10000;

// The texts of one and two characters that the bank texts of each question
// hold, with the places of the questions holding them, handed to the store
// when many have gathered and at the end.
class ShortTextLists {
public:
    explicit ShortTextLists(store::Bank& bank)
        : bank_(bank) {}

    void add(const store::IndexedTexts& row) {
        keys_.clear();
        for (const QString& text : row.texts) {
            const std::u32string characters = text.toStdU32String();
            for (size_t i = 0; i < characters.size(); ++i) {
                keys_.push_back(keyOf(characters[i], alone));
                if (i + 1 < characters.size())
                    keys_.push_back(keyOf(characters[i], characters[i + 1]));
            }
        }
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        for (const quint64 key : keys_)
            places_[key].push_back(row.place);
        held_ += keys_.size();
        if (held_ >= heldAtMost)
            flush();
    }

    void flush() {
        std::vector<store::ShortTextPlaces> lists;
        lists.reserve(places_.size());
        for (auto& [key, places] : places_) {
            const char32_t characters[] = {char32_t(key >> 21), char32_t(key & alone)};
            lists.push_back(
                {QString::fromUcs4(characters, characters[1] == alone ? 1 : 2), std::move(places)});
        }
        store::addShortTextPlaces(bank_, lists);
        places_.clear();
        held_ = 0;
    }

private:
    // Some 32 MB of places.
    static constexpr size_t heldAtMost = 4'000'000;

    // Stands for no character after: above every code point.
    static constexpr char32_t alone = 0x1FFFFF;

    // A character (below 2^21) and the one after it, or `alone`.
    static quint64 keyOf(char32_t first, char32_t second) {
        return (quint64(first) << 21) | quint64(second);
    }

    store::Bank& bank_;
    std::vector<quint64> keys_;
    std::unordered_map<quint64, std::vector<qint64>> places_;
    size_t held_ = 0;
};

QString searchedHtml(const QString& html) {
    return base::foldedText(plainText(html));
}

SearchResult paged(QString text, std::vector<qint64> places) {
    SearchResult result;
    result.text = std::move(text);
    result.questionCount = int(places.size());
    int onPage = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const bool newGroup =
            i == 0 || store::groupRankOf(places[i]) != store::groupRankOf(places[i - 1]);
        if (newGroup && (result.firstOfPage.empty() || onPage >= questionsPerPage)) {
            result.firstOfPage.push_back(int(i) + 1);
            onPage = 0;
        }
        ++onPage;
    }
    result.places = std::move(places);
    return result;
}

} // namespace

std::vector<qint64> SearchResult::placesOfPage(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    const auto first = places.begin() + firstOfPage[size_t(page)] - 1;
    const auto end =
        page + 1 < pageCount() ? places.begin() + firstOfPage[size_t(page) + 1] - 1 : places.end();
    return {first, end};
}

QString phraseOf(const QString& text) {
    QString phrase = text;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

void buildSearchIndex(store::Bank& bank, int questionsPerBatch,
                      const std::function<void(qint64, qint64)>& progress) {
    bank.inTransaction([&] {
        const QString fingerprint = store::contentFingerprint(bank);
        const qint64 total = store::storedQuestionCount(bank);
        store::clearSearchIndex(bank);
        ShortTextLists lists(bank);
        store::fillSearchIndex(bank, questionsPerBatch, searchedHtml, base::foldedText,
                               [&](const store::FilledBatch& batch) {
                                   for (const store::IndexedTexts& row : store::indexedBankTexts(
                                            bank, batch.afterPlace, batch.lastPlace))
                                       lists.add(row);
                                   if (progress)
                                       progress(std::min(batch.filled, total), total);
                               });
        lists.flush();
        store::setIndexedFingerprint(bank, fingerprint);
    });
}

bool SearchIndex::needsBuilding() {
    if (checked_)
        return false;
    const std::optional<QString> built = store::indexedFingerprint(bank_);
    const bool stale = !built || *built != store::contentFingerprint(bank_);
    checked_ = !stale;
    return stale;
}

void SearchIndex::build(const std::function<void(qint64, qint64)>& progress) {
    buildSearchIndex(bank_, questionsPerBatch, progress);
    checked_ = true;
}

SearchResult SearchIndex::find(const QString& text, collections::ViewMode mode) {
    const QString words = text.trimmed().left(maxSearchLength);
    const QString folded = base::foldedText(words).trimmed();
    if (folded.isEmpty())
        return paged(words, {});
    if (needsBuilding())
        build();
    const auto flag = collections::filterOf(mode);
    // Trigrams need three characters; shorter texts have lists of their own.
    return paged(words, base::characterCount(folded) < 3
                            ? store::shortTextPlaces(bank_, folded, flag)
                            : store::matchingPlaces(bank_, phraseOf(folded), flag));
}

} // namespace search
