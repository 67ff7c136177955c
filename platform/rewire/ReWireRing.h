#pragma once

// A ring of records with one writer thread and one reader thread and no lock: the writer
// stores a record before it publishes the new write index, the reader copies a record
// before it publishes the new read index. Of its slots one always stays free (full when
// the read index is one past the write index), so it holds at most slots - 1 records.
// Storage is taken only by reset, which neither side may overlap.

#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

namespace rewire {

template <typename Record>
class Ring {
public:
    Ring() = default;
    explicit Ring(std::size_t slots) { reset(slots); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    // Empties the ring and gives it slots places (at least 2).
    void reset(std::size_t slots) {
        records.assign(slots < 2 ? 2 : slots, Record {});
        writeIndex.store(0, std::memory_order_relaxed);
        readIndex.store(0, std::memory_order_release);
    }
    std::size_t slots() const { return records.size(); }

    // Writer side: false (and nothing stored) when full.
    bool push(const Record& record) {
        if (records.empty()) return false;
        const std::size_t write = writeIndex.load(std::memory_order_relaxed);
        const std::size_t next = (write + 1) % records.size();
        if (next == readIndex.load(std::memory_order_acquire)) return false;
        records[write] = record;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Reader side: the oldest record without taking it; null when empty.
    const Record* peek() const {
        const std::size_t read = readIndex.load(std::memory_order_relaxed);
        if (records.empty() || read == writeIndex.load(std::memory_order_acquire)) return nullptr;
        return &records[read];
    }
    // Reader side: takes the oldest record; false when empty.
    bool pop(Record& record) {
        const Record* oldest = peek();
        if (oldest == nullptr) return false;
        record = *oldest;
        drop();
        return true;
    }
    // Reader side: forgets the record peek answered.
    void drop() {
        const std::size_t read = readIndex.load(std::memory_order_relaxed);
        assert(read != writeIndex.load(std::memory_order_acquire));
        readIndex.store((read + 1) % records.size(), std::memory_order_release);
    }

    bool empty() const {
        return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
    }
    std::size_t size() const {
        if (records.empty()) return 0;
        const std::size_t write = writeIndex.load(std::memory_order_acquire);
        const std::size_t read = readIndex.load(std::memory_order_acquire);
        return (write + records.size() - read) % records.size();
    }

private:
    std::vector<Record> records;
    std::atomic<std::size_t> writeIndex { 0 };
    std::atomic<std::size_t> readIndex { 0 };
};

}  // namespace rewire
