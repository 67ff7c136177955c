// The crash log's alternate signal stacks for every thread. A signal stack is a
// thread's own, so a thread that overflows its stack can have its report written
// only on a stack given to it before. Every thread of the process is made through
// pthread_create (std::thread, the audio and MIDI libraries' threads, FThread), so
// the process's own pthread_create gives each new thread its stack as it starts and
// then hands the start to the system's.

#include "storage/FCrashLog.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>

namespace {

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<bool> stacksWanted { false };

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

// The stack this thread was given, taken back when the thread ends.
class AlternateStack {
public:
    AlternateStack() = default;
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;
    ~AlternateStack() {
        if (memory == nullptr) return;
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, FCrashLog::threadAlternateStackSize);
    }

    void make() {
        stack_t current {};
        if (memory != nullptr || sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
        void* made = mmap(nullptr, FCrashLog::threadAlternateStackSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (made == MAP_FAILED) return;
        stack_t alternate {};
        alternate.ss_sp = made;
        alternate.ss_size = FCrashLog::threadAlternateStackSize;
        if (sigaltstack(&alternate, nullptr) != 0) {
            munmap(made, FCrashLog::threadAlternateStackSize);
            return;
        }
        memory = made;
    }

private:
    void* memory { nullptr };
};

thread_local AlternateStack threadStack;

void* startWithAlternateStack(void* record) {
    const ThreadStart start = *static_cast<ThreadStart*>(record);
    delete static_cast<ThreadStart*>(record);
    if (stacksWanted.load(std::memory_order_relaxed)) FCrashLog::giveThreadAlternateStack();
    return start.routine(start.argument);
}

CreateThread systemCreateThread() {
    static const auto found = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    return found;
}

}  // namespace

void FCrashLog::giveThreadsAlternateStacks() {
    stacksWanted.store(true, std::memory_order_relaxed);
}

void FCrashLog::giveThreadAlternateStack() {
    threadStack.make();
}

// A sanitizer runtime linked into the program (clang's, in the fuzz targets) defines its own
// pthread_create there, which the system's one found next would pass over: such builds keep
// theirs and go without the signal stacks.
#ifndef TARVEX_NO_THREAD_START_HOOK
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
    const CreateThread create = systemCreateThread();
    if (create == nullptr) return EAGAIN;
    auto* start = new (std::nothrow) ThreadStart { routine, argument };
    if (start == nullptr) return EAGAIN;
    const int result = create(thread, attributes, &startWithAlternateStack, start);
    if (result != 0) delete start;
    return result;
}
#endif
