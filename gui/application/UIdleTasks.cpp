#include "gui/application/UIdleTasks.h"

#include "collect/FMessage.h"

UIdleTasks::UIdleTasks(int growStep) : tasks(0, growStep) {
}

void UIdleTasks::add(CmObject* receiver) {
    FLockHolder locked(lock);
    if (receiver && !tasks.includes(receiver)) tasks.add(receiver);
}

void UIdleTasks::remove(CmObject* receiver) {
    FLockHolder locked(lock);
    tasks.removeObject(receiver);
}

void UIdleTasks::tick(std::int32_t messageId) {
    if (tasks.isEmpty()) return;
    FLockHolder locked(lock);
    FMessage* idle = new FMessage(messageId);
    for (int index = 0; index < tasks.getCount();) {
        CmObject* task = tasks.at(index);
        if (task) task->handleMessage(idle);
        // A task that removed itself moved the next one to its place.
        if (tasks.at(index) == task) ++index;
    }
    idle->release();
}
