#include "marker/MCycleEvent.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

TARVEX_DEFINE_CLASS(MCycleEvent, MMarkerEvent, 0)

namespace {

UTranslationRecord leftLocatorName { "Left Locator" };
UTranslationRecord rightLocatorName { "Right Locator" };

}  // namespace

MCycleEvent::MCycleEvent() {
    setFlag(notRemovableFlag, true);
}

MCycleEvent::MCycleEvent(std::int32_t kind) {
    setFlag(notRemovableFlag, true);
    id = kind;
    nameAfterKind();
    following = true;
    getStart();
    following = false;
}

MCycleEvent::MCycleEvent(const MCycleEvent& other) : MMarkerEvent(other), domain(other.domain) {
}

bool MCycleEvent::readFrom(FArchive* archive) {
    if (!MMarkerEvent::readFrom(archive)) return false;
    nameAfterKind();
    return true;
}

void MCycleEvent::nameAfterKind() {
    name = getTranslatedString(isLeft() ? &leftLocatorName : &rightLocatorName);
}

TTimeValue* MCycleEvent::locatorValue() const {
    TransportDevice* device = TransportDevice::get();
    if (!device) return nullptr;
    const std::int32_t tag = isLeft() ? TransportDevice::tagLeftLocator : TransportDevice::tagRightLocator;
    return static_cast<TTimeValue*>(device->getParameter(tag));
}

double MCycleEvent::getStart() const {
    if (following) {
        if (TransportDevice* device = TransportDevice::get()) {
            const TTime locator = isLeft() ? device->getLeftLocator() : device->getRightLocator();
            start = locator.getValueIn(domain);
        }
    }
    return start;
}

void MCycleEvent::setStart(double value) {
    start = value;
    if (!following) return;
    TTimeValue* locator = locatorValue();
    if (!locator) return;
    const TTime time(domain, value);
    if (!time.isEqual(locator->getTime())) locator->setTimeAndNotify(time);
}

void MCycleEvent::moveLocatorHere() {
    if (following) return;
    TTimeValue* locator = locatorValue();
    if (!locator) return;
    const TTime time(domain, start);
    if (!time.isEqual(locator->getTime())) locator->setTimeAndNotify(time);
}

void MCycleEvent::keepLocator() {
    if (following) return;
    if (const TTimeValue* locator = locatorValue()) start = locator->getTime().getValueIn(domain);
}

void MCycleEvent::addUse(MDataNode* from) {
    if (!following) {
        following = true;
        setStart(start);
    }
    MMarkerEvent::addUse(from);
}

void MCycleEvent::removeUse(MDataNode* from) {
    getStart();
    following = false;
    MMarkerEvent::removeUse(from);
}
