#include "record/statistics_window.h"

#include "record/exam_review.h"
#include "web/html_view.h"
#include "widgets/day_and_night.h"
#include "widgets/in_background.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <iterator>

namespace record {

namespace {

// A cell sorted by a key of its own rather than by its text.
class KeyedItem : public QTableWidgetItem {
public:
    KeyedItem(const QString& text, double key)
        : QTableWidgetItem(text) {
        setData(Qt::UserRole, key);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

constexpr int idRole = Qt::UserRole + 1;
constexpr int passedRole = Qt::UserRole + 2; // an exam's score reached the pass line
// Rows of the chapter table made in one event-loop turn, a few milliseconds' work.
constexpr size_t chapterRowsPerTurn = 400;
const QString never = QStringLiteral("—");

QString percentText(std::optional<int> percent) {
    return percent ? QStringLiteral("%1%").arg(*percent) : never;
}

void setRow(QTableWidget* table, int row, const std::vector<QTableWidgetItem*>& items) {
    for (size_t column = 0; column < items.size(); ++column) {
        if (column > 0)
            items[column]->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, int(column), items[column]);
    }
}

QChartView* chartView(QChart* chart, const QString& name, QWidget* parent) {
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setAccessibleName(chart->title());
    return view;
}

// Room beyond the first and last values of the axes, so that a point drawn
// at either end (100 %, today) shows whole: the plot cuts off what lies
// outside it. In the axes' units: days of 90, percent of 100.
constexpr double dayRoom = 1.5;
constexpr double percentRoom = 5;

// The days' axis: a label every fifteen days, the last one today.
QCategoryAxis* dayAxis(const std::vector<DayFigures>& days) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(-dayRoom, double(days.size()) - 1 + dayRoom);
    for (size_t k = days.size() % 15 == 0 ? 14 : days.size() % 15 - 1; k < days.size(); k += 15)
        axis->append(days[k].day.toString(QStringLiteral("MM-dd")), double(k));
    return axis;
}

QValueAxis* percentAxis() {
    auto* axis = new QValueAxis;
    axis->setRange(-percentRoom, 100 + percentRoom);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(20);
    axis->setLabelFormat(QStringLiteral("%d%%"));
    return axis;
}

void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    if (!chart->axes().contains(x))
        chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes().contains(y))
        chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A line and its points in one colour, set once the chart's theme has coloured them.
void paint(QLineSeries* line, QScatterSeries* dots, const QColor& colour) {
    QPen pen(colour);
    pen.setWidth(2);
    line->setPen(pen);
    dots->setColor(colour);
    dots->setBorderColor(colour);
}

// A chart in the day's or the night's colours; the series' own colours are set after.
QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTheme(widgets::isNight() ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setTitle(title);
    return chart;
}

QChart* accuracyChart(const std::vector<DayFigures>& days) {
    QChart* chart = newChart(QStringLiteral("每日正确率（近%1天）").arg(chartDays));
    auto* line = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(6);
    for (size_t k = 0; k < days.size(); ++k) {
        if (const auto percent = accuracyPercent(days[k].answered, days[k].right)) {
            line->append(double(k), *percent);
            dots->append(double(k), *percent);
        }
    }
    QCategoryAxis* x = dayAxis(days);
    QValueAxis* y = percentAxis();
    attach(chart, line, x, y);
    attach(chart, dots, x, y);
    paint(line, dots, QColor(0x2a, 0x9d, 0x8f));
    return chart;
}

QChart* answeredChart(const std::vector<DayFigures>& days) {
    QChart* chart = newChart(QStringLiteral("每日答题数（近%1天）").arg(chartDays));
    auto* set = new QBarSet(QStringLiteral("答题数"));
    qint64 most = 0;
    for (const DayFigures& day : days) {
        set->append(double(day.answered));
        most = std::max(most, day.answered);
    }
    auto* bars = new QBarSeries;
    bars->setBarWidth(0.8);
    bars->append(set);
    auto* y = new QValueAxis;
    y->setRange(0, double(std::max<qint64>(most, 5)));
    y->setLabelFormat(QStringLiteral("%d"));
    y->applyNiceNumbers();
    attach(chart, bars, dayAxis(days), y);
    set->setColor(QColor(0x3d, 0x85, 0xc6));
    set->setBorderColor(QColor(0x3d, 0x85, 0xc6));
    return chart;
}

QChart* examChart(const std::vector<ExamFigures>& exams) {
    QChart* chart = newChart(QStringLiteral("模拟考试成绩（红线为 60% 及格线）"));
    auto* scores = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(7);
    for (size_t k = 0; k < exams.size(); ++k) {
        scores->append(double(k + 1), exams[k].scorePercent);
        dots->append(double(k + 1), exams[k].scorePercent);
    }
    auto* pass = new QLineSeries;
    pass->setName(QStringLiteral("及格线"));
    pass->append(0.5, 60);
    pass->append(double(exams.size()) + 0.5, 60);
    auto* x = new QValueAxis;
    x->setRange(0.5, double(exams.size()) + 0.5);
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    x->setTickInterval(std::max(1.0, std::ceil(double(exams.size()) / 10.0)));
    x->setTitleText(QStringLiteral("第几次考试"));
    QValueAxis* y = percentAxis();
    attach(chart, pass, x, y);
    QPen passPen(QColor(0xd0, 0x10, 0x10));
    passPen.setStyle(Qt::DashLine);
    passPen.setWidth(2);
    pass->setPen(passPen);
    attach(chart, scores, x, y);
    attach(chart, dots, x, y);
    paint(scores, dots, QColor(0x3d, 0x85, 0xc6));
    return chart;
}

// Shows `chart` in `place` instead of the one shown before, or `text` when
// there is none.
void showChart(QStackedWidget* place, QWidget* chart, const QString& text) {
    while (place->count() > 1) {
        QWidget* old = place->widget(1);
        place->removeWidget(old);
        old->deleteLater();
    }
    if (chart) {
        place->addWidget(chart);
        place->setCurrentIndex(1);
    } else {
        static_cast<QLabel*>(place->widget(0))->setText(text);
        place->setCurrentIndex(0);
    }
}

} // namespace

