#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace practice {

// The small editor of a question's note: plain text up to maxNoteLength
// characters. 保存 saves the text and closes; when it cannot be saved, the
// editor stays open with the text as typed and says why. 取消 or Esc leaves
// the note as it was.
class NoteEditor : public QDialog {
    Q_OBJECT

public:
    // Saves the text; answers why it could not, or nothing when it could.
    using Save = std::function<QString(const QString& text)>;

    NoteEditor(const QString& note, Save save, QWidget* parent = nullptr);

    QString text() const;
    // Names, above the text, why the note cannot be saved.
    void showProblem(const QString& problem);
    QString problem() const;

    void accept() override;

private:
    void keepWithinLimit();

    Save save_;
    QLabel* problemLabel_ = nullptr;
    QPlainTextEdit* textEdit_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
};

} // namespace practice
