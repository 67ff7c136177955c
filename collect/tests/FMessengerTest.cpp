#include "collect/FMessenger.h"
#include "collect/FIDSet.h"
#include "collect/FMessage.h"
#include "collect/FReceiver.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> liveMessages { 0 };

// A message that counts the live ones, to see every reference released.
class CountedMessage : public FMessage {
public:
    explicit CountedMessage(const char* name, int tag = 0) : FMessage(name) {
        ++liveMessages;
        addIntAttribute("Tag", tag);
    }
    ~CountedMessage() override { --liveMessages; }
};

// Logs "receiver:tag" for each message it handles, and may act on it.
class LoggingReceiver : public CmObject {
public:
    LoggingReceiver(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) { }

    int handleMessage(FMessage* message) override {
        log.push_back(name + ":" + std::to_string(message->getIntAttribute("Tag")));
        if (onMessage) onMessage(message);
        return answer;
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(FMessage*)> onMessage;
    int answer { 1 };
};

using Log = std::vector<std::string>;

class FMessengerTest : public testing::Test {
protected:
    void SetUp() override { liveMessages = 0; }
    void TearDown() override { EXPECT_EQ(liveMessages, 0) << "every message is released once"; }

    Log log;
    LoggingReceiver first { "R", log };
    LoggingReceiver second { "S", log };
};

}  // namespace

TEST_F(FMessengerTest, DeliversInPostingOrderAndLeavesNewPostsForTheNextDispatch) {
    FMessenger messenger;
    first.onMessage = [&](FMessage* message) {
        if (message->getIntAttribute("Tag") == 2) messenger.post(&second, new CountedMessage("Later", 4));
    };
    messenger.post(&first, new CountedMessage("Work", 1));
    messenger.post(&second, new CountedMessage("Work", 2));
    messenger.post(&first, new CountedMessage("Work", 2));
    messenger.post(&second, new CountedMessage("Work", 3));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "R:1", "S:2", "R:2", "S:3" }));
    EXPECT_TRUE(messenger.isPending(&second));
    messenger.dispatch();
    EXPECT_EQ(log.back(), "S:4");
    EXPECT_FALSE(messenger.isPending(&second));
}

TEST_F(FMessengerTest, SkippingAndSuspendingKeepTheQueue) {
    FMessenger messenger;
    messenger.post(&first, new CountedMessage("Work", 1));
    messenger.skipNextDispatch();
    messenger.dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(messenger.setSuspended(true));
    messenger.dispatch();
    messenger.dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(messenger.setSuspended(false));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "R:1" }));
}

TEST_F(FMessengerTest, RemovingPendingMessagesOfAReceiver) {
    FMessenger messenger;
    messenger.post(&first, new CountedMessage("Work", 1));
    messenger.post(&first, new CountedMessage("Idle", 2));
    messenger.post(&second, new CountedMessage("Work", 3));
    messenger.post(&first, new CountedMessage("Work", 4));
    const FMessage filter("Work");
    messenger.removePending(&first, &filter);
    EXPECT_EQ(liveMessages, 2) << "removed messages are released";
    EXPECT_TRUE(messenger.isPending(&first));
    messenger.post(&first, new CountedMessage("Work", 5));
    messenger.removePending(&first, nullptr);
    EXPECT_FALSE(messenger.isPending(&first));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "S:3" }));
}

TEST_F(FMessengerTest, AMessageForNoReceiverIsDroppedAndReleased) {
    FMessenger messenger;
    messenger.post(nullptr, new CountedMessage("Lost"));
    messenger.post(&first, new CountedMessage("Work", 1));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "R:1" }));
}

// A handler that destroys another receiver: the receiver's own removal of its
// messages also takes those the running dispatch has not delivered yet.
TEST_F(FMessengerTest, AReceiverRemovedByAHandlerGetsNothingMoreFromTheRunningDispatch) {
    FMessenger messenger;
    struct LeavingReceiver : LoggingReceiver {
        LeavingReceiver(Log& log, FMessenger& messenger) : LoggingReceiver("L", log), messenger(messenger) { }
        ~LeavingReceiver() override { messenger.removePending(this, nullptr); }
        FMessenger& messenger;
    };
    auto* leaving = new LeavingReceiver(log, messenger);
    first.onMessage = [&](FMessage*) { delete leaving; };
    messenger.post(&first, new CountedMessage("Close", 1));
    messenger.post(leaving, new CountedMessage("Work", 2));
    messenger.post(&second, new CountedMessage("Work", 3));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "R:1", "S:3" }));
}