StatisticsWindow::StatisticsWindow(const QString& programFolder, const QString& bankPath,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window)
    , programFolder_(programFolder)
    , bank_(bankPath) {
    createControls();
    // Charts take their colours when made: made again from the figures shown.
    widgets::followDayAndNight(this, [this](bool) {
        if (filled_) {
            fillDayCharts();
            fillExamChart();
            colourExamScores();
        }
    });
}

struct StatisticsWindow::Read {
    Statistics statistics;
    QString failure; // why the record could not be read
};

void StatisticsWindow::refresh() {
    const quint64 generation = ++generation_;
    filled_ = false;
    showCounting();
    widgets::inBackground<Read>(
        this,
        [path = bank_.filePath(), today = QDate::currentDate()] {
            Read read;
            try {
                store::Bank bank(path);
                read.statistics = readStatistics(bank, today);
            } catch (const store::StoreError& error) {
                read.failure = error.message();
            } catch (const std::exception& error) {
                read.failure = QStringLiteral("读取学习记录时出错：%1")
                                   .arg(QString::fromLocal8Bit(error.what()));
            }
            return read;
        },
        [this, generation](const Read& read) {
            if (generation == generation_)
                showRead(read);
        });
}

// What the window shows while the figures are read: nothing of an earlier fill.
void StatisticsWindow::showCounting() {
    messageLabel_->hide();
    summaryLabel_->setText(countingText);
    chapterTable_->setRowCount(0);
    typeTable_->setRowCount(0);
    examTable_->setRowCount(0);
    showChart(dayCharts_, nullptr, countingText);
    showChart(examChart_, nullptr, countingText);
    drillButton_->setEnabled(false);
}

void StatisticsWindow::showRead(const Read& read) {
    statistics_ = read.statistics;
    if (!read.failure.isEmpty()) {
        statistics_ = {};
        statistics_.state = RecordState::Unusable;
        statistics_.message = read.failure;
    }
    if (statistics_.state == RecordState::Unusable) {
        messageLabel_->setText(statistics_.message);
        messageLabel_->show();
    }
    drillButton_->setEnabled(statistics_.state == RecordState::Ready);
    chaptersShown_ = 0;
    fillFrom(0, generation_);
}

