#pragma once

// One MIDI message travelling through the program at run time (input,
// playback, thru, remotes, patch changes): a pooled, reference-counted item
// with the status byte, two data bytes, the release velocity of a note-on and
// a payload for the kinds that carry more (PSysexEvent, PMidiString). Its
// start is in seconds on the program's clock; a negative start means now.
//
// Every item of the three kinds comes from one lock-free pool of blocks of
// one size, so that the input callbacks and output threads make and drop
// items without reaching the heap in steady state.

#include "collect/FSharedHolder.h"
#include "devices/PEvent.h"

#include <cstddef>
#include <cstdint>
#include <new>

class PMidiEvent : public PEvent {
    TARVEX_CLASS(PMidiEvent)

    // Message types (the status byte's high nibble; system types whole).
    static constexpr std::uint8_t noteOffType { 0x80 };
    static constexpr std::uint8_t noteOnType { 0x90 };
    static constexpr std::uint8_t polyPressureType { 0xA0 };
    static constexpr std::uint8_t controllerType { 0xB0 };
    static constexpr std::uint8_t programChangeType { 0xC0 };
    static constexpr std::uint8_t channelPressureType { 0xD0 };
    static constexpr std::uint8_t pitchBendType { 0xE0 };
    static constexpr std::uint8_t sysexType { 0xF0 };
    static constexpr std::uint8_t sysexEnd { 0xF7 };
    static constexpr std::uint8_t systemResetType { 0xFF };
    static constexpr std::uint8_t firstSystemType { 0xF0 };
    static constexpr std::uint8_t channelMask { 0x0F };
    static constexpr std::uint8_t dataMask { 0x7F };
    // The controllers the program itself sends.
    static constexpr std::uint8_t bankSelectController { 0 };
    static constexpr std::uint8_t bankSelectLsbController { 32 };
    static constexpr std::uint8_t allNotesOffController { 123 };
    // How a player produced the item: plain, chased before a position, or a
    // note that sounds across the start position.
    static constexpr std::uint8_t playModeNormal { 0 };
    static constexpr std::uint8_t playModeChase { 1 };
    static constexpr std::uint8_t playModeSounding { 2 };
    // Items the pool keeps for reuse.
    static constexpr int poolMaximum { 2000 };

    // Status, data and off velocity 0, no payload, due at once.
    PMidiEvent() = default;
    PMidiEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // The event part, the four bytes, the source and the same payload.
    PMidiEvent(const PMidiEvent& other);
    PMidiEvent& operator=(const PMidiEvent&) = delete;
    ~PMidiEvent() override = default;

    // Every item of the three kinds lives in a block of the pool.
    static void* operator new(std::size_t size);
    // Null when the heap refuses (the class registry's factory makes items so).
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    // Blocks the pool keeps at the moment.
    static int getPoolFreeCount();

    CmObject* clone() const override { return new PMidiEvent(*this); }
    // The event part, then "MIDI " type, channel, data1 and data2 in two-digit hexadecimal.
    void printOn(std::ostream& out) const override;

    // Status without the channel for channel messages; whole for system messages.
    std::uint8_t getType() const { return status >= firstSystemType ? status : status & ~channelMask; }
    void setType(std::uint8_t type);
    std::uint8_t getChannel() const { return status & channelMask; }
    // System messages keep their status.
    void setChannel(std::uint8_t channel);
    std::uint8_t getStatus() const { return status; }
    std::uint8_t getData1() const { return data1; }
    void setData1(std::uint8_t value) { data1 = value; }
    std::uint8_t getData2() const { return data2; }
    void setData2(std::uint8_t value) { data2 = value; }
    std::uint8_t getOffVelocity() const { return offVelocity; }
    void setOffVelocity(std::uint8_t value) { offVelocity = value; }
    // The pitch-bend value, 0 to 16383.
    int get14BitValue() const { return data1 | (data2 << 7); }
    void set14BitValue(int value);
    // Status in bits 0-7, data1 in 8-15, data2 in 16-23; data bytes masked to 7 bits.
    std::uint32_t packShortMessage() const;
    // The bytes a short message puts on the wire (1 to 3); 0 for system-exclusive.
    int shortMessageBytes(std::uint8_t bytes[3]) const;
    bool isNoteOn() const { return getType() == noteOnType; }
    bool isNoteOff() const { return getType() == noteOffType; }

    // Whoever produced the item (a track, a remote, a player); not retained.
    const void* getSource() const { return source; }
    void setSource(const void* producer) { source = producer; }
    std::uint8_t getPlayMode() const { return playMode; }
    void setPlayMode(std::uint8_t mode) { playMode = mode; }
    // Where a player placed the item on the song's time line (seconds, cycles
    // unfolded) before its start became a time on the program's clock; negative
    // for items no player placed. Outputs that count the audio device's frames
    // place it from there, free of the clock's drift against the device.
    double getSongTime() const { return songTime; }
    void setSongTime(double seconds) { songTime = seconds; }

protected:
    // What the kinds with a payload keep there (a sysex chunk, a list of items).
    CmObject* getPayload() const { return payload.get(); }
    // Takes over the caller's reference.
    void setPayload(CmObject* object) { payload.reset(object); }

private:
    std::uint8_t status { 0 };
    std::uint8_t data1 { 0 };
    std::uint8_t data2 { 0 };
    std::uint8_t offVelocity { 0 };
    std::uint8_t playMode { playModeNormal };
    const void* source { nullptr };
    double songTime { -1.0 };
    FSharedHolder<CmObject> payload;
};
