#pragma once

// The lock that keeps blocks from being processed: taken and released in nested pairs
// per thread by the program, and only tried by the audio thread, which renders
// silence and calls no hook while another thread holds it.

#include <atomic>
#include <mutex>
#include <thread>

namespace zsp {

class AudioProcessingLock {
public:
    void lock();
    void unlock();
    // Never waits; true when the calling thread holds the lock afterwards.
    bool tryLock();
    bool heldByCurrentThread() const;

private:
    std::mutex mutex;
    std::atomic<std::thread::id> owner {};
    int depth { 0 };
};

}  // namespace zsp
