#pragma once

// What follows the transport: the engine driver, the MIDI and automation
// players, the operator graph, the metronome, the timecode generators and
// readers. A class mixes this in and registers with the transport, which
// calls it from its timer thread. Every operation answers whether it handled
// the event.

#include <cstdint>

class TTime;

class TTransportListener {
public:
    virtual ~TTransportListener() = default;

    virtual bool start() = 0;
    virtual bool stop() = 0;
    // The play position jumps.
    virtual bool locate(const TTime& position) = 0;
    // A locate to the position follows.
    virtual bool prepareLocate(const TTime& position);
    // The locate sequence is complete.
    virtual bool locateDone();
    // Playback wraps from the cycle end back to the cycle start.
    virtual bool cycleJump();
    // Seconds this listener needs between a start request and the start.
    virtual double getStartDelay();
    // Stores the mode; its values belong to the global transport.
    virtual bool setPlayMode(std::int32_t mode);

    std::int32_t playMode { 0 };
};
