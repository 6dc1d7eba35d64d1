#pragma once

#include "store/bank.h"

#include <QString>
#include <QStringList>

// The candidate's note on a question, as pages and the note editor use it.
namespace practice {

// The longest note, in characters.
constexpr int maxNoteLength = 2000;

// The question's note; empty when it has none or the notes cannot be read.
QString questionNote(store::Bank& bank, qint64 questionId);
// The question's note as HTML text (escaped, line breaks kept), for pages
// that show it under the question; empty when it has none.
QString questionNoteHtml(store::Bank& bank, qint64 questionId);
// Why the notes can be neither shown nor saved (their tables are damaged or
// of a later program), in words for the user; empty when they can.
QString notesProblem(store::Bank& bank);
// The fragment that names that problem at the head of a page showing
// questions; none while the notes are usable.
QStringList notesProblemFragments(store::Bank& bank);
// Stores the note, cut to maxNoteLength; an empty or blank note removes it.
// The search index learns it in the same transaction. Throws StoreError
// (OwnTablesUnusable when the notes tables cannot be used).
void saveQuestionNote(store::Bank& bank, qint64 questionId, const QString& text);

} // namespace practice
