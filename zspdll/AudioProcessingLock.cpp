#include "zspdll/AudioProcessingLock.h"

namespace zsp {

void AudioProcessingLock::lock() {
    if (heldByCurrentThread()) {
        ++depth;
        return;
    }
    mutex.lock();
    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth = 1;
}

bool AudioProcessingLock::tryLock() {
    if (heldByCurrentThread()) {
        ++depth;
        return true;
    }
    if (!mutex.try_lock()) return false;
    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth = 1;
    return true;
}

void AudioProcessingLock::unlock() {
    // An unbalanced release from a thread that does not hold the lock is ignored
    // rather than corrupting the holder's count.
    if (!heldByCurrentThread()) return;
    if (--depth > 0) return;
    owner.store(std::thread::id(), std::memory_order_relaxed);
    mutex.unlock();
}

bool AudioProcessingLock::heldByCurrentThread() const {
    return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace zsp
