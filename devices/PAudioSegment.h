#pragma once

// One contiguous piece of audio to play or being recorded: the stream it
// comes from (the target, counted), where in that stream it begins (the
// offset), where it lies on the time line (start and length), its gain, and
// the track's automatic-fade switches it was made with.

#include "devices/PEvent.h"

#include <cstdint>

class FStream;

class PAudioSegment : public PEvent {
    TARVEX_CLASS(PAudioSegment)

    // The take is being recorded.
    static constexpr std::uint16_t recordingFlag { 0x02 };
    // Copies of the three automatic-fade switches, in the order of their bits.
    static constexpr std::uint16_t fadeFlags[] { 0x10, 0x20, 0x40 };
    static constexpr std::uint16_t anyFadeFlags { 0x70 };

    PAudioSegment() = default;
    // A segment of the stream (retained), not yet placed.
    explicit PAudioSegment(FStream* stream);
    // Words 2 and 4, flags, gain, fades and substitute; with times also the
    // start, length, offset and stream.
    PAudioSegment(const PAudioSegment& other, bool withTimes);
    PAudioSegment(const PAudioSegment& other) = default;

    CmObject* clone() const override { return new PAudioSegment(*this); }
    // The event's print with " File " and the name of the stream's file.
    void printOn(std::ostream& out) const override;
    // Start, length and offset as three doubles; nothing else is kept.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    float getGain() const { return gain; }
    void setGain(float value) { gain = value; }
    // The settings record is kept, not counted; bits 0 to 2 of its switch word
    // set or clear the three fade flags.
    void setFades(CmObject* settings, std::uint32_t switchWord);
    bool hasFades() const { return (getFlags() & anyFadeFlags) != 0; }
    CmObject* getFadeSettings() const { return fadeSettings; }
    // A stream to play in place of the target (not counted), null for none.
    void setSubstituteStream(FStream* stream) { substituteStream = stream; }
    FStream* getSubstituteStream() const { return substituteStream; }
    // What a player reads: the substitute when there is one, else the target.
    FStream* getPlayStream() const;

private:
    float gain { 1.0f };
    FStream* substituteStream { nullptr };
    CmObject* fadeSettings { nullptr };
};
