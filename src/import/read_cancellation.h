#pragma once

#include <atomic>
#include <stdexcept>

namespace importer {

// A read given up while it was under way.
class ReadCancelled : public std::runtime_error {
public:
    ReadCancelled()
        : std::runtime_error("read cancelled") {}
};

// While it lives, reads on this thread give up at their next check once
// `cancelled` is set, so that a read the user no longer waits for frees its
// memory and processor at once. Scopes do not nest.
class CancellableRead {
public:
    explicit CancellableRead(const std::atomic<bool>* cancelled);
    ~CancellableRead();
    CancellableRead(const CancellableRead&) = delete;
    CancellableRead& operator=(const CancellableRead&) = delete;
};

// Throws ReadCancelled when the read under way on this thread has been given
// up. The readers call it between lines, paragraphs and rows: a check costs
// two loads, so it may stand in their tightest loops.
void stopIfReadCancelled();

} // namespace importer
