// The review schedule on a large history: a 200 000-question bank with
// 1 000 000 recorded answers and 500 exams, made by bench/run review with the
// bank tool and named as the first argument. The benchmarks write (the cache
// of states, sittings), so they work on a copy of it.

#include "exam/paper_drawer.h"
#include "review/due_list.h"
#include "review/exam_prediction.h"
#include "review/question_states.h"
#include "store/bank.h"
#include "store/review_statements.h"
#include "store/sitting.h"
#include "store/sitting_follower.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString bankPath;
// The day after the history's last sitting: its reviews are due as they would be then.
const QDate today(2026, 7, 1);

review::ExamDraw examDraw(store::Bank& bank) {
    return {exam::sectionCounts(bank), &exam::strideWalk};
}

// The day's review list, the cache of states up to date.
void DueListToday(benchmark::State& state) {
    store::Bank bank(bankPath);
    const review::MemoryModel model;
    review::updateStateCache(bank, model);
    size_t questions = 0;
    for (auto _ : state)
        questions = review::dueQuestions(bank, model, today).size();
    state.counters["questions"] = double(questions);
}
BENCHMARK(DueListToday)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A graded 1 000-question chapter's sitting recorded, with and without the
// rescheduling of its questions in the same transaction: the difference is
// what the review schedule adds to grading.
void RecordChapterSitting(benchmark::State& state) {
    const bool rescheduling = state.range(0) != 0;
    store::Bank bank(bankPath);
    const review::MemoryModel model;
    review::updateStateCache(bank, model);
    store::setSittingFollower(nullptr);
    if (rescheduling)
        review::keepStatesWithRecord();
    std::vector<qint64> ids;
    for (const store::PoolQuestion& q :
         store::questionSectionPool(bank, 3, 5, QStringLiteral("a1")))
        if (ids.size() < 1000)
            ids.push_back(q.questionId);
    store::Sitting sitting;
    sitting.title = QStringLiteral("第一章");
    sitting.finishedAt = QDateTime(today, QTime(10, 0));
    for (size_t i = 0; i < ids.size(); ++i)
        sitting.questions.push_back({ids[i],
                                     1,
                                     QStringLiteral("1"),
                                     QStringLiteral("A"),
                                     i % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                                     i % 3 != 0,
                                     {}});
    for (auto _ : state)
        store::recordSitting(bank, sitting);
    store::setSittingFollower(nullptr);
}
BENCHMARK(RecordChapterSitting)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rescheduling")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every state made again from the whole record into an empty cache.
void RebuildAllStates(benchmark::State& state) {
    store::Bank bank(bankPath);
    const review::MemoryModel model;
    for (auto _ : state) {
        state.PauseTiming();
        bank.inTransaction([&] { store::dropReviewCache(bank); });
        state.ResumeTiming();
        review::updateStateCache(bank, model);
    }
}
BENCHMARK(RebuildAllStates)->Unit(benchmark::kMillisecond)->Iterations(3);

// The exam-day prediction with the 90 days of its chart.
void PredictionWithChart(benchmark::State& state) {
    store::Bank bank(bankPath);
    const review::MemoryModel model;
    const QDate examDay = today.addDays(30);
    for (auto _ : state) {
        const review::ExamDraw draw = examDraw(bank);
        benchmark::DoNotOptimize(review::predictExam(bank, model, draw, examDay, today).expected);
        benchmark::DoNotOptimize(
            review::predictionSeries(bank, model, draw, examDay, today).size());
    }
}
BENCHMARK(PredictionWithChart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fputs("usage: review_bench [benchmark options] BANK\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    bankPath = folder.filePath(QStringLiteral("history.db"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), bankPath)) {
        std::fprintf(stderr, "review_bench: cannot copy %s\n", argv[1]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
