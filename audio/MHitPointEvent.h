#pragma once

// An attack found in a clip's audio: a point one sample long at a frame of the
// clip, with the level the detection measured (0 to 127 within full scale).

#include "collect/CmText.h"
#include "engine/MEvent.h"

#include <cstdint>

class MHitPointEvent : public MEvent {
    TARVEX_CLASS(MHitPointEvent)

    MHitPointEvent() = default;
    MHitPointEvent(double start, std::int16_t level) : start(start), level(level) { }
    MHitPointEvent(const MHitPointEvent& other);

    CmObject* clone() const override { return new MHitPointEvent(*this); }
    // The event's record, then the level as a 16-bit integer.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    const CmText* getName() const override;
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    std::int16_t getLevel() const { return level; }
    void setLevel(std::int16_t value) { level = value; }

private:
    double start { 0.0 };
    double length { 1.0 };
    std::int16_t level { 0 };
    MListNode* parent { nullptr };  // not retained: it holds this event
};
