#include "automation/MParamEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PParamEvent.h"

#include <ostream>

TARVEX_DEFINE_CLASS(MParamEvent, MEvent, 0)

namespace {

constexpr std::uint16_t pointFlags { MEvent::notResizableFlag | MEvent::notMutableFlag | MEvent::noGapClosingFlag };

}  // namespace

MParamEvent::MParamEvent(double start, std::int32_t tag, float value, bool touching)
    : start(start), tag(tag), value(value) {
    setFlag(pointFlags, true);
    setFlag(touchFlag, touching);
}

MParamEvent::MParamEvent(const PParamEvent& event)
    : MParamEvent(event.getStart(), event.getTag(), event.getStartValue(), (event.getFlags() & touchFlag) != 0) {
}

MParamEvent::MParamEvent(const MParamEvent& other)
    : MEvent(other), start(other.start), tag(other.tag), value(other.value) {
    setFlag(touchFlag, other.isTouching());
}

void MParamEvent::printOn(std::ostream& out) const {
    MEvent::printOn(out);
    out << tag << ' ' << value << '\n';
}

bool MParamEvent::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return stream->readInt32(tag) && stream->readDouble(start) && stream->readFloat(value);
}

bool MParamEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(tag) && stream->writeDouble(start) && stream->writeFloat(value);
}

MParamEvent* MParamEvent::nextSameTag() const {
    for (CmIDLink* link = getNext(); link != nullptr; link = link->getNext())
        if (auto* point = dynamic_cast<MParamEvent*>(link); point != nullptr && point->tag == tag) return point;
    return nullptr;
}

MParamEvent* MParamEvent::previousSameTag() const {
    for (CmIDLink* link = getPrevious(); link != nullptr; link = link->getPrevious())
        if (auto* point = dynamic_cast<MParamEvent*>(link); point != nullptr && point->tag == tag) return point;
    return nullptr;
}

double MParamEvent::getLength() const {
    const MParamEvent* next = nextSameTag();
    return next != nullptr ? next->start - start : noNextLength;
}

bool MParamEvent::getExtent(double& from, double& to, bool) const {
    const MParamEvent* previous = previousSameTag();
    const MParamEvent* next = nextSameTag();
    from = previous != nullptr ? previous->start : 0.0;
    to = next != nullptr ? next->start : extentEnd;
    return true;
}

bool MParamEvent::getNextPoint(double& time, float& nextValue) const {
    const MParamEvent* next = nextSameTag();
    time = next != nullptr ? next->start : start;
    nextValue = next != nullptr ? next->value : value;
    return next != nullptr;
}
