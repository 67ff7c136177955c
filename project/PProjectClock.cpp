#include "project/PProjectClock.h"

#include "collect/CmText.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeText.h"

PProjectClock& PProjectClock::program() {
    static PProjectClock clock;
    return clock;
}

void PProjectClock::follow(const void* project, double sampleRate, std::int32_t format) {
    if (sampleRate > 0.0) rate.store(sampleRate, std::memory_order_release);
    displayFormat.store(format, std::memory_order_release);
    following.store(project, std::memory_order_release);
    install(this);
}

void PProjectClock::forget(const void* project) {
    const void* expected = project;
    if (!following.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) return;
    if (&current() == this) install(nullptr);
    rate.store(defaultSampleRate, std::memory_order_release);
}

// The transport shows the active project's times in its display format and follows the
// user's later changes of it; without a transport the format the project applied stands.
// Samples count at the project's rate, bars and beats on the transport's tempo.
void PProjectClock::formatTime(double seconds, CmText& text) const {
    const TGTransport* transport = TGTransport::get();
    const std::int32_t kind = transport != nullptr ? transport->getDisplayDomain().getKind() : getDisplayFormat();
    TTimeDomain domain;
    if (kind == TTimeDomain::musical && transport != nullptr) {
        domain = transport->getDisplayDomain();
    } else if (kind == TTimeDomain::musical || !domain.setKind(kind, getSampleRate())) {
        AudioProjectClock::formatTime(seconds, text);
        return;
    }
    const TTime shown(domain, TTime(TTimeDomain::secondsDomain, seconds));
    text = TTimeText::format(shown, TTimeText::absoluteFlag, TTime()).c_str();
}
