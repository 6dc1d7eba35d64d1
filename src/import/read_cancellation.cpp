#include "import/read_cancellation.h"

namespace importer {

namespace {

// The flag of the read on this thread; a flag passed down through every
// reader would change each of their signatures for one check.
thread_local const std::atomic<bool>* readCancelled = nullptr;

} // namespace

CancellableRead::CancellableRead(const std::atomic<bool>* cancelled) {
    readCancelled = cancelled;
}

CancellableRead::~CancellableRead() {
    readCancelled = nullptr;
}

void stopIfReadCancelled() {
    if (readCancelled && readCancelled->load(std::memory_order_relaxed))
        throw ReadCancelled();
}

} // namespace importer
