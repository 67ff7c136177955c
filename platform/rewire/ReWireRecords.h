#pragma once

// The records the mixer side and a ReWire device exchange. Integers are 32-bit little
// endian and every record starts with its own size, filled in by the caller; fields that
// hold an address are 64 bits wide, so the layouts differ from the 32-bit originals only
// there (the event buffer descriptor and the drive input record).

#include <cstddef>
#include <cstdint>

namespace rewire {

constexpr int maxChannels = 256;
constexpr int maxBuses = 256;
constexpr int channelsPerBus = 16;
constexpr int nameSize = 32;
constexpr int channelInfoNameSize = 64;
// The events the mixer hands a device in one block.
constexpr int inputEventCapacity = 10000;

struct OpenInfo {
    std::int32_t size { sizeof(OpenInfo) };
    std::int32_t audioInfoSize { 12 };
    std::int32_t sampleRate { 44100 };
    std::int32_t maxBlockFrames { 1024 };
};
static_assert(sizeof(OpenInfo) == 16);

struct AudioInfo {
    std::int32_t size { sizeof(AudioInfo) };
    std::int32_t sampleRate { 0 };
    std::int32_t blockFrames { 0 };
};
static_assert(sizeof(AudioInfo) == 12);

struct DeviceInfo {
    std::int32_t size { sizeof(DeviceInfo) };
    char name[nameSize] {};
    std::int32_t channelCount { 0 };
    char channelNames[maxChannels][nameSize] {};
    std::uint8_t reserved[32] {};
    // Bit p set: channels 2p and 2p + 1 form a stereo pair.
    std::uint32_t stereoPairs[4] {};
    std::int32_t maxEventsOut { 0 };
    std::int32_t reserved2 { 0 };
};
static_assert(sizeof(DeviceInfo) == 8288);
static_assert(offsetof(DeviceInfo, channelCount) == 36);
static_assert(offsetof(DeviceInfo, stereoPairs) == 8264);
static_assert(offsetof(DeviceInfo, maxEventsOut) == 8280);

// One event: a request (types 11-16, 101) or a MIDI message (type 10).
struct Event {
    std::uint16_t type { 0 };
    std::uint16_t reserved { 0 };
    // MIDI: the sample offset; requests: their first value.
    std::int32_t value { 0 };
    std::int32_t value2 { 0 };
    std::uint16_t bus { 0 };
    std::uint16_t channel { 0 };
    std::uint16_t status { 0 };
    std::uint16_t data1 { 0 };
    std::uint16_t data2 { 0 };
    std::uint16_t reserved2 { 0 };
};
static_assert(sizeof(Event) == 24);

enum EventType : std::uint16_t {
    midiEvent = 10,
    repositionRequest = 11,
    signatureRequest = 12,
    tempoRequest = 13,
    loopRequest = 14,
    playRequest = 15,
    stopRequest = 16,
    channelsChangedRequest = 101,
};

// The byte fields requests carry inside the event: the signature's numerator and
// denominator are the bytes at offsets 4 and 5, the loop switch the byte at offset 12.
inline std::uint8_t byteAt(const Event& event, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(&event)[offset];
}
inline void setByteAt(Event& event, std::size_t offset, std::uint8_t value) {
    reinterpret_cast<std::uint8_t*>(&event)[offset] = value;
}

struct EventBuffer {
    std::int32_t size { sizeof(EventBuffer) };
    std::int32_t recordSize { sizeof(Event) };
    std::int32_t count { 0 };
    std::int32_t capacity { 0 };
    Event* records { nullptr };
};
static_assert(sizeof(EventBuffer) == 24);

inline bool testBit(const std::uint32_t* words, int bit) {
    return (words[bit / 32] >> (bit % 32)) & 1U;
}
inline void setBit(std::uint32_t* words, int bit, bool on) {
    const std::uint32_t mask = 1U << (bit % 32);
    words[bit / 32] = on ? words[bit / 32] | mask : words[bit / 32] & ~mask;
}

struct DriveIn {
    std::int32_t size { sizeof(DriveIn) };
    std::int32_t reserved { 0 };
    EventBuffer events {};
    std::uint32_t wanted[maxChannels / 32] {};
    float* buffers[maxChannels] {};
    // 1/15360 quarter notes.
    std::int32_t songPosition { 0 };
    std::int32_t frames { 0 };
    // 0 stopped, 1 playing, 2 the first block after a start.
    std::int32_t playMode { 0 };
    // Thousandths of a beat per minute.
    std::int32_t tempo { 0 };
    std::int32_t numerator { 0 };
    std::int32_t denominator { 0 };
    std::int32_t loopStart { 0 };
    std::int32_t loopEnd { 0 };
    std::int32_t loopOn { 0 };
    std::int32_t reserved2 { 0 };
};

struct DriveOut {
    std::int32_t size { sizeof(DriveOut) };
    std::int32_t reserved { 0 };
    EventBuffer events {};
    std::uint32_t rendered[maxChannels / 32] {};
};

struct EventInfo {
    std::int32_t size { sizeof(EventInfo) };
    std::uint32_t buses[maxBuses / 32] {};
};
static_assert(sizeof(EventInfo) == 36);

struct BusInfo {
    std::int32_t size { sizeof(BusInfo) };
    std::uint32_t channels { 0 };
    char name[nameSize] {};
};
static_assert(sizeof(BusInfo) == 40);

struct EventTarget {
    std::uint16_t bus { 0 };
    std::uint16_t channel { 0 };
};
static_assert(sizeof(EventTarget) == 4);

struct ChannelInfo {
    std::int32_t size { sizeof(ChannelInfo) };
    char name[channelInfoNameSize] {};
};
static_assert(sizeof(ChannelInfo) == 68);

// The name of a controller or a note of an event channel.
struct NameInfo {
    std::int32_t size { sizeof(NameInfo) };
    char name[channelInfoNameSize] {};
};

}  // namespace rewire
