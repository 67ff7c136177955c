#pragma once

// What the deck asks of the engine link device, which sits above it: while the link is
// active and online the timecode the engine reports from the link drives the transport.

class ZSPSyncLink {
public:
    virtual ~ZSPSyncLink() = default;

    virtual bool isActive() const = 0;
    virtual bool isOnline() const = 0;
    // The deck is about to close the engine: the link says goodbye while it still can.
    virtual void leave() { }
};
