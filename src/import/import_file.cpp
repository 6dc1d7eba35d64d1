#include "import/import_file.h"

#include "import/bank_import.h"
#include "import/docx_reader.h"
#include "import/read_cancellation.h"
#include "import/sheet_reader.h"
#include "import/text_decoding.h"
#include "import/text_layout_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace importer {

namespace {

// Larger text files are no question bank; reading them whole would only fill memory.
constexpr qint64 maxFileBytes = 256 * 1024 * 1024;

// No line of a question bank comes near it; a file that is one long line is no bank.
constexpr qsizetype maxLineChars = 1024 * 1024;

// What a line holds that no text editor shows, named rather than dropped.
void checkCharacters(TextLayout& layout, int number, const QString& text) {
    bool nul = false, unpaired = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            nul = true;
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            unpaired = true;
    }
    if (nul)
        layout.problem(number,
                       QStringLiteral("这一行含有空字符（NUL），文件可能已损坏或不是文本文件；"
                                      "请检查这一行的内容。"));
    if (unpaired)
        layout.problem(number, QStringLiteral("这一行含有无法识别的字符（不成对的 UTF-16 代理项），"
                                              "文件可能已损坏；请检查这一行的内容。"));
}

ImportedDocument readPlainText(const QByteArray& bytes) {
    TextLayout layout(PlaceKind::Line);
    const bool decoded = forEachLine(bytes, maxLineChars, [&](int number, const QString& text) {
        stopIfReadCancelled();
        checkCharacters(layout, number, text);
        layout.read({number, text, {}, {}, {}});
    });
    if (!decoded)
        throw ImportError(
            QStringLiteral("无法识别文件的编码：请以 UTF-8 或 GB18030（ANSI）保存。"));
    return layout.finish();
}

ImportedDocument readFileWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("无法打开“%1”：%2").arg(path, file.errorString()));
    if (file.size() > maxFileBytes)
        throw ImportError(QStringLiteral("文件“%1”太大（%2 MB），不是题库文件。")
                              .arg(path)
                              .arg(file.size() / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    ImportedDocument document =
        readImportBytes(bytes, QFileInfo(path).suffix().toLower(), QFileInfo(path).fileName(),
                        QFileInfo(path).absolutePath());
    document.fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return document;
}

} // namespace

QString importFileFilter() {
    return QStringLiteral("题库文件 (*.docx *.txt *.xlsx *.csv)");
}

ImportedDocument readImportBytes(const QByteArray& bytes, const QString& suffix,
                                 const QString& shownName, const QString& folder) {
    if (suffix == QStringLiteral("txt"))
        return readPlainText(bytes);
    if (suffix == QStringLiteral("docx"))
        return readDocx(bytes, shownName);
    if (suffix == QStringLiteral("xlsx"))
        return readSheetRows(xlsxRows(bytes, shownName), folder);
    if (suffix == QStringLiteral("csv"))
        return readSheetRows(csvRows(bytes), folder);
    throw ImportError(
        QStringLiteral(
            "不能导入“.%1”文件：请选择 Word 文档（.docx）、文本文件（.txt）或表格（.xlsx、.csv）。")
            .arg(suffix));
}

ImportedDocument readImportFile(const QString& path, const std::atomic<bool>* cancelled) {
    const CancellableRead read(cancelled);
    // Memory a file asks for beyond what the machine has refuses the file;
    // the program goes on.
    try {
        return readFileWhole(path);
    } catch (const std::bad_alloc&) {
        throw ImportError(QStringLiteral("读取“%1”所需的内存超出了可用内存，未读取；"
                                         "请关闭其他程序后再试，或把文件分成几个较小的文件导入。")
                              .arg(QFileInfo(path).fileName()));
    }
}

} // namespace importer
