#pragma once

// The audio events one track plays, as the interchange writers walk them:
// the events on the track and those inside its audio parts, each with its
// place on the global time line in seconds. An event inside a part is cut to
// the part's bounds; one wholly outside them is not played and not listed.

#include "storage/PInterchangeEventList.h"

#include <vector>

class MAudioEvent;
class MContext;
class MEvent;
class MInterpolator;

class PInterchangeTrackEvents : public PInterchangeEventList {
public:
    // The events of the audio track event, read through its context.
    explicit PInterchangeTrackEvents(const MContext* trackContext);
    ~PInterchangeTrackEvents() override;

    int nextEvent(PInterchangeHandle& event) override;
    int rewind() override;

    int getDestinationIn(PInterchangeHandle event, PInterchangeTime& time) override;
    int getDestinationOut(PInterchangeHandle event, PInterchangeTime& time) override;
    int getSourceOffset(PInterchangeHandle event, PInterchangeTime& time) override;
    int isMuted(PInterchangeHandle event, bool& muted) override;
    int getGain(PInterchangeHandle event, double& gain) override;
    int getSource(PInterchangeHandle event, PInterchangeHandle& source) override;

    int hasFadeIn(PInterchangeHandle event, bool& present) override;
    int hasFadeOut(PInterchangeHandle event, bool& present) override;
    int getFadeInLength(PInterchangeHandle event, PInterchangeTime& length) override;
    int getFadeOutLength(PInterchangeHandle event, PInterchangeTime& length) override;
    int getFadeInShape(PInterchangeHandle event, std::int32_t& shape) override;
    int getFadeOutShape(PInterchangeHandle event, std::int32_t& shape) override;
    int getFadeInGain(PInterchangeHandle event, double position, double& gain) override;
    int getFadeOutGain(PInterchangeHandle event, double position, double& gain) override;
    int getCrossfadePartner(PInterchangeHandle event, PInterchangeHandle& partner) override;

private:
    struct Entry {
        // Retained while listed.
        MAudioEvent* event { nullptr };
        double in { 0.0 };
        double out { 0.0 };
        // Seconds into the clip where the listed stretch begins.
        double offset { 0.0 };
        // The clip's frames a second: fade lengths count in them.
        double clipRate { 0.0 };
        bool muted { false };
        // A part's bounds cut the event where its fade would be.
        bool cutAtStart { false };
        bool cutAtEnd { false };
    };

    // The events of the list in the context; parts' contents cut to the window in seconds.
    void collect(const MContext* context, double windowStart, double windowEnd, bool muted);
    void collectPart(const MContext* context, MEvent* part, double windowStart, double windowEnd, bool muted);
    void add(const MContext* context, MAudioEvent* event, double windowStart, double windowEnd, bool muted);
    const Entry* entryOf(PInterchangeHandle handle) const;
    const Entry* entryOfEvent(const MAudioEvent* event) const;
    static int shapeOf(const MInterpolator* curve);
    static int gainOf(MInterpolator* curve, double position, double& gain);

    std::vector<Entry> entries {};
    // The index of the next event of the walk.
    std::size_t next { 0 };
};
