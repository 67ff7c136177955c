#pragma once

// The clock of the global transport: every timer tick is a transport tick.

#include "transport/TClock.h"

class TGTransport;

class TGTransportClock : public TClock {
    TARVEX_CLASS(TGTransportClock)

    TGTransportClock();
    TGTransportClock(TGTransport* transport, double periodSeconds);
    // Stops the timer while this is still a transport clock: a tick that came
    // during the base's destructor would call a clock that is no longer one.
    ~TGTransportClock() override;

    // The transport's tick; nothing without a transport.
    bool tick() override;
    // The transport's; 0 without a transport.
    std::int64_t quietUntil() override;

private:
    TGTransport* transport { nullptr };
};
