#include "import/import_leftovers.h"

#include "import/bank_import.h"
#include "store/bank.h"
#include "store/bank_copy.h"
#include "store/import_record.h"

#include <QDir>
#include <QFile>

namespace importer {

namespace {

const QString unfinishedMark = QStringLiteral(".unfinished-import");
// Relative to the data folder, as the bank names the pictures.
const QString importedPictures = QStringLiteral("pic/imported");

} // namespace

void startPictureFolder(const QString& folderPath) {
    QFile mark(folderPath + QLatin1Char('/') + unfinishedMark);
    if (!QDir().mkpath(folderPath) || !mark.open(QIODevice::WriteOnly))
        throw ImportError(
            QStringLiteral("无法建立图片文件夹“%1”：%2").arg(folderPath, mark.errorString()));
}

void finishPictureFolder(const QString& folderPath) {
    // A mark left behind costs one look at the bank at the next start.
    QFile::remove(folderPath + QLatin1Char('/') + unfinishedMark);
}

void removeUnfinishedImports(const QString& dataFolder) {
    const QDir pictures(dataFolder + importedPictures);
    if (!pictures.exists())
        return;
    const QString bankPath = store::Bank::pathIn(dataFolder);
    QStringList unfinished;
    {
        // An import writes its folder while it holds the bank, so none is
        // under way while the lock is ours; a folder marked now stays so.
        store::BankFile bank(bankPath);
        if (bank.lockExclusively() != store::BankFile::Lock::Taken)
            return;
        for (const QString& name : pictures.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(pictures.filePath(name));
            if (folder.exists(unfinishedMark) ||
                folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot))
                unfinished << name;
        }
    }
    if (unfinished.isEmpty())
        return;
    try {
        store::Bank bank(bankPath);
        for (const QString& name : unfinished) {
            const QString folder = importedPictures + QLatin1Char('/') + name;
            if (store::textsHold(bank, folder + QLatin1Char('/')))
                finishPictureFolder(dataFolder + folder);
            else
                QDir(dataFolder + folder).removeRecursively();
        }
    } catch (const store::StoreError&) {
        // Unreadable texts cannot tell an orphan from a committed import's pictures.
    }
}

} // namespace importer
