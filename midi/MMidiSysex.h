#pragma once

// A system-exclusive message in a MIDI part: the whole message (0xF0 ...
// 0xF7) in a shared PSysexChunk. Copies share the chunk, so a change of the
// bytes through one is seen by all.

#include "collect/FSharedHolder.h"
#include "midi/MMidiEvent.h"

class PSysexChunk;

class MMidiSysex : public MMidiEvent {
    TARVEX_CLASS(MMidiSysex)

    static constexpr std::uint8_t status { 0xF0 };

    // No payload; the channel byte holds 0xF0.
    MMidiSysex();
    // A fresh payload with exactly count bytes (none for a count of 0 or less).
    MMidiSysex(const std::uint8_t* bytes, int count);
    // Shares the other's payload.
    MMidiSysex(const MMidiSysex& other);
    MMidiSysex& operator=(const MMidiSysex&) = delete;

    // A new event holding a copy of a system-exclusive item's bytes.
    static MMidiSysex* createFromItem(const PMidiEvent* item);

    CmObject* clone() const override { return new MMidiSysex(*this); }
    // "SysEx", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }
    // A system-exclusive item sharing the payload.
    PMidiEvent* createMessage() const override;
    // The event print, then "Data" and "-" before each byte.
    void printOn(std::ostream& out) const override;
    // The MIDI event record, then the payload's record (an empty one without payload).
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    PSysexChunk* getPayload() const { return payload.get(); }
    // Shares the chunk (retained once more).
    void setPayload(PSysexChunk* chunk);

private:
    FSharedHolder<PSysexChunk> payload;
};
