#include "midi/PMidiEvent.h"

#include "collect/FBlockPool.h"
#include "collect/FClass.h"

#include <cassert>
#include <iomanip>
#include <new>
#include <ostream>

TARVEX_DEFINE_CLASS(PMidiEvent, PEvent, 0)

namespace {

// Made on first use and never destroyed: items released while the program
// ends still find it. What it keeps stays reachable through it.
FBlockPool& pool() {
    static FBlockPool* const items = new FBlockPool(PMidiEvent::poolMaximum, sizeof(PMidiEvent));
    return *items;
}

// The message lengths of the system common and real-time types.
int systemMessageLength(std::uint8_t status) {
    switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
    }
}

}  // namespace

PMidiEvent::PMidiEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    : status(status), data1(data1), data2(data2) {
}

PMidiEvent::PMidiEvent(const PMidiEvent& other)
    : PEvent(other),
      status(other.status),
      data1(other.data1),
      data2(other.data2),
      offVelocity(other.offVelocity),
      playMode(other.playMode),
      source(other.source),
      songTime(other.songTime) {
    if (CmObject* shared = other.payload.get()) {
        shared->retain();
        payload.reset(shared);
    }
}

void* PMidiEvent::operator new(std::size_t size) {
    assert(size <= sizeof(PMidiEvent));
    (void)size;
    void* block = pool().get();
    if (!block) throw std::bad_alloc();
    return block;
}

void* PMidiEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    assert(size <= sizeof(PMidiEvent));
    (void)size;
    return pool().get();
}

void PMidiEvent::operator delete(void* block) {
    if (block) pool().put(block);
}

void PMidiEvent::operator delete(void* block, const std::nothrow_t&) noexcept {
    operator delete(block);
}

int PMidiEvent::getPoolFreeCount() {
    return pool().getFreeCount();
}

void PMidiEvent::printOn(std::ostream& out) const {
    PEvent::printOn(out);
    const auto hex = [&out](int value) { out << std::setw(2) << std::setfill('0') << std::hex << value; };
    out << "MIDI ";
    hex(getType());
    out << ' ';
    hex(getChannel());
    out << ' ';
    hex(data1);
    out << ' ';
    hex(data2);
    out << std::dec << std::setfill(' ') << '\n';
}

void PMidiEvent::setType(std::uint8_t type) {
    status = type >= firstSystemType ? type : static_cast<std::uint8_t>((type & ~channelMask) | getChannel());
}

void PMidiEvent::setChannel(std::uint8_t channel) {
    if (status >= firstSystemType) return;
    status = static_cast<std::uint8_t>((status & ~channelMask) | (channel & channelMask));
}

void PMidiEvent::set14BitValue(int value) {
    data1 = static_cast<std::uint8_t>(value & dataMask);
    data2 = static_cast<std::uint8_t>((value >> 7) & dataMask);
}

std::uint32_t PMidiEvent::packShortMessage() const {
    return static_cast<std::uint32_t>(getType() | getChannel()) | static_cast<std::uint32_t>(data1 & dataMask) << 8 |
           static_cast<std::uint32_t>(data2 & dataMask) << 16;
}

int PMidiEvent::shortMessageBytes(std::uint8_t bytes[3]) const {
    const std::uint8_t type = getType();
    if (type == sysexType) return 0;
    bytes[0] = status;
    bytes[1] = data1 & dataMask;
    bytes[2] = data2 & dataMask;
    if (type >= firstSystemType) return systemMessageLength(status);
    return type == programChangeType || type == channelPressureType ? 2 : 3;
}
