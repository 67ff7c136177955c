#pragma once

// The receivers of the idle tick, which any thread may add and remove.

#include "collect/CmArray.h"
#include "collect/FLock.h"

#include <cstdint>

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
    FLock lock;
    CmArray tasks;
};
