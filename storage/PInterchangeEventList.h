#pragma once

// The audio events of one track as a project accessor shows them to the
// interchange writers: a walk over the events and the values of each. Every
// operation answers 0 when it gave its value, non-zero when there is none.

#include "storage/PInterchangeHandle.h"
#include "storage/PInterchangeTime.h"

#include <cstdint>

class PInterchangeEventList {
public:
    // The shape of a straight fade.
    static constexpr std::int32_t linearShape = 2;

    PInterchangeEventList() = default;
    PInterchangeEventList(const PInterchangeEventList&) = delete;
    PInterchangeEventList& operator=(const PInterchangeEventList&) = delete;
    virtual ~PInterchangeEventList() = default;

    // The first call gives the first event, each further one the next;
    // non-zero after the last.
    virtual int nextEvent(PInterchangeHandle& event) = 0;
    // Starts the walk again from the first event.
    virtual int rewind() = 0;

    // Start and end on the timeline, in seconds.
    virtual int getDestinationIn(PInterchangeHandle event, PInterchangeTime& time) = 0;
    virtual int getDestinationOut(PInterchangeHandle event, PInterchangeTime& time) = 0;
    // Where the event starts to play in its source; never negative.
    virtual int getSourceOffset(PInterchangeHandle event, PInterchangeTime& time) = 0;
    virtual int isMuted(PInterchangeHandle event, bool& muted) = 0;
    // A linear factor.
    virtual int getGain(PInterchangeHandle event, double& gain) = 0;
    // The media the event plays: a handle the project's source operations take.
    virtual int getSource(PInterchangeHandle event, PInterchangeHandle& source) = 0;

    virtual int hasFadeIn(PInterchangeHandle event, bool& present) = 0;
    virtual int hasFadeOut(PInterchangeHandle event, bool& present) = 0;
    virtual int getFadeInLength(PInterchangeHandle event, PInterchangeTime& length) = 0;
    virtual int getFadeOutLength(PInterchangeHandle event, PInterchangeTime& length) = 0;
    virtual int getFadeInShape(PInterchangeHandle event, std::int32_t& shape) = 0;
    virtual int getFadeOutShape(PInterchangeHandle event, std::int32_t& shape) = 0;
    // The linear gain at a point of the fade, given as a fraction 0 to 1 of its length.
    virtual int getFadeInGain(PInterchangeHandle event, double position, double& gain) = 0;
    virtual int getFadeOutGain(PInterchangeHandle event, double position, double& gain) = 0;
    // The event this one crossfades with; null when there is none.
    virtual int getCrossfadePartner(PInterchangeHandle event, PInterchangeHandle& partner) = 0;
};
