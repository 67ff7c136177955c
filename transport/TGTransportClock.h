#pragma once

// The clock of the global transport: every timer tick is a transport tick.

#include "transport/TClock.h"

class TGTransport;

class TGTransportClock : public TClock {
    TARVEX_CLASS(TGTransportClock)

    TGTransportClock();
    TGTransportClock(TGTransport* transport, double periodSeconds);

    // The transport's tick; nothing without a transport.
    bool tick() override;

private:
    TGTransport* transport { nullptr };
};
