#include "devices/PAudioSegment.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"

#include <ostream>

TARVEX_DEFINE_CLASS(PAudioSegment, PEvent, 0)

PAudioSegment::PAudioSegment(FStream* stream) {
    setTarget(stream);
}

PAudioSegment::PAudioSegment(const PAudioSegment& other, bool withTimes)
    : gain(other.gain), substituteStream(other.substituteStream), fadeSettings(other.fadeSettings) {
    setWord2(other.getWord2());
    setWord4(other.getWord4());
    setFlags(other.getFlags());
    if (!withTimes) return;
    setStart(other.getStart());
    setLength(other.getLength());
    setOffset(other.getOffset());
    setTarget(other.getTarget());
}

void PAudioSegment::printOn(std::ostream& out) const {
    out << getClassName();
    printSpanOn(out);
    out << " File ";
    CmObject* target = getTarget();
    if (target && target->isKindOf("FFileStream")) {
        const FNPath* path = static_cast<FFileStream*>(target)->getPath();
        if (path) out << path->getNameText().getChars();
    }
    out << '\n';
}

bool PAudioSegment::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    double start = 0.0;
    double length = 0.0;
    double offset = 0.0;
    if (!stream->readDouble(start) || !stream->readDouble(length) || !stream->readDouble(offset)) return false;
    setStart(start);
    setLength(length);
    setOffset(offset);
    return archive->getError() == 0;
}

bool PAudioSegment::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeDouble(getStart()) && stream->writeDouble(getLength()) && stream->writeDouble(getOffset());
}

void PAudioSegment::setFades(CmObject* settings, std::uint32_t switchWord) {
    fadeSettings = settings;
    for (int bit = 0; bit < 3; ++bit) setFlag(fadeFlags[bit], (switchWord & (1u << bit)) != 0);
}

FStream* PAudioSegment::getPlayStream() const {
    if (substituteStream) return substituteStream;
    return static_cast<FStream*>(getTarget());
}