void StatisticsWindow::fillFrom(size_t part, quint64 generation) {
    using Part = bool (*)(StatisticsWindow&);
    static constexpr Part parts[] = {[](StatisticsWindow& w) { return w.fillSummary(); },
                                     [](StatisticsWindow& w) { return w.fillTypes(); },
                                     [](StatisticsWindow& w) { return w.fillChapterRows(); },
                                     [](StatisticsWindow& w) { return w.orderChapters(); },
                                     [](StatisticsWindow& w) { return w.fillDayCharts(); },
                                     [](StatisticsWindow& w) { return w.fillExamChart(); },
                                     [](StatisticsWindow& w) {
                                         return w.fillExams();
                                     }};
    if (generation != generation_)
        return;
    if (parts[part](*this))
        ++part;
    if (part == std::size(parts)) {
        filled_ = true;
        emit filled();
        return;
    }
    QTimer::singleShot(0, this, [this, part, generation] { fillFrom(part, generation); });
}

bool StatisticsWindow::fillSummary() {
    const Summary& s = statistics_.summary;
    if (statistics_.state != RecordState::Ready) {
        summaryLabel_->setText(noRecordText);
        return true;
    }
    QString text = QStringLiteral("累计答题 %1 道 · 正确率 %2 · 学习 %3 天 · 连续学习 %4 天 · "
                                  "模拟考试 %5 次")
                       .arg(s.answered)
                       .arg(percentText(accuracyPercent(s.answered, s.right)))
                       .arg(s.daysStudied)
                       .arg(s.streakDays)
                       .arg(s.examsSat);
    if (s.bestExamScore)
        text += QStringLiteral(" · 最高分 %1% · 最近一次 %2%")
                    .arg(*s.bestExamScore)
                    .arg(s.lastExamScore.value_or(0));
    summaryLabel_->setText(text);
    return true;
}

bool StatisticsWindow::fillChapterRows() {
    if (chaptersShown_ == 0) {
        chapterTable_->setSortingEnabled(false);
        chapterTable_->setRowCount(int(statistics_.chapters.size()));
    }
    const size_t end = std::min(statistics_.chapters.size(), chaptersShown_ + chapterRowsPerTurn);
    for (; chaptersShown_ < end; ++chaptersShown_) {
        const ChapterFigures& chapter = statistics_.chapters[chaptersShown_];
        const int row = int(chaptersShown_);
        auto* name = new QTableWidgetItem(chapter.name);
        name->setData(idRole, chapter.chapterId);
        name->setToolTip(QStringLiteral("单击在主窗口中打开“%1”").arg(chapter.name));
        const double covered = chapter.questions > 0
                                   ? double(chapter.questionsAnswered) / double(chapter.questions)
                                   : 0;
        setRow(
            chapterTable_, row,
            {name,
             new KeyedItem(
                 QStringLiteral("%1/%2").arg(chapter.questionsAnswered).arg(chapter.questions),
                 covered),
             new KeyedItem(QString::number(chapter.answers), double(chapter.answers)),
             // Weakest first is the order the figures come in.
             new KeyedItem(percentText(chapter.accuracy()), row),
             new KeyedItem(chapter.lastPractised.isValid()
                               ? chapter.lastPractised.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                               : never,
                           chapter.lastPractised.isValid()
                               ? double(chapter.lastPractised.toSecsSinceEpoch())
                               : -1.0)});
    }
    return chaptersShown_ == statistics_.chapters.size();
}

bool StatisticsWindow::orderChapters() {
    chapterTable_->setSortingEnabled(true);
    chapterTable_->sortByColumn(3, Qt::AscendingOrder);
    // Each figure column as wide as its widest text. The texts of a column
    // share one pattern of digits, so the longest is the widest: measuring
    // it alone spares measuring thousands of cells.
    const int grid = chapterTable_->showGrid() ? 1 : 0;
    for (int column = 1; column < chapterTable_->columnCount(); ++column) {
        int widest = -1;
        qsizetype longest = -1;
        for (int row = 0; row < chapterTable_->rowCount(); ++row) {
            if (const qsizetype length = chapterTable_->item(row, column)->text().size();
                length > longest) {
                longest = length;
                widest = row;
            }
        }
        int width = chapterTable_->horizontalHeader()->sectionSizeHint(column);
        if (widest >= 0)
            width = std::max(
                width,
                chapterTable_->sizeHintForIndex(chapterTable_->model()->index(widest, column))
                        .width() +
                    grid);
        chapterTable_->setColumnWidth(column, width);
    }
    return true;
}

