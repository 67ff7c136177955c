#include "zspinterfaces/values/ZSPFXChangeRing.h"

// Each cell's sequence says whose turn it is: equal to a write position, the cell is free
// for that writer; one past it, the change in it is ready for the reader.
ZSPFXChangeRing::ZSPFXChangeRing() {
    for (std::size_t i = 0; i < capacity; ++i) cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool ZSPFXChangeRing::push(const Change& change) {
    std::size_t position = writePosition.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells[position % capacity];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::intptr_t>(sequence) - static_cast<std::intptr_t>(position);
        if (difference == 0) {
            if (writePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.change = change;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (difference < 0) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            position = writePosition.load(std::memory_order_relaxed);
        }
    }
}

bool ZSPFXChangeRing::pop(Change& change) {
    Cell& cell = cells[readPosition % capacity];
    if (cell.sequence.load(std::memory_order_acquire) != readPosition + 1) return false;
    change = cell.change;
    cell.sequence.store(readPosition + capacity, std::memory_order_release);
    ++readPosition;
    return true;
}
