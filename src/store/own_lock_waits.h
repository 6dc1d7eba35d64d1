#pragma once

#include <QSqlDatabase>
#include <atomic>

namespace store {

// Connections of this program that find the bank file locked wait for it,
// and a snapshot of ours that holds it (the automatic backup, which reads the
// whole file at the lowest priority) steps aside for them: it ends, and is
// taken again once they are done. Without this, grading a chapter while the
// day's backup reads a large bank failed as if another program held the file.

// Makes the connection wait for a lock as above: up to a second when the
// holder may be another program, longer while a snapshot of ours is under
// way, which steps aside as soon as it can.
void waitForLocksAsOurOwn(const QSqlDatabase& db);

// For as long as it lives, a snapshot under way that steps aside.
class SnapshotThatStepsAside {
public:
    SnapshotThatStepsAside();
    ~SnapshotThatStepsAside();
    SnapshotThatStepsAside(const SnapshotThatStepsAside&) = delete;
    SnapshotThatStepsAside& operator=(const SnapshotThatStepsAside&) = delete;

    // Whether a connection of ours waits for the file now.
    static bool asked();
    // Returns once no connection of ours has waited for the file for a
    // while, or `stop` is set.
    static void waitUntilOthersAreDone(const std::atomic<bool>* stop);
};

} // namespace store
