// The project tree shared between threads: changes collected while they are
// delivered, a player walking while a batch edits, and readers that nest
// their read lock while a writer waits. Run under ThreadSanitizer as well.

#include "collect/FRwLock.h"
#include "devices/PEvent.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MPlayer.h"
#include "engine/MProject.h"
#include "engine/MRootUpdater.h"
#include "engine/tests/RootTestTree.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

constexpr auto patience = std::chrono::seconds(20);

class CountingPlayer : public MPlayer {
public:
    bool acceptsTrack(const MEvent* event) const override { return event->isTrack(); }
    PEvent* createPlayItem(const MContext* context, MEvent* event) override {
        auto* item = new PEvent;
        item->setStart(context->getStart(event));
        return item;
    }
    void queueItem(MPlayState&, const MContext*, PEvent*) override { ++items; }
    std::atomic<int> items { 0 };
};

class ThreadTest : public testing::Test {
protected:
    ThreadTest() {
        track = newTrackEvent(root.get(), "Audio");
        track->setLength(1000.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        part = newPart("Take", 0.0, 500.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    MEvent* track { nullptr };
    MEvent* part { nullptr };
};

TEST_F(ThreadTest, ChangesCollectedOnAnotherThreadDuringDelivery) {
    root->activate();
    deliverChanges();
    std::atomic<bool> done { false };
    auto writer = std::async(std::launch::async, [&] {
        for (int index = 0; index < 300; ++index) insertInto(part, new NoteEvent(index * 0.5, 0.25));
        done = true;
    });
    while (!done) deliverChanges();
    ASSERT_EQ(writer.wait_for(patience), std::future_status::ready);
    deliverChanges();
    EXPECT_FALSE(root->hasPendingUpdates());
    EXPECT_EQ(part->getNode()->getEventCount(), 300);
    EXPECT_FALSE(part->getNode()->isModified());
    root->deactivate();
}

TEST_F(ThreadTest, APlayerWalksWhileABatchEdits) {
    MProject project;
    FSharedHolder<MContext> context(new MContext(root.get()));
    project.setPlayFocus(nullptr, context.get(), root.get());
    auto* node = static_cast<MListNode*>(part->getNode());
    for (int index = 0; index < 200; ++index) node->insertEvent(new NoteEvent(index * 1.0, 0.5));
    CountingPlayer player;
    std::atomic<bool> done { false };
    std::atomic<int> walks { 0 };
    auto walker = std::async(std::launch::async, [&] {
        MPlayState state;
        do {
            player.advance(0.0, 300.0, state, MPlayer::collectMode);
            ++walks;
        } while (!done);
    });
    // The edits start once the walker is under way, however late a loaded machine starts it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return walks.load() > 0; }, patience, std::chrono::milliseconds(1)));
    FSharedHolder<MContext> partContext(node->createContext());
    for (int round = 0; round < 20; ++round) {
        MCommandBatch batch(root.get(), nullptr, false);
        batch.insertTime(partContext.get(), 10.0 + round, 0.5, false, nullptr);
        batch.perform("Insert Time");
    }
    done = true;
    ASSERT_EQ(walker.wait_for(patience), std::future_status::ready);
    EXPECT_GT(player.items.load(), 0);
    EXPECT_DOUBLE_EQ(node->getEventAt(199)->getStart(), 199.0 + 20 * 0.5) << "every round moved the last event";
    project.setPlayFocus(nullptr, nullptr, nullptr);
}

TEST(TreeLockThreads, AReaderTakesTheReadLockAgainWhileAWriterWaits) {
    FRwLock lock;
    std::promise<void> readerIn;
    std::promise<void> writerWaiting;
    std::atomic<bool> wrote { false };
    auto reader = std::async(std::launch::async, [&] {
        lock.lockRead();
        readerIn.set_value();
        writerWaiting.get_future().wait();
        // Playback, writing and activation nest their reads like this.
        lock.lockRead();
        const bool writerStillOut = !wrote;
        lock.unlockRead();
        lock.unlockRead();
        return writerStillOut;
    });
    readerIn.get_future().wait();
    auto writer = std::async(std::launch::async, [&] {
        lock.lockWrite();
        wrote = true;
        lock.unlockWrite();
    });
    // The writer is blocked now, or soon; either way the nested read must not wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    writerWaiting.set_value();
    ASSERT_EQ(reader.wait_for(patience), std::future_status::ready) << "a nested read waited for the writer";
    EXPECT_TRUE(reader.get());
    ASSERT_EQ(writer.wait_for(patience), std::future_status::ready);
    EXPECT_TRUE(wrote);
}

}  // namespace
