#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace importer {

// The text of a file saved in UTF-8 (with or without a byte-order mark),
// UTF-16 with its mark, or GB18030 (what Chinese Windows writes as "ANSI").
// Empty, with `failed` set, when it is none of them.
QString decodeText(const QByteArray& bytes, bool* failed = nullptr);

// Lines ended by LF, CRLF or a lone CR.
QStringList splitLines(const QString& text);

// Calls `line` with each line of a text file (numbered from 1, its end
// left out), decoded as decodeText would decode it, a piece at a time so that
// the file's text is never held whole. A UTF-16 unit without its pair stays
// in the line as it is. Returns false, having called nothing, when the bytes
// are in none of the encodings. Throws ImportError at a line longer than
// `maxLineChars`.
bool forEachLine(const QByteArray& bytes, qsizetype maxLineChars,
                 const std::function<void(int number, const QString& text)>& line);

} // namespace importer
