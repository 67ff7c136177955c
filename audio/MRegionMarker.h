#pragma once

// A named range of an audio clip's frames, kept in the clip's event list beside
// its loop and sync markers; the time stamp of its first frame when the
// recording gave one.

#include "collect/CmText.h"
#include "engine/MEvent.h"

class MRegionMarker : public MEvent {
    TARVEX_CLASS(MRegionMarker)

    static constexpr double noOriginTime { -1.0 };

    MRegionMarker() = default;
    explicit MRegionMarker(const char* name) : name(name ? name : "") { }
    MRegionMarker(const MRegionMarker& other);

    CmObject* clone() const override { return new MRegionMarker(*this); }
    // The name, start, length and origin time (class version 1 on), then the event's part.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    void setName(const char* text) override { name = text ? text : ""; }
    const CmText* getName() const override { return &name; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    // Seconds on the recording's time line; noOriginTime when there is none.
    double getOriginTime() const { return originTime; }
    void setOriginTime(double seconds) { originTime = seconds; }
    bool hasOriginTime() const { return originTime >= 0.0; }

private:
    double originTime { noOriginTime };
    CmText name;
    double start { 0.0 };
    double length { 0.0 };
    MListNode* parent { nullptr };  // not retained: it holds this event
};
