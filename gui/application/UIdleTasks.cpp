#include "gui/application/UIdleTasks.h"

#include "collect/FMessage.h"

#include <atomic>
#include <new>
#include <utility>

namespace {

// The removers waiting for a running task of any list, counted under that list's lock: a
// tick at rest ends each task's run with no one to tell.
std::atomic<int> waitingRemovers { 0 };

// The storage of a tick's message, kept on the ticking thread for its next tick when no task
// retained the message: a tick at rest allocates none. A task that retained it owns it from
// then on, and the next tick takes new storage.
struct KeptMessage {
    FMessage* message { nullptr };
    KeptMessage() = default;
    KeptMessage(const KeptMessage&) = delete;
    KeptMessage& operator=(const KeptMessage&) = delete;
    ~KeptMessage() {
        if (message) message->release();
    }
};
thread_local KeptMessage keptMessage;

// A new message each tick, made afresh in the kept storage: whatever a task added to the last
// one is gone.
FMessage* makeTickMessage(std::int32_t messageId) {
    FMessage* storage = std::exchange(keptMessage.message, nullptr);
    if (!storage) return new FMessage(messageId);
    storage->~FMessage();
    return ::new (static_cast<void*>(storage)) FMessage(messageId);
}

void endTickMessage(FMessage* message) {
    if (message->getRefCount() == 1 && !keptMessage.message) {
        keptMessage.message = message;
        return;
    }
    message->release();
}

}  // namespace

UIdleTasks::UIdleTasks(int growStep) : tasks(0, growStep) {
}

void UIdleTasks::add(CmObject* receiver) {
    std::lock_guard<std::mutex> locked(lock);
    if (receiver && !tasks.includes(receiver)) tasks.add(receiver);
}

void UIdleTasks::remove(CmObject* receiver) {
    std::unique_lock<std::mutex> locked(lock);
    tasks.removeObject(receiver);
    if (tickingThread == std::this_thread::get_id()) return;
    if (runningTask != receiver) return;
    ++waitingRemovers;
    taskEnded.wait(locked, [&] { return runningTask != receiver; });
    --waitingRemovers;
}

void UIdleTasks::tick(std::int32_t messageId) {
    {
        std::lock_guard<std::mutex> locked(lock);
        if (tasks.isEmpty()) return;
        tickingThread = std::this_thread::get_id();
    }
    FMessage* idle = makeTickMessage(messageId);
    int index = 0;
    for (CmObject* task = next(nullptr, index); task; task = next(task, index)) task->handleMessage(idle);
    endTickMessage(idle);
    std::lock_guard<std::mutex> locked(lock);
    tickingThread = {};
}

// A task that removed itself, or was removed, moved the next one to its place.
CmObject* UIdleTasks::next(CmObject* previous, int& index) {
    std::lock_guard<std::mutex> locked(lock);
    if (previous) {
        if (index < tasks.getCount() && tasks.at(index) == previous) ++index;
        runningTask = nullptr;
        if (waitingRemovers.load() > 0) taskEnded.notify_all();
    }
    while (index < tasks.getCount() && !tasks.at(index)) ++index;
    runningTask = index < tasks.getCount() ? tasks.at(index) : nullptr;
    return runningTask;
}
