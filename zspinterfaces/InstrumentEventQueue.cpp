#include "zspinterfaces/InstrumentEventQueue.h"

static_assert((InstrumentEventQueue::capacity & (InstrumentEventQueue::capacity - 1)) == 0,
              "ring positions wrap by masking");

InstrumentEventQueue::InstrumentEventQueue() {
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i].sequence.store(i, std::memory_order_relaxed);
    reset();
}

bool InstrumentEventQueue::insert(std::uint32_t message, std::int32_t time, std::uint8_t key, int keepFree) {
    std::size_t position = producerPosition.load(std::memory_order_relaxed);
    for (;;) {
        if (keepFree > 0) {
            // The cell keepFree ahead still holds a message of the previous lap: too full.
            const std::size_t ahead = position + static_cast<std::size_t>(keepFree);
            const std::size_t aheadSequence = ring[ahead & (capacity - 1)].sequence.load(std::memory_order_acquire);
            if (static_cast<std::ptrdiff_t>(aheadSequence) - static_cast<std::ptrdiff_t>(ahead) < 0) {
                dropped.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
        }
        Cell& cell = ring[position & (capacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto lead = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (lead == 0) {
            if (producerPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.message = message;
                cell.time = time;
                cell.key = key;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (lead < 0) {
            // The engine has not taken this cell's previous message yet: the ring is full.
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            position = producerPosition.load(std::memory_order_relaxed);
        }
    }
}

void InstrumentEventQueue::takeInRing() {
    while (freeHead != none) {
        Cell& cell = ring[consumerPosition & (capacity - 1)];
        if (cell.sequence.load(std::memory_order_acquire) != consumerPosition + 1) return;
        insertOrdered(cell.message, cell.time, cell.key);
        cell.sequence.store(consumerPosition + capacity, std::memory_order_release);
        ++consumerPosition;
    }
}

bool InstrumentEventQueue::insertOrdered(std::uint32_t message, std::int32_t time, std::uint8_t key) {
    if (freeHead == none) return false;
    const std::int16_t index = freeHead;
    Node& node = nodes[index];
    freeHead = node.next;
    node.message = message;
    node.time = time;
    node.key = key;
    // After every node not later than this one: walk back from the end, where events
    // arriving in time order land at once.
    std::int16_t after = tail;
    while (after != none && nodes[after].time > time) after = nodes[after].previous;
    node.previous = after;
    node.next = after == none ? head : nodes[after].next;
    if (node.next != none)
        nodes[node.next].previous = index;
    else
        tail = index;
    if (after != none)
        nodes[after].next = index;
    else
        head = index;
    ++listed;
    return true;
}

void InstrumentEventQueue::unlink(std::int16_t index) {
    Node& node = nodes[index];
    if (node.previous != none)
        nodes[node.previous].next = node.next;
    else
        head = node.next;
    if (node.next != none)
        nodes[node.next].previous = node.previous;
    else
        tail = node.previous;
    node.previous = none;
    node.next = freeHead;
    freeHead = index;
    --listed;
}

bool InstrumentEventQueue::popBefore(std::int32_t end, std::uint32_t& message, std::int32_t& time, std::uint8_t key) {
    takeInRing();
    for (std::int16_t index = head; index != none && nodes[index].time < end; index = nodes[index].next) {
        const Node& node = nodes[index];
        if (key != 0 && node.key != key) continue;
        message = node.message;
        time = node.time;
        unlink(index);
        return true;
    }
    return false;
}

void InstrumentEventQueue::reset() {
    head = tail = none;
    for (int i = 0; i < capacity; ++i) {
        nodes[i].previous = none;
        nodes[i].next = static_cast<std::int16_t>(i + 1 < capacity ? i + 1 : none);
    }
    freeHead = 0;
    listed = 0;
    // Messages producers finished before now go as well.
    for (;;) {
        Cell& cell = ring[consumerPosition & (capacity - 1)];
        if (cell.sequence.load(std::memory_order_acquire) != consumerPosition + 1) break;
        cell.sequence.store(consumerPosition + capacity, std::memory_order_release);
        ++consumerPosition;
    }
}

int InstrumentEventQueue::waitingCount() {
    takeInRing();
    const std::size_t claimed = producerPosition.load(std::memory_order_acquire);
    return listed + static_cast<int>(claimed - consumerPosition);
}
