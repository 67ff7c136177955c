#pragma once

// What the host busses tell the mixer device and the operator graph when ports, routes
// and group channels change.

class AHostBussesClient {
public:
    virtual ~AHostBussesClient() = default;

    // Operator graph: before and after the engine takes a new port set, and after its
    // busses (effect bus outputs, group channels) changed.
    virtual void portsChanging() = 0;
    virtual void portsChanged() = 0;
    virtual void graphBussesChanged() = 0;
    // Mixer device.
    virtual void routesChanged() = 0;
    virtual void channelInputChanged(int channel) = 0;
    virtual void refresh() = 0;
    // A group channel's name changed (the group channel window follows).
    virtual void groupRenamed(int index) = 0;
};
