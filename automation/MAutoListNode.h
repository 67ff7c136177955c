#pragma once

// The event list of an automation track. It keeps the set of parameter tags
// that occur among its points, and when its changes are delivered it brings
// its track's parameter table in line with them: each entry takes the value
// of its parameter's first point, and a parameter without points is marked
// as having no data.

#include "engine/MListNode.h"

#include <cstdint>
#include <vector>

class MParamEvent;

class MAutoListNode : public MListNode {
    TARVEX_CLASS(MAutoListNode)

    static constexpr int tagGrowth { 10 };

    MAutoListNode() { tags.reserve(tagGrowth); }
    // The events and the tag set.
    MAutoListNode(const MAutoListNode& other) = default;

    CmObject* clone() const override { return new MAutoListNode(*this); }
    // A parameter point's tag joins the set, then the range grows.
    void extendRangeByEvent(const MEvent* event, bool mark) override;
    // Empties the set and the range, then gathers the tags again.
    void changeDone() override;
    // The content-changed notice: the track's table follows the points.
    void notifyOwningTrack() override { syncTrack(); }
    void syncTrack();

    // The curve's value at the point's time, from the neighbouring points of
    // its tag, written into the reusable point (or a new one, the caller's
    // reference) with the point's tag and start. Null when no point of the
    // tag lies after it. Marks the span between the neighbours changed.
    MParamEvent* interpolateAt(const MParamEvent& point, MParamEvent* reusable);

    const std::vector<std::int32_t>& getTags() const { return tags; }
    bool hasTag(std::int32_t tag) const;

private:
    void addTag(std::int32_t tag);

    std::vector<std::int32_t> tags;
};
