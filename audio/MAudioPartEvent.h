#pragma once

// An audio part on an audio track: a part event whose node is an MAudioPart,
// with a content offset and a number that orders it among overlapping
// events. Gluing an audio event to it takes the event into the part.

#include "engine/MPartEvent.h"

#include <cstdint>

class TTimeDomain;

class MAudioPartEvent : public MPartEvent {
    TARVEX_CLASS(MAudioPartEvent)

    static constexpr const char* constraintsMessage { "TestConstraints" };
    static constexpr const char* actionAttribute { "Action" };
    static constexpr std::int32_t noNumber { -1 };

    // No part.
    MAudioPartEvent() = default;
    // A new MAudioPart of that name in that time domain.
    MAudioPartEvent(const char* name, const TTimeDomain& domain);
    // The kept flags, span, offset and number; the part shared when share is
    // set, else a copy of it.
    MAudioPartEvent(const MAudioPartEvent& other, bool share);

    // A copy with a copy of the part.
    CmObject* clone() const override { return new MAudioPartEvent(*this, false); }
    // Mode 1: an empty part of the same name and domain; mode 2: a copy
    // sharing the part; others a copy with a copied part.
    MEvent* duplicate(int mode) const override;
    // The event's form, then the number (int32).
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // "TestConstraints" with an "Action": the fade and crossfade upkeep of the contents (1).
    int handleMessage(FMessage* message) override;
    // Another part: the part glue; an audio event: taken into a copy of this part.
    MEvent* glue(MContext* context, MEvent* other) override;
    MEventEditHandler* getEditHandler() const override;

    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    std::int32_t getPriority() const override { return number; }
    void setPriority(std::int32_t value) override { number = value; }
    std::int32_t getNumber() const { return number; }
    void setNumber(std::int32_t value) { number = value; }

private:
    MAudioPartEvent(const MAudioPartEvent& other) = default;

    double offset { 0.0 };
    std::int32_t number { noNumber };
};
