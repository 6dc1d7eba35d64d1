// Night mode: the pages' night colours, readable, the windows' dark palette,
// remembered, and every page of the program following it.

#include "app/application_setup.h"
#include "app/night_mode.h"
#include "collections/wrong_question_manager.h"
#include "contrast_support.h"
#include "exam/candidate_screen.h"
#include "exam/exam_login_screen.h"
#include "exam/exam_settings_dialog.h"
#include "import/import_dialog.h"
#include "main_window_fixture.h"
#include "page_support.h"
#include "practice/note_editor.h"
#include "practice/page_fragments.h"
#include "record/statistics_window.h"
#include "record_history.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

using testing_support::scriptResult;
using testing_support::waitUntil;

namespace {

// The editors here are only looked at, never saved.
QString savedNowhere(const QString&) {
    return {};
}

// The contrast of each text of the page against what it stands on (WCAG's
// ratio), as "what: ratio".
const char* contrastScript = R"((function () {
  function rgb(text) {
    var m = text.match(/[\d.]+/g).map(Number);
    return m.length > 3 && m[3] === 0 ? null : m.slice(0, 3);
  }
  function luminance(c) {
    var l = c.map(function (v) { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  }
  function ratio(a, b) {
    var x = luminance(a), y = luminance(b);
    return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  }
  function back(e) {
    for (; e; e = e.parentElement) {
      var c = rgb(getComputedStyle(e).backgroundColor);
      if (c) return c;
    }
    return [255, 255, 255];
  }
  function variable(name) {
    var probe = document.createElement('i');
    probe.style.color = 'var(' + name + ')';
    document.body.appendChild(probe);
    var c = rgb(getComputedStyle(probe).color);
    probe.remove();
    return c;
  }
  var out = [];
  function check(what, e) {
    if (e) out.push(what + ': ' + ratio(rgb(getComputedStyle(e).color), back(e)).toFixed(2));
  }
  check('text', document.body);
  check('heading', document.querySelector('b'));
  check('wrong number', document.getElementById('fan10007'));
  check('answer', document.querySelector('.Answer'));
  check('drop-down', document.querySelector('select'));
  var button = document.querySelector('input[name=sanyangxsda]');
  var ink = rgb(getComputedStyle(button).color);
  out.push('button top: ' + ratio(ink, variable('--button-top')).toFixed(2));
  out.push('button foot: ' + ratio(ink, variable('--button-foot')).toFixed(2));
  out.push('favourite: ' + ratio(variable('--favourite'), variable('--button-foot')).toFixed(2));
  out.push('table head: ' + ratio(variable('--table-head-text'), variable('--table-head')).toFixed(2));
  out.push('table: ' + ratio(variable('--text'), variable('--table-back')).toFixed(2));
  return out.join('\n');
})())";

// Every text of the page, options, buttons and drop-downs included, whose
// colour stands less than 4.5:1 from what it stands on (the backgrounds of
// its ancestors laid over each other), as "what: ratio" lines.
const char* lowContrastScript = R"((function () {
  function rgba(text) {
    var m = text.match(/[\d.]+/g).map(Number);
    return m.length > 3 ? m : m.concat([1]);
  }
  function over(top, below) {
    return [0, 1, 2].map(function (i) { return top[i] * top[3] + below[i] * (1 - top[3]); });
  }
  function luminance(c) {
    var l = c.map(function (v) { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  }
  function ratio(a, b) {
    var x = luminance(a), y = luminance(b);
    return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  }
  function ground(e) {
    var chain = [];
    for (; e; e = e.parentElement) chain.unshift(e);
    return chain.reduce(function (c, x) { return over(rgba(getComputedStyle(x).backgroundColor), c); },
                        [255, 255, 255]);
  }
  function shown(e) {
    for (; e; e = e.parentElement)
      if (getComputedStyle(e).display == 'none') return false;
    return true;
  }
  function ownText(e) {
    if (e.matches('input[type=button], input[type=submit], select')) return true;
    return Array.prototype.some.call(e.childNodes, function (n) {
      return n.nodeType == 3 && n.textContent.trim() != '';
    });
  }
  var low = [];
  Array.prototype.forEach.call(document.body.querySelectorAll('*'), function (e) {
    if (!shown(e) || !ownText(e)) return;
    var back = ground(e), r = ratio(over(rgba(getComputedStyle(e).color), back), back);
    if (r < 4.5)
      low.push(e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
               (e.className ? '.' + String(e.className).replace(/ /g, '.') : '') + ': ' + r.toFixed(2));
  });
  return low.join('\n');
})())";

