#include "devices/PEventQueueLocked.h"
#include "devices/PParamEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// An event that counts how many of its kind are alive.
class CountedEvent : public PParamEvent {
public:
    CountedEvent(double start, std::int32_t tag, float value) : PParamEvent(start, tag, value) { ++alive; }
    ~CountedEvent() override { --alive; }
    static inline std::atomic<int> alive { 0 };
};

PParamEvent* ramp(double start, double length, float from, float to, std::int32_t tag = 7) {
    auto* event = new CountedEvent(start, tag, from);
    event->setLength(length);
    event->setEndValue(to);
    return event;
}

// Queues the event and lets go of the maker's reference.
bool offer(PEventQueueLocked& queue, PParamEvent* event) {
    const bool queued = queue.insert(event);
    event->release();
    return queued;
}

std::vector<std::int32_t> tagsOf(const PEventQueue& queue) {
    std::vector<std::int32_t> tags;
    for (const CmIDLink* link = queue.getFirst(); link; link = link->getNext())
        tags.push_back(static_cast<const PParamEvent*>(link)->getTag());
    return tags;
}

// What one takeRamp call handed out.
struct Piece {
    bool taken { false };
    double from { 0.0 };
    double to { 0.0 };
    float startValue { -1.0f };
    float endValue { -1.0f };
    std::int32_t tag { -1 };
};

Piece take(PEventQueueLocked& queue, double from, double to) {
    Piece piece { false, from, to };
    piece.taken = queue.takeRamp(piece.from, piece.to, piece.startValue, piece.endValue, piece.tag);
    return piece;
}

// Counts the allocations and frees made on the thread that sets `counting`.
thread_local bool counting = false;
std::atomic<int> countedAllocations { 0 };

}  // namespace

