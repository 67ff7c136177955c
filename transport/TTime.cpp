#include "transport/TTime.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>

TARVEX_DEFINE_CLASS(TTime, CmObject, 0)

namespace {

// round() of the format table for musical ticks, kept within the signature
// track's 32-bit positions.
std::int32_t roundedTicks(double ticks) {
    const double shifted = ticks + 0.5;
    if (!(shifted < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<std::int32_t>(shifted);
}

}  // namespace

TTime::TTime(int kind, double parameter, double value) : value(value), domain(kind, parameter) {
}

TTime::TTime(const TTimeDomain& domain, double value) : value(value), domain(domain) {
}

TTime::TTime(int kind, double parameter, const TTime& time) : domain(kind, parameter) {
    value = time.getValueIn(domain);
}

TTime::TTime(const TTimeDomain& domain, const TTime& time) : value(time.getValueIn(domain)), domain(domain) {
}

TTime::TTime(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack, double ticks)
    : value(ticks), domain(tempoTrack, signatureTrack) {
}

TTime::TTime(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack, const TTime& time)
    : domain(tempoTrack, signatureTrack) {
    value = time.getValueIn(domain);
}

void TTime::setDomain(const TTimeDomain& newDomain) {
    value = domain.convertTo(newDomain, value);
    domain = newDomain;
}

double TTime::assign(const TTime& other) {
    return value = other.getValueIn(domain);
}

double TTime::add(const TTime& other) {
    return value += other.getValueIn(domain);
}

double TTime::subtract(const TTime& other) {
    return value -= other.getValueIn(domain);
}

double TTime::multiply(const TTime& other) {
    return value *= other.getValueIn(domain);
}

double TTime::remainder(const TTime& other) const {
    return std::fmod(value, other.getValueIn(domain));
}

void TTime::splitComponents(TTimeComponents& components) const {
    components.fill(0);
    const double magnitude = std::fabs(value);
    const TTimeFormat* format = getFormat();
    if (domain.getKind() == TTimeDomain::musical) {
        TBarPosition position;
        domain.getSignatureTrack()->ticksToBarBeat(roundedTicks(magnitude), position);
        components[0] = position.bar;
        components[1] = position.beat;
        components[2] = position.tick / ticksPerSixteenth;
        components[3] = position.tick % ticksPerSixteenth;
    } else if (domain.getKind() == TTimeDomain::samples) {
        components[0] = format->toUnits(magnitude);
    } else {
        format->splitUnits(format->toUnits(magnitude), components);
    }
}

double TTime::joinComponents(const TTimeComponents& components) const {
    const TTimeFormat* format = getFormat();
    if (domain.getKind() == TTimeDomain::musical) {
        TBarPosition position;
        position.bar = static_cast<std::int32_t>(components[0]);
        position.beat = static_cast<std::int32_t>(components[1]);
        position.tick = static_cast<std::int32_t>(components[2] * ticksPerSixteenth + components[3]);
        return domain.getSignatureTrack()->barBeatToTicks(position);
    }
    if (domain.getKind() == TTimeDomain::samples) return static_cast<double>(components[0]);
    return format->fromUnits(format->joinUnits(components));
}

namespace {

TTime displayOrigin() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getDisplayOrigin() : TTime();
}

}  // namespace

void TTime::format(CmText& text) const {
    text = TTimeText::format(*this, 0, displayOrigin()).c_str();
}

int TTime::parse(const char* text) {
    TTime read;
    if (!TTimeText::parse(text, *this, 0, displayOrigin(), read)) return static_cast<int>(value);
    const double upper = TTimeDomain::secondsDomain.convertTo(domain, textUpperBoundSeconds);
    value = std::clamp(read.getValue(), 0.0, upper);
    return static_cast<int>(value);
}

void TTime::printOn(std::ostream& out) const {
    CmText text;
    format(text);
    out << "TTime " << text.getChars() << '\n';
}

CmObject* TTime::clone() const {
    return new TTime(*this);
}

bool TTime::writeTo(FArchive* archive) const {
    return archive->getStream()->writeDouble(value) && domain.writeTo(archive);
}

bool TTime::readFrom(FArchive* archive) {
    double storedValue = 0.0;
    if (!archive->getStream()->readDouble(storedValue) || !domain.readFrom(archive)) return false;
    value = storedValue;
    return true;
}