// A page of every kind of block the program shows: a chapter with its
// answers, a note with words a search found, the marks of instant judging,
// a search's header, a score table.
QStringList everyKindOfBlock() {
    return {
        QStringLiteral("<div class=\"mqsearch\" id=\"searchHeader\">搜索“用药”：找到 2 道题</div>"),
        QStringLiteral("<b>A1型题</b><br>"),
        QStringLiteral("<span id=\"fan1\" style=\"color: red\">1.</span> 题干<mark>用药</mark>"),
        QStringLiteral("<input type=\"radio\" name=\"1\" id=\"1A\">A．甲"
                       "<span class=\"mq-mark mq-right\">✔</span>"
                       "<input type=\"radio\" name=\"1\" id=\"1B\">B．乙"
                       "<span class=\"mq-mark mq-wrong\">✘</span>"),
        QStringLiteral("<span id=\"fan2\" class=\"mq-right\">2.</span> 题干 "
                       "<span id=\"fan3\" class=\"mq-wrong\">3.</span> 题干"),
        QStringLiteral("<select id=\"a2\" class=\"mq-right\"><option>A</option></select>"
                       "<select id=\"a3\" class=\"mq-wrong\"><option>B</option></select>"),
        QStringLiteral("<input type=\"button\" class=\"mq-confirm\" value=\"确认\">"),
        QStringLiteral("<div align=\"right\"><input type=\"button\" name=\"sanyangxsda\" "
                       "value=\"显示答案\"><input type=\"button\" name=\"sanyangscbt\" "
                       "value=\"取消收藏\"></div>"),
        QStringLiteral(
            "<div class=\"Answer\" id=\"ansnote1\">答案：A<br>解析：<mark>用药</mark></div>"),
        practice::noteBlockHtml(QStringLiteral("用药要点：<先看剂量>")),
        QStringLiteral("<p align=\"center\" class=\"TestResultTitle\">本 次 测 试 结 果</p>"),
        QStringLiteral(
            "<table class=\"table1\"><tr class=\"table3\"><td>题型</td><td>题数</td></tr>"
            "<tr class=\"table4\"><td>正确</td><td>率</td></tr>"
            "<tr><td>合  计</td><td>50%</td></tr></table>"),
    };
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class NightMode : public testing_support::MainWindowTest {
protected:
    void SetUp() override {
        createWindow(2, 1, testing_support::chapterContent);
        QSignalSpy shown(window.get(), &app::MainWindow::pageShown);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(shown.wait(20000));
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    }
    void TearDown() override { app::applyNightMode(false); }

    // The colour a widget shows just inside its bottom-left corner, where
    // no text is drawn.
    static QColor groundOf(QWidget* widget) {
        return widget->grab().toImage().pixelColor(4, widget->height() - 4);
    }

    static QColor averageOf(QWidget* widget) {
        return widget->grab()
            .toImage()
            .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .pixelColor(0, 0);
    }

    bool pageIsNight() {
        return scriptResult(window->page(), "document.documentElement.classList.contains('night')")
            .value_or(false)
            .toBool();
    }
};

TEST_F(NightMode, TheToggleDarkensPagesAndWindowsWithReadableTexts) {
    const QColor dayWindow = QApplication::palette().color(QPalette::Window);
    window->setNightMode(true);
    EXPECT_TRUE(waitUntil([&] { return pageIsNight(); }));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 60);

    // The answers shown and a wrong number, as after grading.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    window->page()->setColor({"fan10007"}, "red");
    const QString ratios =
        scriptResult(window->page(), QString::fromLatin1(contrastScript)).value_or("").toString();
    ASSERT_EQ(ratios.count('\n'), 9) << ratios.toStdString();
    for (const QString& line : ratios.split('\n'))
        EXPECT_GE(line.section(": ", 1).toDouble(), 4.5) << line.toStdString();

    window->setNightMode(false);
    EXPECT_TRUE(waitUntil([&] { return !pageIsNight(); }));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), dayWindow);
}

