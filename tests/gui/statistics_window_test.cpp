#include "event_wait.h"
#include "main_window_fixture.h"
#include "page_support.h"
#include "record/statistics.h"
#include "record/statistics_window.h"
#include "record_history.h"
#include "services/bank_backup.h"
#include "services/restore_dialog.h"
#include "store/bank.h"
#include "widgets/in_background.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testing_support::RecordedAnswerRow;
using testing_support::RecordedSittingRow;
using testing_support::scriptResult;
using testing_support::waitUntil;

namespace {

class StatisticsWindowTest : public testing_support::MainWindowTest {
protected:
    void createWithChapters() { createWindow(2, 1, testing_support::chapterContent); }

    qint64 record(const RecordedSittingRow& sitting) {
        store::Bank bank(fixture.bankPath());
        return testing_support::insertSitting(bank, sitting);
    }

    // Opens the window as a click does; with `filled`, waits for its figures.
    record::StatisticsWindow* openStatistics(bool filled = true) {
        window->show();
        QCoreApplication::processEvents();
        QTest::mouseClick(child("xxtj"), Qt::LeftButton);
        record::StatisticsWindow* statistics = window->statisticsWindow();
        EXPECT_NE(statistics, nullptr);
        if (statistics && filled) {
            EXPECT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
            EXPECT_TRUE(statistics->isVisible());
        }
        return statistics;
    }

    // Lets every read under way end and hands its result over.
    static void settle() {
        widgets::waitForBackgroundWork();
        QCoreApplication::processEvents();
    }

    template <class T> T* part(record::StatisticsWindow* statistics, const char* name) {
        T* found = statistics->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void clickRow(QTableWidget* table, int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, 0)).center());
    }
};

const QDateTime now = QDateTime::currentDateTime();

