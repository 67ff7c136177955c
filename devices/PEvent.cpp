#include "devices/PEvent.h"

#include "collect/FClass.h"

#include <ostream>

TARVEX_DEFINE_CLASS(PEvent, CmIDLink, 0)

PEvent::PEvent(const PEvent& other)
    : CmIDLink(other),
      word2(other.word2),
      word4(other.word4),
      flags(other.flags),
      start(other.start),
      length(other.length),
      offset(other.offset) {
    setTarget(other.target.get());
}

void PEvent::printOn(std::ostream& out) const {
    out << getClassName();
    printSpanOn(out);
    out << '\n';
}

void PEvent::printSpanOn(std::ostream& out) const {
    out << " S " << getStart() << " L " << getLength() << " O " << getOffset();
}

int PEvent::release() {
    const std::int32_t before = refCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) delete this;
    return before - 1;
}

void PEvent::setEnd(double time) {
    const double newLength = time - start;
    setLength(newLength < 0.0 ? 0.0 : newLength);
}

void PEvent::moveStartKeepEnd(double delta) {
    setStart(start + delta);
    setLength(length - delta);
    setOffset(offset + delta);
}

void PEvent::shortenBy(double delta) {
    const double newLength = length - delta;
    setLength(newLength <= 0.0 ? 0.0 : newLength);
}

void PEvent::setTarget(CmObject* object) {
    if (object) object->retain();
    target.reset(object);
}
