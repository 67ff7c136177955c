#pragma once

// A connection that waits for its port: the port that wants it, the port found
// for it once that exists, and the device and port names that name the wanted one.

#include "collect/CmObject.h"
#include "devices/PDeviceLink.h"

class PPort;

class PConnection : public CmObject {
    TARVEX_CLASS(PConnection)

    PConnection() = default;
    PConnection(PPort* wanting, const PDeviceLink& link) : wanting(wanting), link(link) { }

    PPort* getWanting() const { return wanting; }
    PPort* getFound() const { return found; }
    const PDeviceLink& getLink() const { return link; }
    void setFound(PPort* port) { found = port; }
    // A port that goes is cleared from the connection, which stays.
    void forgetPort(const PPort* port);

private:
    PPort* wanting { nullptr };
    PPort* found { nullptr };
    PDeviceLink link;
};
