#include "practice/question_notes.h"

#include "base/text_fold.h"
#include "practice/page_fragments.h"
#include "store/note_statements.h"
#include "store/search_statements.h"

namespace practice {

QString questionNote(store::Bank& bank, qint64 questionId) {
    return store::notesOfQuestions(bank, {questionId}).value(questionId);
}

QString notesProblem(store::Bank& bank) {
    const store::OwnTablesStatus status = store::ownTablesStatus(bank, store::noteTables());
    if (status.state == store::OwnTablesState::Newer ||
        status.state == store::OwnTablesState::Damaged)
        return status.message;
    return {};
}

QStringList notesProblemFragments(store::Bank& bank) {
    const QString problem = notesProblem(bank);
    if (problem.isEmpty())
        return {};
    return {QStringLiteral("<p class=\"mqnotice\">") + problem.toHtmlEscaped() +
            QStringLiteral("</p>")};
}

QString questionNoteHtml(store::Bank& bank, qint64 questionId) {
    const QString note = questionNote(bank, questionId);
    return note.isEmpty() ? QString() : noteHtml(note);
}

void saveQuestionNote(store::Bank& bank, qint64 questionId, const QString& text) {
    QString note = text.left(maxNoteLength);
    if (note.trimmed().isEmpty())
        note.clear();
    bank.inTransaction([&] {
        store::writeNote(bank, questionId, note);
        store::updateSearchedNote(bank, questionId, base::foldedText(note));
    });
}

} // namespace practice