// Every block of every page reads by day and at night: texts, the search's
// header, notes and the words found in them, the marks of instant judging.
TEST_F(NightMode, EveryTextOfEveryKindOfPageReadsByDayAndAtNight) {
    web::HtmlView page;
    page.resize(900, 700);
    page.show();
    bool done = false;
    page.showPage(fixture.programFolder() + "ty.html", everyKindOfBlock(),
                  [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    for (const bool night : {false, true}) {
        window->setNightMode(night);
        ASSERT_TRUE(waitUntil([&] {
            return scriptResult(&page, "document.documentElement.classList.contains('night')")
                       .value_or(!night)
                       .toBool() == night;
        }));
        for (web::HtmlView* view : {&page, window->page()}) {
            const QString low =
                scriptResult(view, QString::fromLatin1(lowContrastScript)).value_or("?").toString();
            EXPECT_EQ(low, QString()) << (night ? "at night: " : "by day: ") << low.toStdString();
        }
    }
}

// Every window's own texts stand 4.5:1 from their ground and every check box
// and radio button's box 3:1, as drawn, by day and at night.
TEST_F(NightMode, EveryWindowsTextsAndCheckBoxesStandOutByDayAndAtNight) {
    // The application as the program sets it up.
    app::configureApplication();
    {
        store::Bank bank(fixture.bankPath());
        testing_support::insertSitting(bank, {"chapter",
                                              QDateTime::currentDateTime(),
                                              1000,
                                              101,
                                              "第1章",
                                              {{10007, 101, "1", "A", "A", true, {}}},
                                              {}});
    }
    QTest::mouseClick(child("xxtj"), Qt::LeftButton);
    ASSERT_NE(window->statisticsWindow(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->statisticsWindow()->isFilled(); }));
    auto note =
        std::make_unique<practice::NoteEditor>(QStringLiteral("要点"), savedNowhere, window.get());
    auto settings =
        std::make_unique<exam::ExamSettingsDialog>(fixture.programFolder(), prompter, window.get());
    auto login = std::make_unique<exam::ExamLoginScreen>(fixture.programFolder(),
                                                         std::function<void()>(), window.get());
    auto candidate =
        std::make_unique<exam::CandidateScreen>(fixture.programFolder(), fixture.programFolder(),
                                                prompter, std::function<void(int)>(), window.get());
    const QList<QWidget*> windows = {window.get(),
                                     window->importDialog(),
                                     window->wrongQuestionManager(),
                                     window->statisticsWindow(),
                                     note.get(),
                                     settings.get(),
                                     login.get(),
                                     candidate.get()};
    for (QWidget* shown : windows)
        shown->show();
    QCoreApplication::processEvents();

    for (const bool night : {false, true}) {
        window->setNightMode(night);
        QCoreApplication::processEvents();
        for (QWidget* shown : windows) {
            int checked = 0;
            const QImage shot = shown->grab().toImage();
            const qreal scale = shot.devicePixelRatio();
            // The part of the window's picture a widget covers.
            const auto partOf = [&](QWidget* widget, QRect local) {
                const QRect place(widget->mapTo(shown, local.topLeft()), local.size());
                return shot.copy(QRect((QPointF(place.topLeft()) * scale).toPoint(),
                                       (QSizeF(place.size()) * scale).toSize()));
            };
            for (QWidget* widget : shown->findChildren<QWidget*>()) {
                // A control that cannot be used need not stand out.
                if (widget->window() != shown || !widget->isVisibleTo(shown) ||
                    !widget->isEnabled() || widget->size().isEmpty() ||
                    qobject_cast<widgets::PictureButton*>(widget))
                    continue;
                const auto* label = qobject_cast<QLabel*>(widget);
                const auto* button = qobject_cast<QAbstractButton*>(widget);
                const auto* field = qobject_cast<QLineEdit*>(widget);
                const bool hasText =
                    (label && label->pixmap().isNull() && !label->text().trimmed().isEmpty()) ||
                    (button && !button->text().isEmpty()) || (field && !field->text().isEmpty());
                const QString what =
                    QStringLiteral("%1 %2 in %3 %4")
                        .arg(QString::fromLatin1(widget->metaObject()->className()),
                             widget->objectName(), shown->objectName(),
                             night ? QStringLiteral("at night") : QStringLiteral("by day"));
                if (hasText) {
                    const QImage part = partOf(widget, widget->rect());
                    EXPECT_GE(testing_support::inkContrast(part), 4.5) << what.toStdString();
                    ++checked;
                }
                if (qobject_cast<const QCheckBox*>(widget) ||
                    qobject_cast<const QRadioButton*>(widget)) {
                    QStyleOptionButton option;
                    option.initFrom(widget);
                    const QRect box = widget->style()->subElementRect(
                        qobject_cast<const QRadioButton*>(widget) ? QStyle::SE_RadioButtonIndicator
                                                                  : QStyle::SE_CheckBoxIndicator,
                        &option, widget);
                    EXPECT_GE(testing_support::outlineContrast(partOf(widget, widget->rect()), box,
                                                               scale),
                              3.0)
                        << "the box of " << what.toStdString();
                }
            }
            EXPECT_GT(checked, 0) << shown->objectName().toStdString();
        }
    }
    for (QWidget* shown : windows)
        if (shown != window.get())
            shown->hide();
}

// The note under a question and the note's editor follow night mode.
TEST_F(NightMode, NotesAndTheirEditorTurnDark) {
    window->setNightMode(true);
    ASSERT_TRUE(waitUntil([&] { return pageIsNight(); }));
    practice::NoteEditor editor(QStringLiteral("要点"), savedNowhere, window.get());
    editor.show();
    QCoreApplication::processEvents();
    EXPECT_LT(averageOf(&editor).lightness(), 100);
    auto* text = editor.findChild<QWidget*>(QStringLiteral("noteText"));
    ASSERT_NE(text, nullptr);
    EXPECT_LT(averageOf(text).lightness(), 100);
}

// Ctrl+Shift+N wherever the focus is in the window, or the status bar's box,
// turns it; the tree and the status bar darken with the pages.
TEST_F(NightMode, KeysAndTheVisibleBoxTurnItAndTheTreeAndStatusBarFollow) {
    auto* box = child<QCheckBox>("nightMode");
    EXPECT_EQ(box->text(), "夜间模式");
    EXPECT_EQ(box->toolTip(), "夜间模式（Ctrl+Shift+N）");
    EXPECT_FALSE(box->isChecked());
    const QColor dayTree = groundOf(tree());
    EXPECT_GT(dayTree.lightness(), 200);

    tree()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N,
                    Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(window->nightMode());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(waitUntil([&] { return pageIsNight(); }));
    EXPECT_LT(groundOf(tree()).lightness(), 60);
    EXPECT_LT(groundOf(child<QStatusBar>("StatusBar1")).lightness(), 60);
    // A dialog made by day, under the main window's style sheet, follows too.
    auto* dialogButton = window->importDialog()->findChild<QPushButton*>();
    ASSERT_NE(dialogButton, nullptr);
    EXPECT_LT(averageOf(dialogButton).lightness(), 100);

    // From inside the page the keys turn it back.
    window->page()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(
        waitUntil([&] { return window->page()->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->nightMode());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(groundOf(tree()), dayTree);

    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(window->nightMode());
    EXPECT_TRUE(waitUntil([&] { return pageIsNight(); }));
}

TEST_F(NightMode, IsRememberedAndEveryPageFollowsIt) {
    window->setNightMode(true);
    prompter.confirmAnswer = true;
    window->close();
    app::applyNightMode(false);
    window = std::make_unique<app::MainWindow>(
        app::Folders{fixture.programFolder(), fixture.programFolder()}, prompter, desktop);
    QSignalSpy shown(window.get(), &app::MainWindow::pageShown);
    window->show();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_TRUE(window->nightMode());
    EXPECT_TRUE(pageIsNight());

    // A page of another window, made later (the exam's, say).
    web::HtmlView other;
    bool done = false;
    other.showPage(fixture.programFolder() + "ty.html", {"<p>题</p>"}, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(
        scriptResult(&other, "document.documentElement.classList.contains('night')")->toBool());
}

// The statistics window's heading, message and empty-chart texts keep
// colours of their own: by day and at night they read on the window. The
// charts turn with the window.
TEST_F(NightMode, TheStatisticsWindowsOwnColouredTextsReadByDayAndAtNightAndItsChartsTurn) {
    {
        store::Bank bank(fixture.bankPath());
        testing_support::insertSitting(bank, {"chapter",
                                              QDateTime::currentDateTime(),
                                              1000,
                                              101,
                                              "第1章",
                                              {{10007, 101, "1", "A", "A", true, {}}},
                                              {}});
        for (const int score : {100, 0})
            testing_support::insertSitting(bank, {"exam",
                                                  QDateTime::currentDateTime(),
                                                  1000,
                                                  {},
                                                  "模拟考试",
                                                  {{10007, 101, "a1", "A", "A", score > 0, "1"}},
                                                  score});
    }
    QTest::mouseClick(child("xxtj"), Qt::LeftButton);
    record::StatisticsWindow* statistics = window->statisticsWindow();
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
    for (const bool night : {false, true}) {
        window->setNightMode(night);
        const QColor ground = QApplication::palette().color(QPalette::Window);
        // The charts of the day are gone, those of the night made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* chart = statistics->findChild<QWidget*>(QStringLiteral("accuracyChart"));
        ASSERT_NE(chart, nullptr);
        if (night)
            EXPECT_LT(averageOf(chart).lightness(), 100);
        else
            EXPECT_GT(averageOf(chart).lightness(), 200);
        for (const char* name : {"summaryLabel", "messageLabel", "dayChartsEmpty"}) {
            auto* label = statistics->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            label->ensurePolished();
            EXPECT_GE(contrast(label->palette().color(QPalette::WindowText), ground), 4.5)
                << name << (night ? " at night" : " by day");
        }
        // The exams' scores, passed in green and failed in red, on either row colour.
        auto* exams = statistics->findChild<QTableWidget*>(QStringLiteral("examTable"));
        ASSERT_EQ(exams->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const QColor score = exams->item(row, exams->columnCount() - 1)->foreground().color();
            for (const auto role : {QPalette::Base, QPalette::AlternateBase})
                EXPECT_GE(contrast(score, exams->palette().color(role)), 4.5)
                    << "row " << row << (night ? " at night" : " by day");
        }
    }
}

} // namespace
