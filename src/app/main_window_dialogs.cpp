// The main window's dialogs, each made the first time it is asked for, so
// that the window comes on screen without waiting for any of them.

#include "app/main_window.h"
#include "app/startup_texts.h"
#include "collections/wrong_question_manager.h"
#include "exam/exam_entry.h"
#include "import/import_dialog.h"
#include "services/backup_dialog.h"
#include "services/feedback_dialog.h"
#include "services/restore_dialog.h"

namespace app {

services::FeedbackDialog* MainWindow::feedbackDialog() {
    if (!feedbackDialog_)
        feedbackDialog_ = new services::FeedbackDialog(programFolder_, subjectNameText,
                                                       settings_.feedback, prompter_, this);
    return feedbackDialog_;
}

collections::WrongQuestionManager* MainWindow::wrongQuestionManager() {
    if (!wrongQuestionManager_)
        wrongQuestionManager_ = new collections::WrongQuestionManager(dataFolder_, prompter_, this);
    return wrongQuestionManager_;
}

exam::ExamEntry* MainWindow::examEntry() {
    if (!examEntry_)
        examEntry_ = new exam::ExamEntry(programFolder_, dataFolder_, prompter_, desktop_, this);
    return examEntry_;
}

services::BackupDialog* MainWindow::backupDialog() {
    if (!backupDialog_)
        backupDialog_ = new services::BackupDialog(programFolder_, dataFolder_, prompter_, this);
    return backupDialog_;
}

services::RestoreDialog* MainWindow::restoreDialog() {
    if (!restoreDialog_) {
        restoreDialog_ = new services::RestoreDialog(programFolder_, dataFolder_, prompter_, this);
        connect(restoreDialog_, &services::RestoreDialog::restored, this,
                &MainWindow::showRestoredBank);
    }
    return restoreDialog_;
}

importer::ImportDialog* MainWindow::importDialog() {
    if (!importDialog_) {
        importDialog_ = new importer::ImportDialog(dataFolder_, prompter_, this);
        connect(importDialog_, &importer::ImportDialog::imported, this,
                &MainWindow::showImportedChapter);
    }
    return importDialog_;
}

} // namespace app
