#pragma once

// A thread of the program with one of four priority levels. Subclasses give
// the body in run; owners end a thread through flags of their own and wait
// for it with waitForExit before they destroy the object.

#include "collect/CmText.h"

#include <pthread.h>
#include <sys/types.h>

struct FThreadState;

class FThread {
public:
    // Levels 2 and 3 ask for real-time (SCHED_FIFO) scheduling; a system that
    // refuses it runs the thread at normal priority instead.
    enum Priority { lowestPriority = 0, normalPriority = 1, highestPriority = 2, timeCriticalPriority = 3 };

    FThread();
    // Does not stop the thread: owners wait for it (or detach it) first.
    virtual ~FThread();
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;

    // Starts the thread, named for debuggers and system tools, at the stored
    // priority before run begins; answers what setPriority answers. A thread
    // that could not be created leaves the object without a handle.
    bool start(const char* threadName);
    // The body of the thread; its result is the thread's exit code.
    virtual int run() { return 0; }

    // Stores the level and applies it to a running thread; false for a level
    // outside 0 to 3 or one the system refused without a fallback.
    bool setPriority(int level);
    int getPriority() const { return priority; }
    bool isStarted() const { return started; }
    bool hasHandle() const { return joinable; }
    pthread_t getHandle() const { return handle; }
    // The kernel's id of the thread; 0 before it started.
    pid_t getThreadId() const { return threadId; }
    const CmText& getName() const { return name; }

    // True when the thread has ended (or never ran); false when the time ran
    // out first. A negative time waits without limit.
    bool waitForExit(int milliseconds);
    // Lets the thread run on by itself: its resources go when it ends, and
    // this object no longer waits for it.
    void detach();

    static constexpr int highestRealTimePriority = 50;
    static constexpr int timeCriticalRealTimePriority = 70;
    // How much nicer than the process the lowest level runs.
    static constexpr int lowestNiceValue = 10;

private:
    static void* entry(void* argument);
    static bool applyPriority(pthread_t thread, pid_t id, int level);

    int priority { normalPriority };
    bool started { false };
    bool joinable { false };
    pthread_t handle {};
    pid_t threadId { 0 };
    CmText name;
    FThreadState* state { nullptr };
};

// Sleeps the calling thread.
void sleepMs(int milliseconds);
// The processors this process may run on, read once and kept for the run.
int getProcessorCount();
