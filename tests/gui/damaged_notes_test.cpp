#include "main_window_fixture.h"
#include "other_program.h"
#include "page_input.h"
#include "page_support.h"
#include "practice/note_editor.h"
#include "practice/question_notes.h"
#include "store/bank.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using testing_support::chapterContent;
using testing_support::evaluate;
using testing_support::MainWindowTest;
using testing_support::waitUntil;

namespace {

class DamagedNotes : public MainWindowTest {
protected:
    void SetUp() override {
        createWindow(2, 1, chapterContent);
        {
            store::Bank bank(fixture.bankPath());
            practice::saveQuestionNote(bank, 10007, QStringLiteral("旧笔记"));
        }
        testing_support::alterAsAnotherProgram(
            fixture.bankPath(), {QStringLiteral("ALTER TABLE mq_note DROP COLUMN written_at")});
        QSignalSpy shown(window.get(), &app::MainWindow::pageShown);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(shown.wait(20000));
    }

    QString pageText() { return evaluate(window->page(), "document.body.innerText").toString(); }
};

const QString damage = QStringLiteral("笔记已损坏（数据表 mq_note 缺少列 written_at）");

// Notes that cannot be read are named on the page as it opens, and in the
// editor before anything is typed; a note that cannot be saved stays in the
// editor with the reason, and the note stored before stays in the file.
TEST_F(DamagedNotes, AreNamedWhenThePageOpensAndWhatIsTypedStaysInTheEditor) {
    EXPECT_TRUE(pageText().contains(damage)) << pageText().toStdString();

    QString problemOnOpen, problemAfterSave, textAfterSave;
    bool openAfterSave = false;
    prompter.onModal = [&](QDialog& dialog) {
        auto& editor = static_cast<practice::NoteEditor&>(dialog);
        problemOnOpen = editor.problem();
        dialog.show();
        auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("noteText"));
        edit->setFocus();
        for (const QChar c : QStringLiteral("新写的要点"))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        openAfterSave = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        textAfterSave = edit->toPlainText();
        problemAfterSave = editor.problem();
        dialog.reject();
    };
    ASSERT_TRUE(
        testing_support::clickInPage(window->page(), QStringLiteral("input[name=sanyangbj]")));
    ASSERT_TRUE(waitUntil([&] { return prompter.dialogs.contains(QStringLiteral("NoteEditor")); }));

    EXPECT_TRUE(problemOnOpen.contains(damage)) << problemOnOpen.toStdString();
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(textAfterSave, QStringLiteral("新写的要点"));
    EXPECT_TRUE(problemAfterSave.contains(damage)) << problemAfterSave.toStdString();
    EXPECT_EQ(prompter.errors, QStringList());
    testing_support::OtherProgram other(fixture.bankPath());
    EXPECT_EQ(other.run(QStringLiteral("SELECT text FROM mq_note")),
              QVariantList({QStringLiteral("旧笔记")}));
}

} // namespace
