#pragma once

// One tempo change of a tempo track as an event of the tree: its start in
// ticks, its tempo in beats per minute and how the tempo reaches it (a jump or
// a ramp). It mirrors a record of the track and is never stored: the track is.

#include "engine/MEvent.h"

#include <cstdint>

class MTempoEvent : public MEvent {
    TARVEX_CLASS(MTempoEvent)

    static constexpr std::int32_t jumpKind { 0 };
    static constexpr std::int32_t rampKind { 1 };
    // The slowest tempo an edit may leave.
    static constexpr float minimumTempo { 1.0f };

    MTempoEvent() = default;
    MTempoEvent(double start, float tempo, std::int32_t kind) : start(start), tempo(tempo), kind(kind) { }
    MTempoEvent(const MTempoEvent& other) = default;

    CmObject* clone() const override { return new MTempoEvent(*this); }
    bool readFrom(FArchive*) override { return false; }
    bool writeTo(FArchive*) const override { return false; }

    void setStart(double newStart) override { start = newStart; }
    double getStart() const override { return start; }
    // A tempo change has no length.
    void setLength(double) override { }
    double getLength() const override { return 0.0; }
    // Hundredths of a beat per minute, rounded; never below the minimum tempo.
    std::int32_t getVertical() const override;
    void setVertical(std::int32_t value) override;

    float getTempo() const { return tempo; }
    void setTempo(float bpm) { tempo = bpm; }
    std::int32_t getKind() const { return kind; }
    void setKind(std::int32_t newKind) { kind = newKind; }

private:
    double start { 0.0 };
    float tempo { 120.0f };
    std::int32_t kind { jumpKind };
};
