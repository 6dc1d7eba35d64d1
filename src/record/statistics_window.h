#pragma once

#include "record/statistics.h"
#include "store/bank.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace web {
class HtmlView;
}

namespace record {

inline const QString noRecordText = QStringLiteral("还没有练习记录，先去做一章题吧");
inline const QString noExamText =
    QStringLiteral("还没有模拟考试记录，去“模拟考场”考一次吧（60% 为及格线）");
inline const QString countingText = QStringLiteral("正在统计……");

// 学习统计: the summary line, the chapters (weakest first) and the four
// sections, the charts of the last days and of the exams, and the past exams
// with the review of each. Every figure is read from the record when the
// window is filled; the window keeps nothing of it. The figures are read on a
// worker with its own connection and put on screen a part per event-loop
// turn, so the window answers while it fills.
class StatisticsWindow : public QWidget {
    Q_OBJECT

public:
    StatisticsWindow(const QString& programFolder, const QString& bankPath,
                     QWidget* parent = nullptr);

    // Shows "正在统计……" and starts reading the figures again; they replace
    // it when read, and filled() follows. A store failure is shown in the
    // window's message line. Figures of an earlier call still being read are
    // dropped.
    void refresh();
    // Every figure of the last refresh() is on screen.
    bool isFilled() const { return filled_; }
    const Statistics& statistics() const { return statistics_; }
    // Shows the review of a past exam of the list.
    void showExamReview(qint64 sittingId);
    web::HtmlView* reviewView() const { return reviewView_; }

signals:
    // The user chose a chapter to practise: the main window opens it.
    void chapterRequested(qint64 chapterId);
    // The user asked for the practice of the questions answered wrong most.
    void weakPointDrillRequested();
    // A past exam's review is on screen.
    void examReviewShown(qint64 sittingId);
    // Every figure and chart of the last refresh() is in place.
    void filled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    QWidget* createChartsTab();
    QWidget* createChaptersTab();
    QWidget* createTypesTab();
    QWidget* createExamsTab();
    struct Read;
    void showCounting();
    void showRead(const Read& read);
    // Fills the window's parts from `part` on, one per event-loop turn, while
    // no later refresh() came: the charts and a table of thousands of
    // chapters each take tens of milliseconds.
    void fillFrom(size_t part, quint64 generation);
    // Each part fills what one turn may and tells whether it is complete.
    bool fillSummary();
    bool fillTypes();
    bool fillChapterRows();
    bool orderChapters();
    bool fillDayCharts();
    bool fillExamChart();
    bool fillExams();
    // Passed and failed scores in colours that read on the table by day and at night.
    void colourExamScores();
    void openChapterOfRow(int row);
    void openExamOfRow(int row);

    QString programFolder_;
    store::Bank bank_;
    Statistics statistics_;
    // Counts refresh() calls: what an earlier one read or left to fill is dropped.
    quint64 generation_ = 0;
    bool filled_ = false;
    size_t chaptersShown_ = 0;

    QLabel* summaryLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QStackedWidget* dayCharts_ = nullptr;
    QStackedWidget* examChart_ = nullptr;
    QTableWidget* chapterTable_ = nullptr;
    QTableWidget* typeTable_ = nullptr;
    QTableWidget* examTable_ = nullptr;
    web::HtmlView* reviewView_ = nullptr;
    QPushButton* drillButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace record
