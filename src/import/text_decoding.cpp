#include "import/text_decoding.h"

#include "import/bank_import.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace importer {

QString decodeText(const QByteArray& bytes, bool* failed) {
    if (failed)
        *failed = false;
    const auto decoded = [&](QStringDecoder decoder,
                             QByteArrayView view) -> std::optional<QString> {
        QString text = decoder.decode(view);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    };
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        const auto encoding =
            bytes.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        if (auto text = decoded(QStringDecoder(encoding), QByteArrayView(bytes).sliced(2)))
            return *text;
    } else {
        const QByteArrayView view = bytes.startsWith("\xef\xbb\xbf")
                                        ? QByteArrayView(bytes).sliced(3)
                                        : QByteArrayView(bytes);
        if (auto text = decoded(QStringDecoder(QStringDecoder::Utf8), view))
            return *text;
        if (auto text = decoded(QStringDecoder("GB18030"), view))
            return *text;
    }
    if (failed)
        *failed = true;
    return {};
}

QStringList splitLines(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

namespace {

constexpr qsizetype pieceBytes = 1024 * 1024;

// Whether `bytes` decode without error.
bool decodes(QStringDecoder decoder, QByteArrayView bytes) {
    for (qsizetype at = 0; at < bytes.size() && !decoder.hasError(); at += pieceBytes)
        // The decoding happens when the result becomes a string.
        const QString piece =
            decoder.decode(bytes.sliced(at, std::min(pieceBytes, bytes.size() - at)));
    return !decoder.hasError();
}

// UTF-16 decoded unit by unit, an unpaired surrogate kept as it is for the
// line to be named; an odd last byte stands as a replacement character.
QString utf16Piece(QByteArrayView bytes, bool bigEndian) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto high = uchar(bytes[bigEndian ? i : i + 1]);
        const auto low = uchar(bytes[bigEndian ? i + 1 : i]);
        text[i / 2] = QChar(char16_t(high << 8 | low));
    }
    if (bytes.size() % 2)
        text += QChar::ReplacementCharacter;
    return text;
}

} // namespace

bool forEachLine(const QByteArray& bytes, qsizetype maxLineChars,
                 const std::function<void(int number, const QString& text)>& line) {
    QByteArrayView view(bytes);
    std::optional<QStringDecoder> decoder;
    bool utf16 = false, bigEndian = false;
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        utf16 = true;
        bigEndian = bytes.startsWith("\xfe\xff");
        view = view.sliced(2);
    } else {
        if (bytes.startsWith("\xef\xbb\xbf"))
            view = view.sliced(3);
        if (decodes(QStringDecoder(QStringDecoder::Utf8), view))
            decoder.emplace(QStringDecoder::Utf8);
        else if (decodes(QStringDecoder("GB18030"), view))
            decoder.emplace("GB18030");
        else
            return false;
    }
    int number = 0;
    QString pending; // the start of a line whose end is in a later piece
    const auto takeLines = [&](const QString& piece, bool last) {
        pending += piece;
        qsizetype start = 0;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const QChar c = pending[i];
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            // A CR at a piece's end may be the first half of a CRLF.
            if (c == QLatin1Char('\r') && i + 1 == pending.size() && !last)
                break;
            line(++number, pending.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < pending.size() &&
                pending[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        pending.remove(0, start);
        if (pending.size() > maxLineChars)
            throw ImportError(QStringLiteral("第 %1 行过长（超过 %2 字），不像是题库文件，未读取。")
                                  .arg(number + 1)
                                  .arg(maxLineChars));
        if (last && !pending.isEmpty())
            line(++number, pending);
    };
    // Pieces of UTF-16 split between the units of a pair: both halves stay.
    for (qsizetype at = 0; at < view.size(); at += pieceBytes) {
        const QByteArrayView piece = view.sliced(at, std::min(pieceBytes, view.size() - at));
        takeLines(utf16 ? utf16Piece(piece, bigEndian) : decoder->decode(piece), false);
    }
    takeLines(QString(), true);
    return true;
}

} // namespace importer
