#pragma once

// The receivers of the idle tick, which any thread may add and remove.
// The list's lock is a leaf: it is held only while the list changes, never while a task
// runs, so a task may wait on the transport or the deck while another thread, holding
// those, adds or removes a task. Removing a task that runs on another thread waits for
// its message to end, so that its owner may go once remove returns.

#include "collect/CmArray.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class UIdleTasks {
public:
    explicit UIdleTasks(int growStep);
    UIdleTasks(const UIdleTasks&) = delete;
    UIdleTasks& operator=(const UIdleTasks&) = delete;

    void add(CmObject* receiver);
    void remove(CmObject* receiver);
    // Each receiver gets a message of that id; a receiver may remove itself meanwhile.
    void tick(std::int32_t messageId);

private:
    // The task at the index after the one that ran last, or null at the end; marked running.
    CmObject* next(CmObject* previous, int& index);

    std::mutex lock;
    std::condition_variable taskEnded;
    CmArray tasks;
    CmObject* runningTask { nullptr };
    std::thread::id tickingThread {};
};
