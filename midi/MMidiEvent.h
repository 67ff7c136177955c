#pragma once

// The base of the MIDI events a MIDI part holds (notes, pressures,
// controllers, program changes, pitch bend, system-exclusive): a channel and
// three data bytes at a start in the part's time domain. Events without a
// length field last until the next event of their kind in the part. Converts
// to and from the pooled run-time item PMidiEvent.

#include "engine/MEvent.h"

#include <cstdint>

class PMidiEvent;

class MMidiEvent : public MEvent {
    TARVEX_CLASS(MMidiEvent)

    // The length of an event with no later event of its kind.
    static constexpr double openLength { 1e20 };
    static constexpr int highestChannel { 15 };
    // Stored records carry the flags from this class version on.
    static constexpr int firstVersionWithFlags { 1 };

    // Start -1.0, channel and data 0.
    MMidiEvent() = default;
    MMidiEvent(const MMidiEvent& other);
    MMidiEvent& operator=(const MMidiEvent&) = delete;

    // A new part event for a run-time item (a new reference), or null for a
    // type no part event holds.
    static MMidiEvent* createFromMessage(const PMidiEvent* message);
    // A new pooled item with the part-local start (and a note's length).
    virtual PMidiEvent* createMessage() const;

    // Object and event interface.
    // The event print, then "MIDI " status, channel, data 1 and data 2 in hexadecimal.
    void printOn(std::ostream& out) const override;
    // Start (double), channel, data 1, data 2 (bytes), stored flags (16 bits).
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    void setStart(double time) override { start = time; }
    double getStart() const override { return start; }
    // To the next event of the kind; setting does nothing (notes keep a field).
    void setLength(double) override { }
    double getLength() const override;
    // Data 1: note number, controller number, program.
    std::int32_t getVertical() const override { return data1; }
    void setVertical(std::int32_t value) override { data1 = static_cast<std::uint8_t>(value); }

    // The part's list that holds the event (not retained; a copy has none).
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    // MIDI operations.
    virtual int getChannel() const { return channel; }
    // Channels outside 0..15 are ignored.
    virtual void setChannel(int value);
    virtual std::uint8_t getStatus() const = 0;
    virtual std::uint8_t getData1() const { return data1; }
    virtual void setData1(std::uint8_t value) { data1 = value; }
    virtual std::uint8_t getData2() const { return data2; }
    virtual void setData2(std::uint8_t value) { data2 = value; }
    virtual std::uint8_t getData3() const { return data3; }
    virtual void setData3(std::uint8_t value) { data3 = value; }
    // Data 2 unless a kind says otherwise.
    virtual int getValue() const { return data2; }
    virtual void setValue(int value) { data2 = static_cast<std::uint8_t>(value); }
    // The value over its full scale (127, or 16383 for pitch bend).
    virtual float getNormalizedValue() const { return static_cast<float>(getValue()) * (1.0f / 127.0f); }
    // The next and previous event of the same kind in the part's list, or null.
    virtual MMidiEvent* nextOfKind() const;
    virtual MMidiEvent* previousOfKind() const;

protected:
    // Same class; kinds keyed by data 1 compare it too.
    virtual bool isSameKind(const MMidiEvent* other) const;
    // The channel as the stored record and print give it.
    std::uint8_t getChannelByte() const { return channel; }
    void setChannelByte(std::uint8_t value) { channel = value; }

private:
    double start { -1.0 };
    MListNode* parent { nullptr };
    std::uint8_t channel { 0 };
    std::uint8_t data1 { 0 };
    std::uint8_t data2 { 0 };
    std::uint8_t data3 { 0 };
};