TEST_F(StatisticsWindowTest, ShowsTheFiguresAndChartsOpensAChapterAndReviewsAPastExam) {
    createWithChapters();
    record({"chapter",
            now.addSecs(-3600),
            300000,
            101,
            "第1章",
            {{10007, 101, "1", "A", "A", true, {}},
             {10008, 101, "8", "A", "AB", false, {}},
             {10009, 101, "9", "", "B", false, {}}},
            {}});
    record({"chapter",
            now.addSecs(-1800),
            60000,
            102,
            "第2章",
            {{10007, 102, "1", "B", "A", false, {}}},
            {}});
    const qint64 oldExam = record(
        {"exam",
         now.addDays(-1),
         2700000,
         {},
         "模拟考试",
         {{10007, 101, "a1", "A", "A", true, "1"}, {10008, 101, "a3", "B", "AB", false, "2.1"}},
         50});
    record({"exam",
            now.addSecs(-600),
            600000,
            {},
            "模拟考试",
            {{10007, 101, "a1", "A", "A", true, "1"}},
            100});

    record::StatisticsWindow* statistics = openStatistics();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->objectName(), QStringLiteral("StatisticsWindow"));
    EXPECT_EQ(
        part<QLabel>(statistics, "summaryLabel")->text(),
        QStringLiteral("累计答题 6 道 · 正确率 50% · 学习 2 天 · 连续学习 2 天 · 模拟考试 2 次 · "
                       "最高分 100% · 最近一次 100%"));
    EXPECT_FALSE(part<QLabel>(statistics, "messageLabel")->isVisible());
    for (const char* chart : {"accuracyChart", "answeredChart", "examScoreChart"})
        EXPECT_NE(statistics->findChild<QWidget*>(QString::fromLatin1(chart)), nullptr) << chart;

    auto* chapters = part<QTableWidget>(statistics, "chapterTable");
    ASSERT_EQ(chapters->rowCount(), 3);
    // Chapters are named with their place in the tree. 0% before 60%.
    EXPECT_EQ(chapters->item(0, 0)->text(), QStringLiteral("总论 › 第一节 › 第2章"));
    EXPECT_EQ(chapters->item(0, 3)->text(), QStringLiteral("0%"));
    EXPECT_EQ(chapters->item(1, 0)->text(), QStringLiteral("总论 › 第一节 › 第1章"));
    EXPECT_EQ(chapters->item(1, 1)->text(), QStringLiteral("2/3"));
    EXPECT_EQ(chapters->item(1, 2)->text(), QStringLiteral("5")); // the exams' answers count
    EXPECT_EQ(chapters->item(1, 3)->text(), QStringLiteral("60%"));
    EXPECT_EQ(chapters->item(2, 3)->text(), QStringLiteral("—"));

    auto* types = part<QTableWidget>(statistics, "typeTable");
    ASSERT_EQ(types->rowCount(), 4);
    EXPECT_EQ(types->item(0, 0)->text(), QStringLiteral("单项选择题"));
    EXPECT_EQ(types->item(0, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(types->item(0, 3)->text(), QStringLiteral("75%"));

    // The chapter tree tells each chapter's figures.
    EXPECT_EQ(window->chapterTooltipAt(2), QStringLiteral("已答 5 题（2 道不同的题），正确率 60%"));
    EXPECT_EQ(window->chapterTooltipAt(0), QString());

    QSignalSpy shown(window.get(), &app::MainWindow::pageShown);
    clickRow(chapters, 0);
    EXPECT_EQ(window->currentChapterId(), QStringLiteral("102"));

    // The drill opens in the main window, in front of the statistics.
    statistics->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return statistics->isActiveWindow(); }));
    QSignalSpy drill(statistics, &record::StatisticsWindow::weakPointDrillRequested);
    part<QPushButton>(statistics, "weakPointDrillButton")->click();
    EXPECT_EQ(drill.count(), 1);
    EXPECT_TRUE(window->drillQuestions().has_value());
    EXPECT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));

    // The older exam is the second row, newest first.
    auto* exams = part<QTableWidget>(statistics, "examTable");
    ASSERT_EQ(exams->rowCount(), 2);
    EXPECT_EQ(exams->item(1, 1)->text(), QStringLiteral("45分00秒"));
    EXPECT_EQ(exams->item(1, 2)->text(), QStringLiteral("1/1"));
    EXPECT_EQ(exams->item(1, 4)->text(), QStringLiteral("0/1"));
    EXPECT_EQ(exams->item(1, 6)->text(), QStringLiteral("50%"));
    QSignalSpy reviewed(statistics, &record::StatisticsWindow::examReviewShown);
    clickRow(exams, 1);
    ASSERT_TRUE(waitUntil([&] { return reviewed.count() > 0; }));
    EXPECT_EQ(reviewed.front().front().toLongLong(), oldExam);
    const QString text = scriptResult(statistics->reviewView(), "document.body.innerText")
                             .value_or(QVariant())
                             .toString();
    EXPECT_TRUE(text.contains(QStringLiteral("题10008"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("您的答案：B"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("答案解析：解析"))) << text.toStdString();

    QTest::keyClick(statistics, Qt::Key_Escape);
    EXPECT_FALSE(statistics->isVisible());
}

TEST_F(StatisticsWindowTest, WithoutARecordSaysWhatToDoAndADamagedRecordIsNamed) {
    createWithChapters();
    record::StatisticsWindow* statistics = openStatistics();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(part<QLabel>(statistics, "summaryLabel")->text(), record::noRecordText);
    EXPECT_EQ(part<QStackedWidget>(statistics, "dayCharts")->currentIndex(), 0);
    EXPECT_EQ(part<QStackedWidget>(statistics, "examChart")->currentIndex(), 0);
    EXPECT_FALSE(part<QPushButton>(statistics, "weakPointDrillButton")->isEnabled());
    EXPECT_EQ(part<QTableWidget>(statistics, "chapterTable")->rowCount(), 3);
    statistics->close();

    record({"chapter", now, 1000, 101, "第1章", {{10007, 101, "1", "A", "A", true, {}}}, {}});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(fixture.bankPath());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("DROP TABLE mq_answer"));
    }
    QSqlDatabase::removeDatabase("damage");
    statistics = openStatistics();
    auto* message = part<QLabel>(statistics, "messageLabel");
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("学习记录已损坏")))
        << message->text().toStdString();
    EXPECT_EQ(part<QLabel>(statistics, "summaryLabel")->text(), record::noRecordText);
    EXPECT_EQ(window->chapterTooltipAt(2), QString());
}

