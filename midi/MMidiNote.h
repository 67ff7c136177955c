#pragma once

// A note in a MIDI part: note number in data 1, velocity in data 2, release
// velocity in data 3 (recorded, neither stored nor sent), and a length. The
// start and length shifts keep the played (unquantized) values, so that a
// quantize can be undone to where the notes were played.

#include "midi/MMidiEvent.h"

class MMidiNote : public MMidiEvent {
    TARVEX_CLASS(MMidiNote)

    static constexpr std::uint8_t status { 0x90 };

    MMidiNote() = default;
    MMidiNote(const MMidiNote& other) = default;
    MMidiNote& operator=(const MMidiNote&) = delete;

    CmObject* clone() const override { return new MMidiNote(*this); }
    // "Note", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }
    // The item carries the note's length; the output adds the note-off.
    PMidiEvent* createMessage() const override;
    // The MIDI event record, then length, start shift and length shift (doubles).
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    // Setting the start or the length forgets the played value.
    void setStart(double time) override;
    void setLength(double duration) override;
    double getLength() const override { return length; }
    // Move while keeping the played value (value + shift) where it was.
    void moveStartKeepPlayed(double time);
    void changeLengthKeepPlayed(double duration);
    double getStartShift() const { return startShift; }
    void setStartShift(double shift) { startShift = shift; }
    double getLengthShift() const { return lengthShift; }
    void setLengthShift(double shift) { lengthShift = shift; }

private:
    double length { 0.0 };
    double startShift { 0.0 };
    double lengthShift { 0.0 };
};
