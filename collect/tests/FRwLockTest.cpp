#include "collect/FRwLock.h"
#include "collect/FSemaphore.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A reader on its own thread that holds the read lock until told to leave.
class Reader {
public:
    explicit Reader(FRwLock& lock)
        : thread([this, &lock] {
              lock.lockRead();
              inside.release(1);
              mayLeave.wait(-1);
              lock.unlockRead();
              return 0;
          }) {
        thread.start("reader");
    }
    ~Reader() {
        mayLeave.release(1);
        thread.waitForExit(-1);
    }

    bool waitInside() { return inside.wait(10000); }
    bool waitInsideWithin(int milliseconds) { return inside.wait(milliseconds); }
    void leave() { mayLeave.release(1); }
    bool hasLeft() { return thread.waitForExit(10000); }

private:
    FSemaphore inside;
    FSemaphore mayLeave;
    LambdaThread thread;
};

// A writer on its own thread that takes the write lock once.
class Writer {
public:
    explicit Writer(FRwLock& lock)
        : thread([this, &lock] {
              lock.lockWrite();
              inside = true;
              mayLeave.wait(-1);
              inside = false;
              lock.unlockWrite();
              return 0;
          }) {
        thread.start("writer");
    }
    ~Writer() {
        mayLeave.release(1);
        thread.waitForExit(-1);
    }

    bool isInside() const { return inside; }
    void leave() { mayLeave.release(1); }

private:
    std::atomic<bool> inside { false };
    FSemaphore mayLeave;
    LambdaThread thread;
};

}  // namespace

TEST(FRwLock, ReadersShareAndAWaitingWriterGetsInAfterTheLastOne) {
    FRwLock lock;
    Reader first(lock);
    Reader second(lock);
    ASSERT_TRUE(first.waitInside());
    ASSERT_TRUE(second.waitInside()) << "two readers hold the read lock at once";

    Writer writer(lock);
    sleepMs(settleMs);
    EXPECT_FALSE(writer.isInside());
    first.leave();
    ASSERT_TRUE(first.hasLeft());
    sleepMs(settleMs);
    EXPECT_FALSE(writer.isInside()) << "one reader is still inside";
    second.leave();
    EXPECT_TRUE(eventually([&] { return writer.isInside(); }));
}

TEST(FRwLock, ReaderArrivingWhileAWriterHoldsWaitsForUnlockWrite) {
    FRwLock lock;
    Writer writer(lock);
    ASSERT_TRUE(eventually([&] { return writer.isInside(); }));
    Reader reader(lock);
    EXPECT_FALSE(reader.waitInsideWithin(settleMs));
    writer.leave();
    EXPECT_TRUE(reader.waitInside());
    reader.leave();
}

TEST(FRwLock, ReadersAreLetInWhileAWriterWaits) {
    FRwLock lock;
    Reader first(lock);
    ASSERT_TRUE(first.waitInside());
    Writer writer(lock);
    sleepMs(settleMs);
    ASSERT_FALSE(writer.isInside());
    Reader late(lock);
    EXPECT_TRUE(late.waitInside()) << "readers are preferred over a waiting writer";
    EXPECT_FALSE(writer.isInside());
    late.leave();
    first.leave();
    EXPECT_TRUE(eventually([&] { return writer.isInside(); }));
}

TEST(FRwLock, WriterMayReadAndWriteAgain) {
    FRwLock lock;
    lock.lockWrite();
    lock.lockRead();
    lock.lockWrite();
    lock.unlockWrite();
    lock.unlockRead();
    Reader outside(lock);
    EXPECT_FALSE(outside.waitInsideWithin(settleMs)) << "the outer write lock is still held";
    lock.unlockWrite();
    EXPECT_TRUE(outside.waitInside());
    outside.leave();
}

TEST(FRwLock, EachThreadCountsOnlyItsOwnHoldsOfAnyLock) {
    FRwLock tree;
    FRwLock tempo;
    EXPECT_EQ(FRwLock::heldByCurrentThread(), 0);
    tree.lockRead();
    tempo.lockWrite();
    tempo.lockWrite();
    EXPECT_EQ(FRwLock::heldByCurrentThread(), 3);
    std::atomic<int> seenElsewhere { -1 };
    LambdaThread other([&] {
        seenElsewhere = FRwLock::heldByCurrentThread();
        return 0;
    });
    ASSERT_TRUE(other.start("counter"));
    other.waitForExit(-1);
    EXPECT_EQ(seenElsewhere, 0) << "another thread holds nothing";
    tempo.unlockWrite();
    tempo.unlockWrite();
    EXPECT_EQ(FRwLock::heldByCurrentThread(), 1);
    tree.unlockRead();
    EXPECT_EQ(FRwLock::heldByCurrentThread(), 0);
}