// Each chapter's row as the table shows it, against the figures read on a
// connection of the test's own.
void expectTheRecordsFigures(record::StatisticsWindow* statistics, const QString& bankPath) {
    store::Bank bank(bankPath);
    const record::Statistics expected = record::readStatistics(bank, QDate::currentDate());
    auto* chapters = statistics->findChild<QTableWidget*>(QStringLiteral("chapterTable"));
    ASSERT_EQ(chapters->rowCount(), int(expected.chapters.size()));
    for (int row = 0; row < chapters->rowCount(); ++row) {
        const record::ChapterFigures& figures = expected.chapters[size_t(row)];
        ASSERT_NE(chapters->item(row, 4), nullptr) << row;
        EXPECT_EQ(chapters->item(row, 0)->text(), figures.name) << row;
        EXPECT_EQ(chapters->item(row, 1)->text(),
                  QStringLiteral("%1/%2").arg(figures.questionsAnswered).arg(figures.questions))
            << row;
        EXPECT_EQ(chapters->item(row, 2)->text(), QString::number(figures.answers)) << row;
    }
    auto* types = statistics->findChild<QTableWidget*>(QStringLiteral("typeTable"));
    ASSERT_EQ(types->rowCount(), int(expected.types.size()));
    for (int row = 0; row < types->rowCount(); ++row)
        EXPECT_EQ(types->item(row, 1)->text(),
                  QString::number(expected.types[size_t(row)].answered));
    EXPECT_EQ(statistics->findChild<QTableWidget*>(QStringLiteral("examTable"))->rowCount(),
              int(expected.exams.size()));
    EXPECT_EQ(statistics->findChild<QStackedWidget*>(QStringLiteral("dayCharts"))->currentIndex(),
              expected.state == record::RecordState::Ready ? 1 : 0);
}

