#include "collect/FThread.h"

#include "collect/FMonitor.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// What the thread and its object share; it outlives whichever of them goes first.
struct FThreadState {
    FMonitor monitor;
    bool ready { false };
    bool exited { false };
    bool priorityResult { false };
    pid_t threadId { 0 };
    // The object, and the thread while it runs.
    std::atomic<int> users { 1 };

    void leave() {
        if (users.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
};

namespace {

// The longest thread name the kernel keeps, without its NUL.
constexpr int systemNameLength = 15;

struct StartRecord {
    FThread* thread;
    FThreadState* state;
    int priority;
    char systemName[systemNameLength + 1];
};

bool setNice(pid_t id, int value) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(id), value) == 0;
}

// Normal priority is the nice value the process was started with (a build
// run under `nice` stays nice); lowest is lowestNiceValue below that.
int processNice() {
    static const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return nice;
}

int lowestNice() {
    constexpr int weakestNice = 19;
    const int lowered = processNice() + FThread::lowestNiceValue;
    return lowered < weakestNice ? lowered : weakestNice;
}

bool setNormalPolicy(pthread_t thread) {
    sched_param parameters {};
    return pthread_setschedparam(thread, SCHED_OTHER, &parameters) == 0;
}

}  // namespace

FThread::FThread() : state(new FThreadState) {
}

FThread::~FThread() {
    if (joinable) {
        FMonitorHolder holder(state->monitor);
        // A thread still in run would go on with a destroyed object.
        assert(state->exited && "wait for the thread, or detach it, before destroying its object");
    }
    detach();
    state->leave();
}

bool FThread::applyPriority(pthread_t thread, pid_t id, int level) {
    switch (level) {
    case lowestPriority: return setNormalPolicy(thread) && setNice(id, lowestNice());
    case normalPriority: return setNormalPolicy(thread) && setNice(id, processNice());
    case highestPriority:
    case timeCriticalPriority: {
        sched_param parameters {};
        parameters.sched_priority = level == highestPriority ? highestRealTimePriority : timeCriticalRealTimePriority;
        if (pthread_setschedparam(thread, SCHED_FIFO, &parameters) == 0) return true;
        // Without the right to real-time scheduling (no RLIMIT_RTPRIO, no
        // CAP_SYS_NICE) the thread still runs, at normal priority.
        return setNormalPolicy(thread) && setNice(id, processNice());
    }
    default: return false;
    }
}

void* FThread::entry(void* argument) {
    auto* record = static_cast<StartRecord*>(argument);
    FThread* thread = record->thread;
    FThreadState* state = record->state;
    pthread_setname_np(pthread_self(), record->systemName);
    const pid_t id = gettid();
    const bool applied = applyPriority(pthread_self(), id, record->priority);
    delete record;
    {
        FMonitorHolder holder(state->monitor);
        state->threadId = id;
        state->priorityResult = applied;
        state->ready = true;
        state->monitor.wakeAll();
    }
    const int exitCode = thread->run();
    // The object may be gone now (a detached thread may delete itself in run):
    // from here on only the shared state is touched.
    {
        FMonitorHolder holder(state->monitor);
        state->exited = true;
        state->monitor.wakeAll();
    }
    state->leave();
    return reinterpret_cast<void*>(static_cast<intptr_t>(exitCode));
}

bool FThread::start(const char* threadName) {
    if (started) return false;
    started = true;
    name.assign(threadName);
    auto* record = new StartRecord { this, state, priority, {} };
    std::strncpy(record->systemName, name.getChars(), systemNameLength);
    state->users.fetch_add(1, std::memory_order_relaxed);
    if (pthread_create(&handle, nullptr, &FThread::entry, record) != 0) {
        state->users.fetch_sub(1, std::memory_order_relaxed);
        delete record;
        return false;
    }
    joinable = true;
    FMonitorHolder holder(state->monitor);
    while (!state->ready) state->monitor.wait();
    threadId = state->threadId;
    return state->priorityResult;
}

bool FThread::setPriority(int level) {
    if (level < lowestPriority || level > timeCriticalPriority) return false;
    priority = level;
    if (!joinable || threadId == 0) return true;
    return applyPriority(handle, threadId, level);
}

bool FThread::waitForExit(int milliseconds) {
    if (!joinable) return true;
    {
        FMonitorHolder holder(state->monitor);
        if (!state->monitor.waitFor(milliseconds, [this] { return state->exited; })) return false;
    }
    pthread_join(handle, nullptr);
    joinable = false;
    return true;
}

void FThread::detach() {
    if (!joinable) return;
    pthread_detach(handle);
    joinable = false;
}

void sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec remaining { milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L };
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) { }
}

int getProcessorCount() {
    static const int count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int>(online) : 1;
    }();
    return count;
}
