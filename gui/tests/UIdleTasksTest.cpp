// The idle-task list's lock is a leaf: a task that waits for another thread while it runs
// does not keep that thread from adding or removing tasks.

#include "gui/application/UIdleTasks.h"
#include "collect/CmObject.h"
#include "collect/FMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

struct WaitingIdleTask : CmObject {
    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage*) override {
        if (onTick) onTick();
        return 1;
    }
    std::function<void()> onTick;
};

// As the deck's idle tick waits for the transport, whose thread ends a track's take.
TEST(UIdleTasks, ARunningTaskMayWaitForAThreadThatChangesTheList) {
    UIdleTasks idle(4);
    WaitingIdleTask waiting;
    WaitingIdleTask other;
    WaitingIdleTask added;
    idle.add(&waiting);
    idle.add(&other);
    bool otherThreadFinished = false;
    std::thread changer;
    waiting.onTick = [&] {
        std::packaged_task<void()> change([&] {
            idle.remove(&other);
            idle.add(&added);
        });
        std::future<void> changed = change.get_future();
        changer = std::thread(std::move(change));
        otherThreadFinished = changed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    idle.tick(1);
    changer.join();
    EXPECT_TRUE(otherThreadFinished) << "the other thread waited for the running task";

    int addedTicks = 0;
    int otherTicks = 0;
    waiting.onTick = nullptr;
    added.onTick = [&] { ++addedTicks; };
    other.onTick = [&] { ++otherTicks; };
    idle.tick(1);
    EXPECT_EQ(addedTicks, 1);
    EXPECT_EQ(otherTicks, 0);
}

}  // namespace