TEST_F(StatisticsWindowTest, FillsAPartPerTurnWhileTheWindowAnswersAndShowsWhatTheRecordHolds) {
    // Enough chapters for their table to be made over several turns.
    createWindow(900, 0, testing_support::chapterContent);
    record({"chapter",
            now.addSecs(-3600),
            300000,
            101,
            "第1章",
            {{10007, 101, "1", "A", "A", true, {}}, {10008, 101, "8", "A", "AB", false, {}}},
            {}});
    record({"exam",
            now.addSecs(-600),
            600000,
            {},
            "模拟考试",
            {{10007, 101, "a1", "B", "A", false, "1"}},
            0});
    window->show();
    QCoreApplication::processEvents();

    // A timer of no delay comes at every turn of the event loop: it sees the
    // chapter table part made. (Whether a turn also comes while the worker
    // still counts depends on how fast it reads; the counting text is checked
    // as the window opens.)
    bool sawPartOfTheChapters = false;
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        record::StatisticsWindow* statistics = window->statisticsWindow();
        if (!statistics || statistics->isFilled())
            return;
        auto* table = statistics->findChild<QTableWidget*>(QStringLiteral("chapterTable"));
        sawPartOfTheChapters |=
            table->rowCount() > 0 && table->item(0, 0) && !table->item(table->rowCount() - 1, 0);
    });
    turn.start(0);
    record::StatisticsWindow* statistics = openStatistics(false);
    ASSERT_NE(statistics, nullptr);
    EXPECT_FALSE(statistics->isFilled());
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_EQ(part<QLabel>(statistics, "summaryLabel")->text(), record::countingText);
    EXPECT_FALSE(part<QPushButton>(statistics, "weakPointDrillButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
    turn.stop();
    EXPECT_TRUE(sawPartOfTheChapters);
    EXPECT_GT(turns, 5);

    EXPECT_EQ(part<QLabel>(statistics, "summaryLabel")->text(),
              QStringLiteral("累计答题 3 道 · 正确率 33% · 学习 1 天 · 连续学习 1 天 · "
                             "模拟考试 1 次 · 最高分 0% · 最近一次 0%"));
    EXPECT_TRUE(part<QPushButton>(statistics, "weakPointDrillButton")->isEnabled());
    expectTheRecordsFigures(statistics, fixture.bankPath());
    // Every figure column shows its widest text whole.
    auto* chapters = part<QTableWidget>(statistics, "chapterTable");
    for (int column = 1; column < chapters->columnCount(); ++column)
        for (int row : {0, chapters->rowCount() - 1})
            EXPECT_GE(chapters->columnWidth(column), chapters->fontMetrics().horizontalAdvance(
                                                         chapters->item(row, column)->text()))
                << column;
}

TEST_F(StatisticsWindowTest, FiguresReadForAnEarlierRefreshOrTheBankBeforeARestoreAreDropped) {
    createWithChapters();
    QTemporaryDir backups;
    const QString withoutRecord = backups.filePath(QStringLiteral("before.db"));
    ASSERT_TRUE(QFile::copy(fixture.bankPath(), withoutRecord));
    record({"chapter", now, 1000, 101, "第1章", {{10007, 101, "1", "A", "A", true, {}}}, {}});
    record::StatisticsWindow* statistics = openStatistics();
    ASSERT_NE(statistics, nullptr);
    QSignalSpy filled(statistics, &record::StatisticsWindow::filled);

    // The first read ends before the second sitting; its figures come after
    // the second refresh and are never shown.
    statistics->refresh();
    widgets::waitForBackgroundWork();
    record({"chapter", now, 1000, 102, "第2章", {{10007, 102, "1", "B", "A", false, {}}}, {}});
    statistics->refresh();
    ASSERT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
    settle();
    EXPECT_EQ(filled.count(), 1);
    EXPECT_TRUE(part<QLabel>(statistics, "summaryLabel")
                    ->text()
                    .startsWith(QStringLiteral("累计答题 2 道 · 正确率 50%")))
        << part<QLabel>(statistics, "summaryLabel")->text().toStdString();

    // A bank restored while the shown window reads the old one: the figures
    // are the restored bank's, which has no record.
    statistics->refresh();
    widgets::waitForBackgroundWork();
    services::restoreBank(fixture.programFolder(), withoutRecord);
    emit window->restoreDialog()->restored();
    ASSERT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
    settle();
    EXPECT_EQ(filled.count(), 2);
    EXPECT_EQ(part<QLabel>(statistics, "summaryLabel")->text(), record::noRecordText);
    expectTheRecordsFigures(statistics, fixture.bankPath());
}

TEST_F(StatisticsWindowTest, ClosingItOrTheProgramWhileItFillsIsSafe) {
    createWithChapters();
    record({"chapter", now, 1000, 101, "第1章", {{10007, 101, "1", "A", "A", true, {}}}, {}});
    record::StatisticsWindow* statistics = openStatistics(false);
    ASSERT_NE(statistics, nullptr);
    QTest::keyClick(statistics, Qt::Key_Escape);
    EXPECT_FALSE(statistics->isVisible());
    settle();
    // Opened again, it shows the figures whole.
    statistics = openStatistics();
    EXPECT_TRUE(part<QLabel>(statistics, "summaryLabel")
                    ->text()
                    .startsWith(QStringLiteral("累计答题 1 道")));
    expectTheRecordsFigures(statistics, fixture.bankPath());

    // The main window, and the statistics window with it, goes while a read is under way.
    statistics->refresh();
    window.reset();
    settle();
}

} // namespace
