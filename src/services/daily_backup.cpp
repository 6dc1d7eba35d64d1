#include "services/daily_backup.h"

#include "import/import_leftovers.h"
#include "services/automatic_backups.h"
#include "services/bank_backup.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace services {

namespace {

// How long quitting waits for the work: stopping a snapshot takes moments,
// so only a disk that hangs makes the program leave without it.
constexpr std::chrono::seconds stopWait{2};

// The calling thread gives way to all other work, the window's thread first:
// on a machine with few cores a backup of a large bank at full priority
// slowed the window coming up several times over. Its processor time at the
// lowest priority, its disk access at the lowest of the normal class (not
// the idle class, so that a busy disk still lets the backup finish).
void giveWayToOtherWork() {
    const auto thread = id_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, 19);
    constexpr int ioPriorityOfThread = 1, bestEffortClass = 2, classShift = 13, lowest = 7;
    syscall(SYS_ioprio_set, ioPriorityOfThread, 0, (bestEffortClass << classShift) | lowest);
}

} // namespace

// Shared with the thread, which may outlive the object when the disk hangs.
struct DailyBackup::Work {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    DailyBackup* owner = nullptr; // guarded by mutex; null once the owner is gone
    std::thread thread;
};

DailyBackup::DailyBackup(const QString& dataFolder, const QDateTime& now, QObject* parent)
    : QObject(parent)
    , work_(std::make_shared<Work>()) {
    work_->owner = this;
    QTimer::singleShot(0, this, [this, dataFolder, now] {
        work_->thread = std::thread([work = work_, dataFolder, now] {
            // Clearing leftovers takes the file for a moment, which at the
            // lowest priority could turn into seconds of waiting for every
            // other connection.
            removeUnfinishedCopies(dataFolder);
            importer::removeUnfinishedImports(dataFolder);
            giveWayToOtherWork();
            backUpOncePerDay(dataFolder, now, &work->stop);
            const std::lock_guard lock(work->mutex);
            work->done = true;
            work->ended.notify_all();
            if (work->owner)
                QMetaObject::invokeMethod(
                    work->owner, [owner = work->owner] { emit owner->finished(); },
                    Qt::QueuedConnection);
        });
    });
}

DailyBackup::~DailyBackup() {
    work_->stop = true;
    bool done = false;
    {
        std::unique_lock lock(work_->mutex);
        work_->owner = nullptr;
        if (work_->thread.joinable())
            done = work_->ended.wait_for(lock, stopWait, [this] { return work_->done; });
    }
    if (!work_->thread.joinable())
        return;
    if (done)
        work_->thread.join();
    else
        work_->thread.detach();
}

} // namespace services
