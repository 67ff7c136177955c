#include "transport/TGTransportClock.h"

#include "collect/FClass.h"
#include "transport/TGTransport.h"

TARVEX_DEFINE_CLASS(TGTransportClock, TClock, 0)

TGTransportClock::TGTransportClock() = default;

TGTransportClock::TGTransportClock(TGTransport* transport, double periodSeconds) : transport(transport) {
    setPeriod(periodSeconds);
}

TGTransportClock::~TGTransportClock() {
    stop();
}

bool TGTransportClock::tick() {
    if (transport) transport->tick();
    return true;
}

std::int64_t TGTransportClock::quietUntil() {
    return transport ? transport->restTimer() : 0;
}
