#include "devices/PParamEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PParamEventPool.h"

#include <ostream>

TARVEX_DEFINE_CLASS(PParamEvent, PEvent, 0)

PParamEvent::PParamEvent(double start, std::int32_t tag, float value) : tag(tag), startValue(value), endValue(value) {
    setStart(start);
}

void PParamEvent::moveStartKeepEnd(double d) {
    const double length = getLength();
    if (startValue != endValue && length > 0)
        startValue = static_cast<float>(startValue + d / length * (endValue - startValue));
    setStart(getStart() + d);
    setLength(length - d);
}

void PParamEvent::shortenBy(double d) {
    const double length = getLength();
    if (length - d < 0) {
        setLength(0);
        endValue = startValue;
        return;
    }
    if (startValue != endValue && length > 0)
        endValue = static_cast<float>(endValue - d / length * (endValue - startValue));
    setLength(length - d);
}

PParamEventPool& PParamEvent::pool() {
    // Never destroyed: events may be released while static objects go at exit.
    static PParamEventPool* const items = new PParamEventPool(sizeof(PParamEvent));
    return *items;
}

// A kind derived from this one has a size of its own and uses the heap.
void* PParamEvent::operator new(std::size_t size) {
    return size == sizeof(PParamEvent) ? pool().allocate() : ::operator new(size);
}

void* PParamEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void PParamEvent::operator delete(void* item, std::size_t size) {
    if (size == sizeof(PParamEvent))
        pool().release(item);
    else
        ::operator delete(item);
}

bool PParamEvent::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("PParamEvent")) return false;
    const auto* event = static_cast<const PParamEvent*>(other);
    return event->tag == tag && event->getStart() == getStart();
}

void PParamEvent::printOn(std::ostream& out) const {
    out << getClassName() << " Start: " << getStart() << " End: " << getEnd() << " Tag: " << tag << " " << startValue
        << " to " << endValue;
}

bool PParamEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(tag) && stream->writeDouble(getStart()) && stream->writeFloat(startValue);
}

bool PParamEvent::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    double start = 0.0;
    if (!stream->readInt32(tag) || !stream->readDouble(start) || !stream->readFloat(startValue)) return false;
    setStart(start);
    endValue = startValue;
    return true;
}
