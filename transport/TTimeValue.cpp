#include "transport/TTimeValue.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "transport/TGTransport.h"
#include "transport/TTimeText.h"
#include "transport/TValueFlags.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <climits>

TARVEX_DEFINE_CLASS(TTimeValue, UValue, 0)

namespace {

TTime displayOrigin() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getDisplayOrigin() : TTime();
}

}  // namespace

TTimeValue::TTimeValue(const TTimeDomain& domain, bool allowNegative) : TTimeValue(TTime(domain, 0.0), allowNegative) {
}

TTimeValue::TTimeValue(const TTime& start, bool allowNegative) : time(start) {
    setFlagBits(~0u, false);
    setFlagBits(numericEnabled, true);
    upper = TTimeDomain::secondsDomain.convertTo(time.getDomain(), defaultUpperSeconds);
    lower = allowNegative ? -upper : 0.0;
}

TTimeValue::TTimeValue(const TTimeValue& other)
    : UValue(other), time(other.time), lower(other.lower), upper(other.upper) {
    if (isFollowingDisplayFormat()) listenToDisplayFormat(true);
}

TTimeValue::~TTimeValue() {
    if (isFollowingDisplayFormat()) listenToDisplayFormat(false);
}

void TTimeValue::setFollowDisplayFormat(bool on) {
    if (on != isFollowingDisplayFormat()) listenToDisplayFormat(on);
    setTimeFlag(kTimeFollowDisplay, on);
}

void TTimeValue::listenToDisplayFormat(bool on) {
    if (!on) {
        if (!followedFormat) return;
        followedFormat->removeDependent(this);
        followedFormat->release();
        followedFormat = nullptr;
        return;
    }
    TransportDevice* device = TransportDevice::get();
    UValue* format = device ? device->getParameter(TransportDevice::tagDisplayFormat) : nullptr;
    if (!format || format == this || followedFormat) return;
    format->retain();
    format->addDependent(this);
    followedFormat = format;
}

bool TTimeValue::readFrom(FArchive* archive) {
    const bool read = time.readFrom(archive);
    changed(valueChanged);
    return read && archive->getError() == 0;
}

bool TTimeValue::writeTo(FArchive* archive) const {
    return time.writeTo(archive) && archive->getError() == 0;
}

int TTimeValue::getMin() const {
    return lower <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(lower);
}

int TTimeValue::getMax() const {
    return upper >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(upper);
}

void TTimeValue::stepDown() {
    setTimeAndNotify(TTime(time.getDomain(), time.getValue() - 1.0));
}

void TTimeValue::stepUp() {
    setTimeAndNotify(TTime(time.getDomain(), time.getValue() + 1.0));
}

double TTimeValue::clamp(double value) const {
    return std::min(std::max(value, lower), upper);
}

void TTimeValue::store(double value) {
    if (value == time.getValue()) return;
    time.setValue(value);
    changed(valueChanged);
}

void TTimeValue::setTime(const TTime& newTime) {
    store(clamp(newTime.getValueIn(time.getDomain())));
}

void TTimeValue::setTimeAndNotify(const TTime& newTime) {
    setTime(newTime);
    tellClient();
}

void TTimeValue::setRawValue(double value) {
    store(clamp(value));
}

bool TTimeValue::setDomain(const TTimeDomain& domain) {
    if (!time.getDomain().differs(domain)) return false;
    lower = time.getDomain().convertTo(domain, lower);
    upper = time.getDomain().convertTo(domain, upper);
    time.setDomain(domain);
    changed(valueChanged);
    return true;
}

void TTimeValue::setLowerBound(const TTime& bound) {
    const double value = bound.getValueIn(time.getDomain());
    if (value == lower) return;
    lower = value;
    upper = std::max(upper, lower);
    if (time.getValue() < lower)
        setTime(bound);
    else
        changed(valueChanged);
}

void TTimeValue::setUpperBound(const TTime& bound) {
    const double value = bound.getValueIn(time.getDomain());
    if (value == upper) return;
    upper = value;
    if (time.getValue() > upper)
        setTime(bound);
    else
        changed(valueChanged);
}

void TTimeValue::setTimeFlag(std::uint32_t flag, bool on) {
    setFlagBits(flag, on);
    changed(valueChanged);
}

TTimeDomain TTimeValue::getDisplayDomain() const {
    TGTransport* transport = TGTransport::get();
    return isFollowingDisplayFormat() && transport ? transport->getDisplayDomain() : time.getDomain();
}

std::string TTimeValue::getText() const {
    if (isFollowingDisplayFormat()) {
        TTime shown(getDisplayDomain(), time);
        return TTimeText::format(shown, getFlags() & textFlags, displayOrigin());
    }
    return TTimeText::format(time, getFlags() & textFlags, displayOrigin());
}

void TTimeValue::parse(const char* text) {
    const TTime current = isFollowingDisplayFormat() ? TTime(getDisplayDomain(), time) : time;
    TTime read;
    if (!TTimeText::parse(text, current, getFlags() & textFlags, displayOrigin(), read)) return;
    setTimeAndNotify(read);
}

void TTimeValue::toString(CmText& out) const {
    out = getText().c_str();
}

void TTimeValue::fromString(const char* text) {
    parse(text);
}

void TTimeValue::update(CmObject*, FChangeMessage message) {
    if (message == valueChanged) changed(valueChanged);
    if (message == valueDestroyed && isFollowingDisplayFormat()) {
        listenToDisplayFormat(false);
        setFlagBits(kTimeFollowDisplay, false);
    }
}

std::uint32_t TTimeValue::getOptions() {
    return TTimeText::getOptions();
}

void TTimeValue::setOptions(std::uint32_t word) {
    TTimeText::setOptions(word);
}
