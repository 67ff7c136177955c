#pragma once

// What fades and crossfades need of the audio event that owns them beyond an
// event's times, node and parent: its volume and its crossfade links. Audio events offer it; fades find it by dynamic_cast.

class MCrossFade;
class MEvent;

class MFadedEvent {
public:
    virtual ~MFadedEvent() = default;
    // Linear gain, 1.0 at unity.
    virtual float getFadeVolume() const = 0;
    // The earlier event whose crossfade ends in this one, or null.
    virtual MEvent* getCrossFadeLeftEvent() const = 0;
    // The crossfade this event holds toward its right neighbour, or null.
    virtual MCrossFade* getCrossFade() const = 0;
};
