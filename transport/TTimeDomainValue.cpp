#include "transport/TTimeDomainValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "transport/TGTransport.h"
#include "transport/TValueFlags.h"

#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(TTimeDomainValue, UValue, 0)

namespace {

// The order in which names are compared.
constexpr int nameOrder[] = { 0, 1, 8, 9, 10, 2, 3, 4, 5, 6, 7 };

double transportSampleRate() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getSampleRate() : TTimeDomainValue::defaultSampleRate;
}

TTimeDomain musicalOrSeconds() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getMusicalDomain() : TTimeDomain();
}

}  // namespace

TTimeDomainValue::TTimeDomainValue(int kind, double parameter) : domain(kind, parameter) {
    setFlagBits(~0u, false);
    setFlagBits(numericEnabled, true);
}

TTimeDomainValue::TTimeDomainValue(const TTimeDomain& domain) : domain(domain) {
    setFlagBits(~0u, false);
    setFlagBits(numericEnabled, true);
}

void TTimeDomainValue::setValue(int kind) {
    TTimeDomain chosen;
    if (kind == TTimeDomain::musical)
        chosen = musicalOrSeconds();
    else if (kind == TTimeDomain::samples)
        chosen.setKind(kind, transportSampleRate());
    else if (kind > TTimeDomain::musical && kind < TTimeDomain::samples)
        chosen.setKind(kind, 1.0);
    setDomain(chosen);
}

void TTimeDomainValue::setDomain(const TTimeDomain& newDomain) {
    if (!domain.differs(newDomain)) return;
    domain = newDomain;
    changed(valueChanged);
}

void TTimeDomainValue::setDomainAndNotify(const TTimeDomain& newDomain) {
    setDomain(newDomain);
    tellClient();
}

void TTimeDomainValue::toString(CmText& out) const {
    out = TTimeDomain::getKindName(domain.getKind());
}

void TTimeDomainValue::fromString(const char* text) {
    if (!text) return;
    TTimeDomain chosen;
    for (int kind : nameOrder) {
        const char* name = TTimeDomain::getKindName(kind);
        if (kind == TTimeDomain::samples) {
            if (std::strncmp(text, name, std::strlen(name)) != 0) continue;
            double rate = 0.0;
            if (std::sscanf(text + std::strlen(name), "%lf", &rate) != 1 || !(rate > 0.0)) rate = defaultSampleRate;
            chosen.setKind(kind, rate);
            break;
        }
        if (std::strcmp(text, name) != 0) continue;
        chosen = kind == TTimeDomain::musical ? musicalOrSeconds() : TTimeDomain(kind, 1.0);
        break;
    }
    setDomainAndNotify(chosen);
}
