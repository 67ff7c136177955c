#pragma once

// Whoever takes the MIDI items pushed into a PMidiInput (a track's input
// handler, a remote's parser): called on the pushing thread, which may be a
// driver's input thread.

#include <cstdint>

class PMidiEvent;

class PMidiReceiver {
public:
    virtual ~PMidiReceiver() = default;
    // The item stays the caller's; retain it to keep it.
    virtual void receiveMidi(std::intptr_t receiverData, PMidiEvent* item) = 0;
};