// Every allocation and free of the program passes here, so that the reader's can be counted.
namespace {

void* allocate(std::size_t size) noexcept {
    if (counting) ++countedAllocations;
    return std::malloc(size ? size : 1);
}

void deallocate(void* p) noexcept {
    if (counting && p) ++countedAllocations;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    deallocate(p);
}
void operator delete[](void* p) noexcept {
    deallocate(p);
}
void operator delete(void* p, std::size_t) noexcept {
    deallocate(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    deallocate(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    deallocate(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    deallocate(p);
}

TEST(PEvent, SpanOperations) {
    PEvent event;
    EXPECT_EQ(event.getStart(), -1.0);
    EXPECT_EQ(event.getLength(), 0.0);
    event.setStart(2.0);
    event.setLength(3.0);
    EXPECT_EQ(event.getEnd(), 5.0);
    event.moveStartKeepEnd(1.0);
    EXPECT_EQ(event.getStart(), 3.0);
    EXPECT_EQ(event.getLength(), 2.0);
    EXPECT_EQ(event.getOffset(), 1.0);
    event.setEnd(1.0);
    EXPECT_EQ(event.getLength(), 0.0) << "an end before the start";
    event.setLength(1.0);
    event.shortenBy(4.0);
    EXPECT_EQ(event.getLength(), 0.0);
    std::ostringstream out;
    event.printOn(out);
    EXPECT_EQ(out.str(), "PEvent S 3 L 0 O 1\n");
}

TEST(PEvent, ACopyKeepsSpanTargetAndWordsTwoAndFour) {
    auto* target = new PEvent;
    PEvent event;
    event.setTarget(target);
    target->release();
    event.setWord1(1);
    event.setWord2(2);
    event.setKind(3);
    event.setWord4(4);
    event.setFlags(0x8);
    event.setStart(1.5);
    event.retain();
    PEvent copy(event);
    EXPECT_EQ(copy.getTarget(), target);
    EXPECT_EQ(target->getRefCount(), 2);
    EXPECT_EQ(copy.getWord1(), 0);
    EXPECT_EQ(copy.getWord2(), 2);
    EXPECT_EQ(copy.getKind(), 0);
    EXPECT_EQ(copy.getWord4(), 4);
    EXPECT_EQ(copy.getFlags(), 0x8);
    EXPECT_EQ(copy.getStart(), 1.5);
    EXPECT_EQ(copy.getRefCount(), 1);
    event.release();
}

TEST(PEventQueue, EventsGoBehindEveryEventWithTheSameStart) {
    PEventQueue queue;
    const double starts[] { 2.0, 1.0, 3.0, 1.0 };
    for (int i = 0; i < 4; ++i) {
        PParamEvent* event = ramp(starts[i], 0.0, 0.0f, 0.0f, i);
        EXPECT_TRUE(queue.insertSorted(event));
        EXPECT_EQ(event->getRefCount(), 2) << "the queue holds one";
        event->release();
    }
    EXPECT_EQ(tagsOf(queue), (std::vector<std::int32_t> { 1, 3, 0, 2 }));
    PParamEvent* first = ramp(0.5, 0.0, 0.0f, 0.0f, 9);
    queue.insertSorted(first);
    first->release();
    EXPECT_EQ(tagsOf(queue).front(), 9);

    auto* stray = ramp(0.0, 0.0, 0.0f, 0.0f);
    EXPECT_FALSE(queue.add(stray)) << "only sorted entry";
    EXPECT_FALSE(queue.removeObject(first));
    EXPECT_EQ(queue.getCount(), 5);
    stray->release();
    queue.removeAll();
    EXPECT_EQ(CountedEvent::alive, 0);
}

TEST(PEventQueueLocked, RampsAreHandedOutPieceByPiece) {
    PEventQueueLocked queue;
    ASSERT_TRUE(offer(queue, ramp(1.0, 2.0, 0.0f, 1.0f)));
    Piece first = take(queue, 0.5, 2.0);
    ASSERT_TRUE(first.taken);
    EXPECT_EQ(first.tag, 7);
    EXPECT_DOUBLE_EQ(first.from, 1.0);
    EXPECT_DOUBLE_EQ(first.to, 2.0);
    EXPECT_FLOAT_EQ(first.startValue, 0.0f);
    EXPECT_FLOAT_EQ(first.endValue, 0.5f);
    const auto* left = static_cast<const PParamEvent*>(queue.getFirst());
    EXPECT_DOUBLE_EQ(left->getStart(), 2.0);
    EXPECT_DOUBLE_EQ(left->getLength(), 1.0);
    EXPECT_FLOAT_EQ(left->getStartValue(), 0.5f);

    Piece second = take(queue, 2.0, 4.0);
    ASSERT_TRUE(second.taken);
    EXPECT_DOUBLE_EQ(second.from, 2.0);
    EXPECT_DOUBLE_EQ(second.to, 3.0);
    EXPECT_FLOAT_EQ(second.startValue, 0.5f);
    EXPECT_FLOAT_EQ(second.endValue, 1.0f);
    EXPECT_FALSE(take(queue, 3.0, 4.0).taken) << "the used-up ramp is dropped";
    EXPECT_TRUE(queue.isEmpty());
}

TEST(PEventQueueLocked, WindowsTable) {
    struct Case {
        double eventStart, eventLength, from, to;
        bool taken;
        double narrowedFrom, narrowedTo;
        float startValue, endValue;
    };
    const Case cases[] {
        { 1.5, 2.5, 1.5, 2.5, true, 1.5, 2.5, 0.25f, 0.75f },  // inside the ramp
        { 1.0, 2.0, 0.5, 2.0, true, 1.0, 2.0, 0.0f, 0.5f },  // starts in the window
        { 1.0, 5.0, 0.0, 1.0, false, 0.0, 1.0, -1.0f, -1.0f },  // not due yet
    };
    for (const Case& c : cases) {
        PEventQueueLocked queue;
        offer(queue, ramp(1.0, 2.0, 0.0f, 1.0f));
        const Piece piece = take(queue, c.from, c.to);
        EXPECT_EQ(piece.taken, c.taken) << c.from;
        EXPECT_DOUBLE_EQ(piece.from, c.narrowedFrom) << c.from;
        EXPECT_DOUBLE_EQ(piece.to, c.narrowedTo) << c.from;
        EXPECT_FLOAT_EQ(piece.startValue, c.startValue) << c.from;
        EXPECT_FLOAT_EQ(piece.endValue, c.endValue) << c.from;
    }
}

TEST(PEventQueueLocked, AStepIsHandedOutOnceAndThePastIsDropped) {
    PEventQueueLocked queue;
    offer(queue, ramp(0.5, 0.5, 0.0f, 1.0f, 1));  // ended at the window start
    offer(queue, ramp(2.0, 0.0, 0.75f, 0.75f, 2));
    Piece step = take(queue, 1.0, 3.0);
    ASSERT_TRUE(step.taken);
    EXPECT_EQ(step.tag, 2) << "the ended ramp was passed over in the same call";
    EXPECT_FLOAT_EQ(step.startValue, 0.75f);
    EXPECT_FLOAT_EQ(step.endValue, 0.75f);
    EXPECT_DOUBLE_EQ(step.from, 1.0) << "the window stays";
    EXPECT_DOUBLE_EQ(step.to, 3.0);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(offer(queue, ramp(5.0, 0.0, 0.0f, 0.0f))) << "the writer's insert releases what the reader took";
    queue.removeAll();
    EXPECT_EQ(CountedEvent::alive, 0);
}

// The reader's calls neither allocate nor free, even when they drop events or carry out a clear.
TEST(PEventQueueLocked, TheReaderNeitherAllocatesNorFrees) {
    PEventQueueLocked queue;
    for (int i = 0; i < 4; ++i) offer(queue, ramp(i, 0.5, 0.0f, 1.0f, i));
    counting = true;
    const Piece first = take(queue, 0.0, 0.25);
    const Piece second = take(queue, 2.0, 2.5);
    counting = false;
    EXPECT_TRUE(first.taken);
    EXPECT_EQ(second.tag, 2);
    EXPECT_EQ(countedAllocations, 0);
    EXPECT_EQ(CountedEvent::alive, 4) << "dropped events wait for the writer";
    queue.removeAll();
    EXPECT_EQ(CountedEvent::alive, 0);
}

// Each side runs on its own thread: the writer inserts ramps, retrying what the
// busy queue refuses; the reader takes them window by window. Every ramp reaches
// the reader once, whole.
TEST(PEventQueueLockedThreads, AWriterAndAReaderNeverWaitAndLoseNothing) {
    constexpr int rampCount = 2000;
    PEventQueueLocked queue;
    std::atomic<bool> writing { true };
    std::atomic<int> refusals { 0 };
    std::atomic<int> inserted { 0 };
    std::thread writer([&] {
        for (int i = 0; i < rampCount; ++i) {
            PParamEvent* event = ramp(i, 1.0, 0.0f, 1.0f, i);
            while (!queue.insert(event)) ++refusals;
            event->release();
            inserted.store(i + 1, std::memory_order_release);
        }
        writing = false;
    });
    std::vector<int> endsSeen;
    double now = 0.0;
    while (writing || now < rampCount + 1) {
        double from = now;
        double to = now + 0.25;
        // Time never passes a ramp the writer has not inserted yet (a slow writer
        // would otherwise see its ramp skipped as already past, not lost).
        if (writing && to > inserted.load(std::memory_order_acquire)) continue;
        float startValue = 0.0f;
        float endValue = 0.0f;
        std::int32_t tag = -1;
        // Read before the take: a take the writer's last insert found busy must not count
        // as nothing being due once the writer is done.
        const bool writerDone = !writing;
        if (!queue.takeRamp(from, to, startValue, endValue, tag)) {
            // Busy, or nothing due in the window: time moves on only once the writer is done.
            if (writerDone) now += 0.25;
            continue;
        }
        if (endValue == 1.0f) endsSeen.push_back(tag);
        now = to;
    }
    writer.join();
    EXPECT_EQ(static_cast<int>(endsSeen.size()), rampCount);
    for (int i = 0; i < static_cast<int>(endsSeen.size()); ++i) ASSERT_EQ(endsSeen[i], i);
    queue.removeAll();
    EXPECT_EQ(CountedEvent::alive, 0);
    RecordProperty("refusals", refusals.load());
}

TEST(PEventQueueLockedThreads, AClearDuringATakeTakesEffectAtTheNextOperation) {
    PEventQueueLocked queue;
    std::atomic<bool> stop { false };
    std::thread reader([&] {
        while (!stop) {
            double from = 0.0;
            double to = 0.1;
            float a = 0.0f;
            float b = 0.0f;
            std::int32_t tag = 0;
            queue.takeRamp(from, to, a, b, tag);
        }
    });
    bool deferred = false;
    for (int round = 0; round < 20000 && !deferred; ++round) {
        PParamEvent* event = ramp(50.0, 1.0, 0.0f, 1.0f);
        if (queue.insert(event)) {
            queue.removeAll();
            deferred = queue.isClearPending();
        }
        event->release();
    }
    stop = true;
    reader.join();
    if (!deferred) GTEST_SKIP() << "the reader never held the queue during a clear";
    if (queue.isClearPending()) {
        EXPECT_EQ(queue.getCount(), 1) << "the clear waits for the next operation";
    }
    PParamEvent* next = ramp(60.0, 1.0, 0.0f, 1.0f);
    EXPECT_TRUE(queue.insert(next));
    next->release();
    EXPECT_FALSE(queue.isClearPending());
    EXPECT_EQ(queue.getCount(), 1) << "only the event inserted after the clear";
    queue.removeAll();
    EXPECT_EQ(CountedEvent::alive, 0);
}
