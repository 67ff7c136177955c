#pragma once

// A track's place in the event tree: an event whose node holds the track's
// own events and whose length is the project's, holding the track object
// that connects it to the studio. It lives in a track list.

#include "engine/MEvent.h"

#include <cstdint>

class MContext;
class MTrack;

class MTrackEvent : public MEvent {
    TARVEX_CLASS(MTrackEvent)

    // Track flags: events on this track are points without extent (markers).
    static constexpr std::uint32_t pointEventsFlag { 0x2 };
    static constexpr std::int32_t initialSecondValue { 35 };
    // Muting marks this much of the node changed, from 0: one week.
    static constexpr double muteRangeSeconds { 604800.0 };
    static constexpr double cycleEndTolerance { 1e-5 };
    static constexpr std::int32_t classVersion { 1 };

    MTrackEvent();
    // Takes a reference on each and joins the node's referrers.
    MTrackEvent(MDataNode* node, MTrack* track);
    // Every field but the parent (the copy is in no list); a reference of its
    // own on the track and the node.
    MTrackEvent(const MTrackEvent& other);
    ~MTrackEvent() override;

    CmObject* clone() const override { return new MTrackEvent(*this); }
    // Class name, vertical position, ":", name; then the node or "No Tracknode".
    void printOn(std::ostream& out) const override;
    // The event's part, then the track, then the two stored values.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Mode 0: a copy through memory with a track and node of its own.
    MEvent* duplicate(int mode) const override;

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    // The project's length in the node's domain once the node has a root.
    double getLength() const override;
    // The node, then the track.
    bool activate() override;
    // The track, then the node.
    bool deactivate() override;
    void setMuted(bool on) override;
    void setSoloed(bool on) override;
    std::int32_t getVertical() const override { return vertical; }
    void setVertical(std::int32_t value) override { vertical = value; }
    void setRoot(MRoot* root) override;
    bool setNode(MDataNode* newNode) override;
    MDataNode* getNode() const override { return node; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }
    bool isTrack() const override { return true; }
    MTrack* getTrack() const override { return track; }
    std::uint32_t getTrackFlags() const override { return trackFlags; }

    // A data-less copy, handed out twice; true when one was made.
    bool createCopy(MEvent*& first, MEvent*& second) const;
    std::int32_t nextPriority();
    // Takes over the caller's reference.
    void setTrack(MTrack* newTrack) { track = newTrack; }
    void setTrackFlags(std::uint32_t flags) { trackFlags = flags; }
    // Moves the event's start back to the left locator while the cycle plays.
    bool alignToCycleStart(MEvent* event, MContext* context);
    // Sets the event's end to the right locator while the cycle plays.
    bool alignToCycleEnd(MEvent* event, MContext* context);
    std::int32_t getFirstValue() const { return firstValue; }
    void setFirstValue(std::int32_t value) { firstValue = value; }
    std::int32_t getSecondValue() const { return secondValue; }
    void setSecondValue(std::int32_t value) { secondValue = value; }

    // "Enable Record on Selected Track": record enable follows the selection.
    static bool isRecordOnSelectEnabled() { return recordOnSelect; }
    static void setRecordOnSelectEnabled(bool on) { recordOnSelect = on; }

private:
    static inline bool recordOnSelect { false };

    std::int32_t firstValue { 0 };
    std::int32_t secondValue { initialSecondValue };
    MListNode* parent { nullptr };  // not retained: it holds this event
    MTrack* track { nullptr };  // retained
    MDataNode* node { nullptr };  // retained
    std::uint32_t trackFlags { 0 };
    std::int32_t vertical { 0 };
    double start { 0.0 };
    double length { 0.0 };
};
