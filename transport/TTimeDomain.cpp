#include "transport/TTimeDomain.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <cmath>
#include <utility>

namespace {

UTranslationRecord kindNames[TTimeDomain::kindCount] = {
    { "Bars+Beats" }, { "Seconds" }, { "24 fps" },    { "25 fps" },    { "29.97 fps" }, { "30 fps" },
    { "29.97 dfps" }, { "30 dfps" }, { "16mm Film" }, { "35mm Film" }, { "Samples" },
};

// Seconds per unit of the linear kinds 1 to 9.
constexpr double linearFactors[TTimeDomain::kindCount] = {
    1.0, 1.0, 1.0 / 24.0, 1.0 / 25.0, 1.0 / 29.97, 1.0 / 30.0, 1.0 / 29.97, 1.0 / 30.0, 1.0 / 24.0, 1.0 / 96.0, 0.0,
};

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0.0;
}

template <class Track>
void replaceTrack(Track*& held, Track* replacement) {
    if (held == replacement) return;
    if (replacement) replacement->retain();
    if (Track* old = std::exchange(held, replacement)) old->release();
}

}  // namespace

constinit const TTimeDomain TTimeDomain::secondsDomain {};

TTimeDomain::TTimeDomain(int kind, double parameter) {
    setKind(kind, parameter);
}

TTimeDomain::TTimeDomain(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack) {
    setMusical(tempoTrack, signatureTrack);
}

TTimeDomain::TTimeDomain(const TTimeDomain& other) : kind(other.kind), factor(other.factor) {
    replaceTrack(tempoTrack, other.tempoTrack);
    replaceTrack(signatureTrack, other.signatureTrack);
}

TTimeDomain& TTimeDomain::operator=(const TTimeDomain& other) {
    if (this == &other) return *this;
    kind = other.kind;
    factor = other.factor;
    replaceTrack(tempoTrack, other.tempoTrack);
    replaceTrack(signatureTrack, other.signatureTrack);
    return *this;
}

TTimeDomain::~TTimeDomain() {
    releaseTracks();
}

void TTimeDomain::releaseTracks() {
    replaceTrack<TTempoTrack>(tempoTrack, nullptr);
    replaceTrack<TSignatureTrack>(signatureTrack, nullptr);
}

double TTimeDomain::factorOf(int kind, double sampleRate) {
    if (kind == samples) return 1.0 / sampleRate;
    return kind > musical && kind < kindCount ? linearFactors[kind] : 1.0;
}

bool TTimeDomain::setKind(int newKind, double parameter) {
    if (newKind < 0 || newKind >= kindCount) return false;
    if (newKind == samples && !isPositiveFinite(parameter)) return false;
    releaseTracks();
    kind = newKind == musical ? seconds : newKind;
    factor = factorOf(kind, parameter);
    return true;
}

void TTimeDomain::setMusical(TTempoTrack* newTempoTrack, TSignatureTrack* newSignatureTrack) {
    kind = musical;
    factor = 1.0;
    replaceTrack(tempoTrack, newTempoTrack);
    replaceTrack(signatureTrack, newSignatureTrack);
}

double TTimeDomain::convertedTo(const TTimeDomain& target, double value) const {
    const double secondsValue = kind == musical ? tempoTrack->ticksToSeconds(value) : value * factor;
    return target.kind == musical ? target.tempoTrack->secondsToTicks(secondsValue) : secondsValue / target.factor;
}

double TTimeDomain::valueOf(const TTime& time) const {
    return time.getDomain().convertTo(*this, time.getValue());
}

const char* TTimeDomain::getKindName(int kind) {
    return kind >= 0 && kind < kindCount ? getTranslatedString(&kindNames[kind]) : nullptr;
}

bool TTimeDomain::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeUInt32(static_cast<std::uint32_t>(kind))) return false;
    if (kind != musical) return stream->writeDouble(factor);
    return archive->writeSharedObject(tempoTrack) && archive->writeSharedObject(signatureTrack);
}

bool TTimeDomain::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t storedKind = 0;
    if (!stream->readUInt32(storedKind) || storedKind >= static_cast<std::uint32_t>(kindCount)) return false;
    releaseTracks();
    kind = seconds;
    factor = 1.0;
    if (storedKind != musical) {
        double storedFactor = 0.0;
        if (!stream->readDouble(storedFactor) || !isPositiveFinite(storedFactor)) return false;
        kind = static_cast<std::int32_t>(storedKind);
        factor = storedFactor;
        return true;
    }
    // The archive hands over one reference to each object it reads.
    auto* tempo = static_cast<TTempoTrack*>(archive->readSharedObject(TTempoTrack::classRecord()->getName()));
    auto* signature =
        static_cast<TSignatureTrack*>(archive->readSharedObject(TSignatureTrack::classRecord()->getName()));
    const bool complete = tempo && signature;
    if (complete) setMusical(tempo, signature);
    if (tempo) tempo->release();
    if (signature) signature->release();
    return complete;
}
