#pragma once

// A MIDI item that carries one system-exclusive message: status 0xF0 and the
// bytes in a shared PSysexChunk (none until a byte is added). Clones share
// the chunk; the bytes are never copied on the way to the output.

#include "midi/PMidiEvent.h"

class PSysexChunk;

class PSysexEvent : public PMidiEvent {
    TARVEX_CLASS(PSysexEvent)

    // Status 0xF0, no payload.
    PSysexEvent();
    // Exactly count bytes; a count of 0 or less gives an empty message.
    PSysexEvent(const std::uint8_t* bytes, int count);
    // Shares the chunk (retained once more).
    explicit PSysexEvent(PSysexChunk* chunk);
    // Shares the other's chunk.
    PSysexEvent(const PSysexEvent& other) = default;
    PSysexEvent& operator=(const PSysexEvent&) = delete;

    CmObject* clone() const override { return new PSysexEvent(*this); }

    // Exactly count bytes (see the constructor).
    bool setData(const std::uint8_t* bytes, int count);
    bool appendByte(std::uint8_t byte);
    bool appendBytes(const std::uint8_t* bytes, int count);
    // Over the chunk chain; 0 without payload.
    int getByteCount() const;
    // The first chunk's bytes; null without payload.
    const std::uint8_t* getData() const;
    // 0 beyond the end or without payload.
    std::uint8_t byteAt(int index) const;
    PSysexChunk* getChunk() const;

private:
    PSysexChunk* chunkForWriting();
};

static_assert(sizeof(PSysexEvent) == sizeof(PMidiEvent), "the pool keeps blocks of one size");
