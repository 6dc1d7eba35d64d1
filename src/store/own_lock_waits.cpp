#include "store/own_lock_waits.h"

#include "store/sqlite_handle.h"

#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace store {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::atomic<int> snapshotsUnderWay{0};
// When a connection of ours last found the file locked, in steady-clock
// ticks; zero before the first time.
std::atomic<Clock::rep> lastWaitTicks{0};

// A connection of ours retries at least this often while it waits, so a wait
// older than this is over.
constexpr milliseconds retryInterval{100};
// How long the file must have been free of our waits before a snapshot that
// stepped aside is taken again: the waiting write commits in the meantime.
constexpr milliseconds quietBeforeRetaking{1000};
constexpr milliseconds waitForAnotherProgram{1000};
// A snapshot of ours at the lowest priority may wait for its turn on a busy
// processor before it notices and steps aside.
constexpr milliseconds waitForOwnSnapshot{5000};

// How long ago a connection of ours last found the file locked.
Clock::duration sinceLastWait() {
    const Clock::rep ticks = lastWaitTicks.load();
    if (ticks == 0)
        return Clock::duration::max();
    return Clock::now() - Clock::time_point(Clock::duration(ticks));
}

void noteWait() {
    // Never zero, which stands for "never".
    lastWaitTicks = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
}

// The database's own schedule of waits, then every tenth of a second.
milliseconds delayBefore(int attempt) {
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int known = int(std::size(delays));
    return milliseconds(attempt < known ? delays[attempt] : retryInterval.count());
}

milliseconds waitedBefore(int attempt) {
    milliseconds total{0};
    for (int i = 0; i < attempt; ++i)
        total += delayBefore(i);
    return total;
}

// Called by the database each time the connection finds the file locked;
// zero gives up with "busy".
int waitForLock(void*, int attempt) {
    noteWait();
    const milliseconds limit =
        snapshotsUnderWay.load() > 0 ? waitForOwnSnapshot : waitForAnotherProgram;
    if (waitedBefore(attempt) >= limit)
        return 0;
    std::this_thread::sleep_for(delayBefore(attempt));
    noteWait();
    return 1;
}

} // namespace

void waitForLocksAsOurOwn(const QSqlDatabase& db) {
    if (sqlite3* connection = sqliteHandleOf(db.driver()))
        sqlite3_busy_handler(connection, waitForLock, nullptr);
}

SnapshotThatStepsAside::SnapshotThatStepsAside() {
    ++snapshotsUnderWay;
}

SnapshotThatStepsAside::~SnapshotThatStepsAside() {
    --snapshotsUnderWay;
}

bool SnapshotThatStepsAside::asked() {
    return sinceLastWait() < 2 * retryInterval;
}

void SnapshotThatStepsAside::waitUntilOthersAreDone(const std::atomic<bool>* stop) {
    while (!(stop && *stop)) {
        const Clock::duration quiet = sinceLastWait();
        if (quiet >= quietBeforeRetaking)
            return;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(quietBeforeRetaking - quiet, retryInterval));
    }
}

} // namespace store
