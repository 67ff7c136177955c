#include "audioprocess/PReadingDocuments.h"

#include <atomic>

namespace {

// Set by the cleanup's scan thread, read by processes being read on that thread
// or, in principle, any other.
std::atomic<bool> readingDocumentsSwitch { false };

}  // namespace

void setReadingDocuments(bool on) {
    readingDocumentsSwitch.store(on, std::memory_order_release);
}

bool isReadingDocuments() {
    return readingDocumentsSwitch.load(std::memory_order_acquire);
}
