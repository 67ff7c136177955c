#pragma once

// A named, numbered position on a marker track: a point with no length. The
// number (ID) is what the marker device and the key commands find it by.

#include "collect/CmText.h"
#include "engine/MEvent.h"

#include <cstdint>

class MMarkerEvent : public MEvent {
    TARVEX_CLASS(MMarkerEvent)

    // A marker is neither copied, resized nor muted, and stays in place when
    // its neighbours are removed with shuffle.
    static constexpr std::uint16_t markerFlags { notCopyableFlag | notResizableFlag | notMutableFlag | markerFlag |
                                                 noGapClosingFlag };
    static constexpr std::int32_t unnumbered { 0 };

    MMarkerEvent();
    MMarkerEvent(const MMarkerEvent& other);

    CmObject* clone() const override { return new MMarkerEvent(*this); }
    // The name as text, the ID, then the event's part (which carries the start).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double) override { }
    double getLength() const override { return 0.0; }
    void setName(const char* text) override;
    const CmText* getName() const override { return &name; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    virtual void setId(std::int32_t value) { id = value; }
    std::int32_t getId() const { return id; }

protected:
    // A cycle event refreshes its start from its locator while reading it.
    mutable double start { 0.0 };
    CmText name;
    std::int32_t id { unnumbered };

private:
    MListNode* parent { nullptr };  // not retained: it holds this event
};
