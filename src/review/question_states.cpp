#include "review/question_states.h"

#include "store/own_tables.h"
#include "store/record_tables.h"
#include "store/review_statements.h"
#include "store/review_tables.h"
#include "store/sitting.h"
#include "store/sitting_follower.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace review {

namespace {

QDate dayOf(const QString& text) {
    return QDate::fromString(text, Qt::ISODate);
}

// Whether the bank's record can be read; throws when it is damaged or newer.
bool recordReadable(store::Bank& bank) {
    const store::OwnTablesStatus status = store::ownTablesStatus(bank, store::recordTables());
    switch (status.state) {
    case store::OwnTablesState::Absent:
        return false;
    case store::OwnTablesState::Newer:
    case store::OwnTablesState::Damaged:
        throw store::OwnTablesUnusable(status.message);
    case store::OwnTablesState::Older:
    case store::OwnTablesState::Current:
        break;
    }
    return true;
}

// Folds `reviews` into `states`, which hold the states before them.
void foldAll(const MemoryModel& model, const std::vector<store::ReviewRow>& reviews,
             QHash<qint64, QuestionState>& states) {
    const StateFolder folder(model);
    QString lastDayText;
    QDate lastDay;
    for (const store::ReviewRow& review : reviews) {
        if (review.day != lastDayText) {
            lastDayText = review.day;
            lastDay = dayOf(review.day);
        }
        if (!lastDay.isValid())
            continue;
        QuestionState& state = states[review.questionId];
        state.questionId = review.questionId;
        state = folder.fold(state, lastDay, review.correct);
    }
}

std::vector<QuestionState> byQuestion(const QHash<qint64, QuestionState>& states) {
    std::vector<QuestionState> sorted(states.cbegin(), states.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QuestionState& a, const QuestionState& b) {
        return a.questionId < b.questionId;
    });
    return sorted;
}

store::CachedState cached(const QuestionState& s) {
    return {s.questionId,
            s.reviews,
            s.memory.stability,
            s.memory.difficulty,
            s.lastReview.toJulianDay(),
            s.due.toJulianDay()};
}

QuestionState fromCache(const store::CachedState& c) {
    return {c.questionId,
            c.reviews,
            {c.stability, c.difficulty},
            QDate::fromJulianDay(c.lastReview),
            QDate::fromJulianDay(c.due)};
}

bool sameRetention(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

ModelParameters& followedParameters() {
    static ModelParameters parameters;
    return parameters;
}

void followSitting(store::Bank& bank) {
    // A cache that cannot be written is made again when next read.
    try {
        store::beginCacheSavepoint(bank);
        try {
            updateStateCache(bank, MemoryModel(followedParameters()));
            store::releaseCacheSavepoint(bank);
        } catch (const store::StoreError&) {
            store::rollBackCacheSavepoint(bank);
        }
    } catch (const store::StoreError&) {
    }
}

} // namespace

QuestionState StateFolder::fold(QuestionState state, const QDate& day, bool correct) const {
    const Grade grade = correct ? Grade::Good : Grade::Again;
    if (state.reviews == 0) {
        state.memory = model_.first(grade);
        state.lastReview = day;
    } else {
        // A day earlier than the last review (a clock set back) counts as the same day.
        const int elapsed = std::max<qint64>(0, state.lastReview.daysTo(day));
        state.memory = model_.next(state.memory, elapsed, grade);
        state.lastReview = std::max(state.lastReview, day);
    }
    ++state.reviews;
    state.due = state.lastReview.addDays(model_.interval(state.memory.stability));
    return state;
}

std::vector<QuestionState> replayRecord(store::Bank& bank, const MemoryModel& model) {
    if (!recordReadable(bank))
        return {};
    QHash<qint64, QuestionState> states;
    foldAll(model, store::reviewsAfter(bank, 0), states);
    return byQuestion(states);
}

bool updateStateCache(store::Bank& bank, const MemoryModel& model) {
    if (!recordReadable(bank))
        return false;
    const store::OwnTableSet& tables = store::reviewTables();
    const store::OwnTablesState cacheState = store::ownTablesStatus(bank, tables).state;
    if (cacheState == store::OwnTablesState::Newer)
        return false;
    const double retention = model.parameters().desiredRetention;
    return bank.inTransaction([&] {
        if (cacheState == store::OwnTablesState::Damaged ||
            cacheState == store::OwnTablesState::Older)
            store::dropReviewCache(bank);
        store::ensureOwnTables(bank, tables);
        const std::optional<store::CacheBasis> basis = store::cacheBasis(bank);
        const qint64 last = store::lastSittingId(bank);
        qint64 through = basis ? basis->throughSitting : 0;
        if (!basis || through > last || !sameRetention(basis->retention, retention)) {
            store::clearCachedStates(bank);
            through = 0;
        } else if (through == last) {
            return true;
        }
        const std::vector<store::ReviewRow> reviews = store::reviewsAfter(bank, through);
        QHash<qint64, QuestionState> states;
        if (through > 0) {
            std::vector<qint64> ids;
            ids.reserve(reviews.size());
            for (const store::ReviewRow& review : reviews)
                ids.push_back(review.questionId);
            for (const store::CachedState& c : store::cachedStatesOf(bank, ids))
                states.insert(c.questionId, fromCache(c));
        }
        foldAll(model, reviews, states);
        std::vector<store::CachedState> rows;
        rows.reserve(size_t(states.size()));
        for (const QuestionState& state : std::as_const(states))
            rows.push_back(cached(state));
        store::writeCachedStates(bank, rows);
        store::setCacheBasis(bank, {last, retention});
        return true;
    });
}

std::vector<QuestionState> questionStates(store::Bank& bank, const MemoryModel& model) {
    try {
        if (!updateStateCache(bank, model))
            return replayRecord(bank, model);
    } catch (const store::OwnTablesUnusable&) {
        throw;
    } catch (const store::StoreError&) {
        // A bank that cannot be written (a read-only file) is read from its record.
        return replayRecord(bank, model);
    }
    std::vector<QuestionState> states;
    for (const store::CachedState& c : store::cachedStates(bank))
        states.push_back(fromCache(c));
    return states;
}

void keepStatesWithRecord(const ModelParameters& parameters) {
    followedParameters() = parameters;
    store::setSittingFollower(&followSitting);
}

} // namespace review
