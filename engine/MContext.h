#pragma once

// One level of a project tree in time: the root, the event that forms the
// level, the node whose events it converts, its time domain and where the
// level's content begins (origin) and ends on the global time line. It
// converts between local times (the node's units from the origin), times
// relative to an event and global seconds, and reads and writes events'
// starts, lengths and offsets in global terms.

#include "collect/FShared.h"
#include "transport/TTime.h"

#include <cstdint>

class MDataNode;
class MEvent;
class MRoot;
class MTrack;

class MContext : public FShared {
    TARVEX_CLASS(MContext)

    // A context without a root (for the class registry).
    MContext() = default;
    // The root's level, or the level of the given node below it.
    explicit MContext(MRoot* root, MDataNode* node = nullptr);
    // The level of the event inside the parent's level.
    MContext(const MContext* parent, MEvent* event);
    MContext(const MContext& other);
    MContext& operator=(const MContext&) = delete;
    ~MContext() override;

    CmObject* clone() const override { return new MContext(*this); }

    virtual void setOrigin(const TTime& time);
    virtual const TTime& getOrigin() const { return origin; }
    virtual void setSecondTime(const TTime& time);
    virtual const TTime& getSecondTime() const { return secondTime; }
    // Converts the origin and the second time into the new domain.
    virtual void setTimeDomain(const TTimeDomain& newDomain);
    virtual const TTimeDomain& getTimeDomain() const { return domain; }

    MRoot* getRoot() const { return root; }
    MEvent* getEvent() const { return event; }
    MDataNode* getNode() const { return node; }
    MEvent* getTrackEvent() const { return trackEvent; }
    MTrack* getTrack() const { return track; }
    MDataNode* getTrackNode() const { return trackNode; }
    MEvent* getPartEvent() const { return partEvent; }
    // The options of the level: the track flags of its track event.
    std::uint32_t getTrackFlags() const;

    // Local and global times.
    double toGlobal(double local) const;
    double toLocal(double global) const;
    void toGlobalTime(const TTime& in, TTime& out) const;
    void toLocalTime(const TTime& in, TTime& out) const;
    void localToTime(double local, TTime& out) const;
    double addOrigin(double value) const { return origin.getValue() + value; }
    double subtractOrigin(double value) const { return value - origin.getValue(); }
    double secondsToTicks(double seconds) const;
    double ticksToSeconds(double ticks) const;

    // An event's times in global seconds.
    double getStart(const MEvent* event) const;
    void setStart(MEvent* event, double global) const;
    double getLength(const MEvent* event) const;
    double toEventLength(const MEvent* event, double global) const;
    void setLength(MEvent* event, double global) const;
    double getLocalLength(const MEvent* event) const;
    double getOffset(const MEvent* event) const;
    double toEventOffset(const MEvent* event, double global) const;
    void setOffset(MEvent* event, double global) const;
    double getEnd(const MEvent* event) const { return getStart(event) + getLength(event); }
    void setEnd(MEvent* event, double global) const { setLength(event, global - getStart(event)); }
    double getLocalEnd(const MEvent* event) const;
    double getContentStart(const MEvent* event) const { return getStart(event) - getOffset(event); }

    // Positions relative to an event, in the event's own domain.
    double eventToGlobal(const MEvent* event, double relative) const;
    double globalToEvent(const MEvent* event, double global) const;
    double contentToGlobal(const MEvent* event, double relative) const;
    double globalToContent(const MEvent* event, double global) const;
    double globalBeforeEnd(const MEvent* event, double beforeEnd) const;
    double distanceToEnd(const MEvent* event, double global) const;
    double getEventOffset(const MEvent* event) const;
    // The event's own domain: its node's, else the context's.
    const TTimeDomain& getEventTimeDomain(const MEvent* event) const;
    void extendNodeRange(const MEvent* event, bool mark) const;

    // Edits in global terms.
    // Start and offset later by delta, length shorter: the content stays.
    void trimStartBy(MEvent* event, double delta) const;
    void moveStartTo(MEvent* event, double global) const;
    void trimStartByLocal(MEvent* event, double local) const;
    // The length shorter by delta, not below 0.
    void trimEndBy(MEvent* event, double delta) const;
    void trimEndByLocal(MEvent* event, double local) const;
    double getOverlap(const MEvent* a, const MEvent* b) const;
    bool overlapsBy(const MEvent* p, const MEvent* q, double threshold) const;

    // Two domains are the same when kind and factor are equal.
    static bool sameDomain(const TTimeDomain& a, const TTimeDomain& b);
    static double convert(const TTimeDomain& from, const TTimeDomain& to, double value) {
        return from.convertTo(to, value);
    }

protected:
    // Derives the level again from a parent context (or none), the event and the node.
    void derive(const MContext* parent, MEvent* newEvent, MDataNode* givenNode);
    void copyLevelFrom(const MContext& other);

private:
    void setEvent(MEvent* newEvent);

    MRoot* root { nullptr };  // not counted
    MEvent* event { nullptr };  // retained
    MDataNode* node { nullptr };
    MEvent* trackEvent { nullptr };
    MTrack* track { nullptr };
    MDataNode* trackNode { nullptr };
    MEvent* partEvent { nullptr };
    TTimeDomain domain;
    TTime origin;
    TTime secondTime;
};
