// The idle-task list's lock is a leaf: a task that waits for another thread while it runs
// does not keep that thread from adding or removing tasks.

#include "gui/application/UIdleTasks.h"
#include "collect/CmObject.h"
#include "collect/FMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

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

// A remover of the running task waits for its message to end, and its end tells the remover,
// though ticks that nobody waits on tell no one.
TEST(UIdleTasks, RemovingTheRunningTaskFromAnotherThreadReturnsOnceItsMessageEnded) {
    // Kept on a failure: the remover may still wait on it.
    auto* idle = new UIdleTasks(4);
    WaitingIdleTask running;
    WaitingIdleTask after;
    idle->add(&running);
    idle->add(&after);
    int afterTicks = 0;
    after.onTick = [&] { ++afterTicks; };
    idle->tick(1);
    std::atomic<bool> messageEnded { false };
    std::future<void> removed;
    std::thread remover;
    running.onTick = [&] {
        std::packaged_task<void()> remove([&] { idle->remove(&running); });
        removed = remove.get_future();
        remover = std::thread(std::move(remove));
        // Long enough for the remover to be waiting, as it must while this runs.
        EXPECT_EQ(removed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        messageEnded = true;
    };
    idle->tick(1);
    const bool returned = removed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the remover was not told the message ended";
    if (!returned) {
        remover.detach();
        return;
    }
    remover.join();
    EXPECT_TRUE(messageEnded);
    EXPECT_EQ(afterTicks, 2);
    idle->tick(1);
    EXPECT_EQ(afterTicks, 3) << "the removed task is gone, the rest tick on";
    delete idle;
}

struct MessageTask : CmObject {
    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override {
        if (onMessage) onMessage(message);
        return 1;
    }
    std::function<void(FMessage*)> onMessage;
};

// Each tick hands its tasks a message of its own: what one tick's task kept or wrote on its
// message does not come back at a later tick, and a kept message stays as it was.
TEST(UIdleTasks, EachTickHandsOutAMessageOfItsOwn) {
    UIdleTasks idle(4);
    MessageTask writer;
    MessageTask reader;
    idle.add(&writer);
    idle.add(&reader);
    std::vector<FMessage*> kept;
    std::vector<std::int32_t> seenIds;
    std::vector<std::int32_t> seenMarks;
    int tickNumber = 0;
    writer.onMessage = [&](FMessage* message) {
        EXPECT_EQ(message->getIntAttribute("mark"), 0) << "tick " << tickNumber << " saw an earlier tick's mark";
        message->addIntAttribute("mark", tickNumber + 1);
        // The second tick's message is kept past its tick.
        if (tickNumber == 1) {
            message->retain();
            kept.push_back(message);
        }
    };
    reader.onMessage = [&](FMessage* message) {
        seenIds.push_back(message->getId());
        seenMarks.push_back(message->getIntAttribute("mark"));
    };
    const std::int32_t ids[] { 7, 7, 8, 8, 7 };
    for (const std::int32_t id : ids) {
        idle.tick(id);
        ++tickNumber;
    }
    EXPECT_EQ(seenIds, (std::vector<std::int32_t> { 7, 7, 8, 8, 7 }));
    EXPECT_EQ(seenMarks, (std::vector<std::int32_t> { 1, 2, 3, 4, 5 }));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->getId(), 7) << "a later tick reused the message a task kept";
    EXPECT_EQ(kept[0]->getIntAttribute("mark"), 2);
    EXPECT_EQ(kept[0]->getRefCount(), 1) << "the tick let go of the kept message";
    kept[0]->release();
}

}  // namespace
