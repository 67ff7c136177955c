#include "transport/TTimeSignature.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(TTimeSignature, CmIDLink, 0)

CmObject* TTimeSignature::clone() const {
    return new TTimeSignature(*this);
}

bool TTimeSignature::isEqual(const CmObject* other) const {
    const auto* signature = dynamic_cast<const TTimeSignature*>(other);
    return signature && signature->position == position;
}

bool TTimeSignature::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return stream->readInt32(position) && stream->readInt16(numerator) && stream->readInt16(denominator);
}

bool TTimeSignature::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(position) && stream->writeInt16(numerator) && stream->writeInt16(denominator);
}