TEST_F(FMessengerTest, DestroyingTheMessengerReleasesWhatIsQueued) {
    {
        FMessenger messenger;
        messenger.post(&first, new CountedMessage("Work", 1));
        messenger.post(&second, new CountedMessage("Work", 2));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(FMessengerTest, NamedReceivers) {
    FMessenger messenger;
    first.answer = 7;
    EXPECT_TRUE(messenger.registerReceiver("Transport", &first));
    EXPECT_FALSE(messenger.registerReceiver("Transport", &second)) << "one receiver per name";
    EXPECT_TRUE(messenger.registerReceiver("Mixer", &second));

    CountedMessage sent("Play", 1);
    EXPECT_EQ(messenger.sendTo("Transport", &sent), 7);
    EXPECT_EQ(messenger.sendTo("transport", &sent), 0);
    EXPECT_EQ(sent.getRefCount(), 1) << "sending leaves the message to the caller";

    messenger.postTo("Mixer", new CountedMessage("Mute", 2));
    messenger.postTo("Nobody", new CountedMessage("Mute", 3));
    messenger.dispatch();
    EXPECT_EQ(log, (Log { "R:1", "S:2" }));

    EXPECT_TRUE(messenger.unregisterReceiver("Transport"));
    EXPECT_FALSE(messenger.unregisterReceiver("Transport"));
    EXPECT_EQ(messenger.sendTo("Transport", &sent), 0);
    EXPECT_TRUE(messenger.registerReceiver("Transport", &second));
}

TEST_F(FMessengerTest, EveryPostWakesTheDispatchingThread) {
    FMessenger messenger;
    int wakes = 0;
    messenger.setWakeUp([](void* context) { ++*static_cast<int*>(context); }, &wakes);
    first.onMessage = [&](FMessage*) { EXPECT_EQ(wakes, 2) << "the wake-up comes after queuing"; };
    messenger.post(&first, new CountedMessage("Work", 1));
    messenger.post(&first, new CountedMessage("Work", 2));
    messenger.dispatch();
    messenger.setWakeUp(nullptr, nullptr);
    messenger.post(&first, new CountedMessage("Work", 3));
    messenger.dispatch();
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(log.size(), 3u);
}

TEST(FMessenger, TheGlobalMessengerExists) {
    EXPECT_NE(FMessenger::getGlobal(), nullptr);
}

TEST(FReceiver, IdsCountUpFromTheReceiverSourceAndOrderReceivers) {
    CmObject target;
    const FReceiver earlier(&target);
    const FReceiver later;
    EXPECT_GE(earlier.getId(), FIDSet::firstReceiverId);
    EXPECT_EQ(later.getId(), earlier.getId() + 1);
    EXPECT_EQ(earlier.getTarget(), &target);
    EXPECT_EQ(earlier.compare(&later), -1);
    EXPECT_EQ(later.compare(&earlier), 1);
    EXPECT_EQ(earlier.compare(&earlier), 0);
    EXPECT_EQ(FIDSet(FIDSet::firstReceiverId).nextId(), 1000);
}

// Threads post while this thread dispatches: each message arrives once, on
// this thread, in each poster's order, and each post woke the dispatcher.
TEST(FMessengerThreads, MessagesPostedFromOtherThreadsAreDeliveredOnceInOrderOnTheDispatchingThread) {
    constexpr int posterCount = 4;
    constexpr int perPoster = 500;
    FMessenger messenger;
    std::atomic<int> wakes { 0 };
    messenger.setWakeUp([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &wakes);

    struct Collector : CmObject {
        std::thread::id dispatcher { std::this_thread::get_id() };
        int lastSeen[posterCount] { -1, -1, -1, -1 };
        int received { 0 };
        bool orderKept { true };
        bool onDispatcher { true };
        int handleMessage(FMessage* message) override {
            const int poster = message->getIntAttribute("Poster");
            const int sequence = message->getIntAttribute("Sequence");
            orderKept = orderKept && sequence == lastSeen[poster] + 1;
            lastSeen[poster] = sequence;
            onDispatcher = onDispatcher && std::this_thread::get_id() == dispatcher;
            ++received;
            return 1;
        }
    } collector;

    std::vector<std::unique_ptr<LambdaThread>> posters;
    for (int poster = 0; poster < posterCount; ++poster) {
        posters.push_back(std::make_unique<LambdaThread>([&, poster] {
            for (int sequence = 0; sequence < perPoster; ++sequence) {
                auto* message = new FMessage("ThreadWork");
                message->addIntAttribute("Poster", poster);
                message->addIntAttribute("Sequence", sequence);
                messenger.post(&collector, message);
            }
            return 0;
        }));
    }
    for (auto& poster : posters) ASSERT_TRUE(poster->start("poster"));
    EXPECT_TRUE(eventually([&] {
        messenger.dispatch();
        return collector.received == posterCount * perPoster;
    }));
    for (auto& poster : posters) EXPECT_TRUE(poster->waitForExit(-1));
    messenger.dispatch();
    EXPECT_EQ(collector.received, posterCount * perPoster);
    EXPECT_TRUE(collector.orderKept);
    EXPECT_TRUE(collector.onDispatcher);
    EXPECT_EQ(wakes, posterCount * perPoster);
}

// Another thread's removal waits for the running dispatch to end, so the
// round already taken is delivered whole.
TEST(FMessengerThreads, ARemovalFromAnotherThreadWaitsForTheRunningDispatch) {
    FMessenger messenger;
    Log log;
    LoggingReceiver receiver("R", log);
    std::atomic<bool> removed { false };
    LambdaThread remover([&] {
        messenger.removePending(&receiver, nullptr);
        removed = true;
        return 0;
    });
    bool removedDuringRound = true;
    receiver.onMessage = [&](FMessage* message) {
        if (message->getIntAttribute("Tag") != 1) return;
        ASSERT_TRUE(remover.start("remover"));
        sleepMs(settleMs);
        removedDuringRound = removed;
    };
    messenger.post(&receiver, new CountedMessage("Work", 1));
    messenger.post(&receiver, new CountedMessage("Work", 2));
    messenger.dispatch();
    EXPECT_TRUE(remover.waitForExit(-1));
    EXPECT_FALSE(removedDuringRound);
    EXPECT_TRUE(removed);
    EXPECT_EQ(log, (Log { "R:1", "R:2" }));
}