bool StatisticsWindow::fillTypes() {
    typeTable_->clearContents();
    typeTable_->setRowCount(int(statistics_.types.size()));
    int row = 0;
    for (const TypeFigures& type : statistics_.types) {
        setRow(typeTable_, row++,
               {new QTableWidgetItem(type.heading),
                new QTableWidgetItem(QString::number(type.answered)),
                new QTableWidgetItem(QString::number(type.right)),
                new QTableWidgetItem(percentText(accuracyPercent(type.answered, type.right)))});
    }
    return true;
}

bool StatisticsWindow::fillDayCharts() {
    QWidget* days = nullptr;
    if (statistics_.state == RecordState::Ready) {
        days = new QWidget;
        auto* row = new QHBoxLayout(days);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(
            chartView(accuracyChart(statistics_.days), QStringLiteral("accuracyChart"), days));
        row->addWidget(
            chartView(answeredChart(statistics_.days), QStringLiteral("answeredChart"), days));
    }
    showChart(dayCharts_, days, noRecordText);
    return true;
}

bool StatisticsWindow::fillExamChart() {
    showChart(examChart_,
              statistics_.exams.empty() ? nullptr
                                        : chartView(examChart(statistics_.exams),
                                                    QStringLiteral("examScoreChart"), nullptr),
              noExamText);
    return true;
}

bool StatisticsWindow::fillExams() {
    examTable_->clearContents();
    examTable_->setRowCount(int(statistics_.exams.size()));
    int row = 0;
    // Newest first.
    for (auto exam = statistics_.exams.rbegin(); exam != statistics_.exams.rend(); ++exam) {
        auto* when =
            new QTableWidgetItem(exam->finishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        when->setData(idRole, exam->sittingId);
        std::vector<QTableWidgetItem*> items{when,
                                             new QTableWidgetItem(durationText(exam->durationMs))};
        for (const SectionScore& section : exam->sections)
            items.push_back(new QTableWidgetItem(
                section.questions == 0
                    ? never
                    : QStringLiteral("%1/%2").arg(section.right).arg(section.questions)));
        auto* total = new QTableWidgetItem(QStringLiteral("%1%").arg(exam->scorePercent));
        total->setData(passedRole, exam->scorePercent >= 60);
        items.push_back(total);
        setRow(examTable_, row++, items);
    }
    colourExamScores();
    return true;
}

void StatisticsWindow::colourExamScores() {
    const bool night = widgets::isNight();
    const QColor passed = night ? QColor(0x7c, 0xd6, 0x8f) : QColor(0x1b, 0x7f, 0x3b);
    const QColor failed = night ? QColor(0xff, 0x8a, 0x80) : QColor(0xd0, 0x10, 0x10);
    const int scoreColumn = examTable_->columnCount() - 1;
    for (int row = 0; row < examTable_->rowCount(); ++row)
        if (QTableWidgetItem* score = examTable_->item(row, scoreColumn))
            score->setForeground(score->data(passedRole).toBool() ? passed : failed);
}

void StatisticsWindow::openChapterOfRow(int row) {
    if (const QTableWidgetItem* item = chapterTable_->item(row, 0))
        emit chapterRequested(item->data(idRole).toLongLong());
}

void StatisticsWindow::openExamOfRow(int row) {
    if (const QTableWidgetItem* item = examTable_->item(row, 0))
        showExamReview(item->data(idRole).toLongLong());
}

void StatisticsWindow::showExamReview(qint64 sittingId) {
    QStringList fragments;
    try {
        fragments = examReviewFragments(bank_, sittingId);
    } catch (const store::StoreError& error) {
        fragments = {QStringLiteral("<p>") + error.message().toHtmlEscaped() +
                     QStringLiteral("</p>")};
    }
    bank_.close();
    reviewView_->showPage(programFolder_ + QStringLiteral("ty.html"), fragments,
                          [this, sittingId](bool) { emit examReviewShown(sittingId); });
}

void StatisticsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace record
