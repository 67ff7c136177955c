#include "transport/TSignatureTrack.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "transport/TBarPosition.h"
#include "transport/TTimeSignature.h"

#include <climits>
#include <ostream>

TARVEX_DEFINE_CLASS(TSignatureTrack, FThreadShared, 0)

namespace {

constexpr FChangeMessage trackChanged = 1;
// Bytes of one stored signature.
constexpr int storedSignatureSize = 8;

std::int32_t barOf(const TTimeSignature* signature) {
    return TSignatureMap::barLength(signature->numerator, signature->denominator);
}

// How far later signatures move when the meter between two positions
// `distance` apart changes bar length: the whole bars between keep their count.
std::int64_t keptBarsShift(std::int64_t distance, std::int32_t oldBar, std::int32_t newBar) {
    return distance / oldBar * (newBar - oldBar);
}

}  // namespace

TSignatureTrack::TSignatureTrack(int numerator, int denominator) {
    signatures.setOwnership(CmContainer::Ownership::owns);
    if (!TSignatureMap::isValidSignature(numerator, denominator)) numerator = denominator = 4;
    signatures.append(
        new TTimeSignature(0, static_cast<std::int16_t>(numerator), static_cast<std::int16_t>(denominator)));
    map.edit() = buildMap();
    map.publish();
}

TSignatureTrack::TSignatureTrack(const TSignatureTrack& other)
    : FThreadShared(other), modified(other.modified.load(std::memory_order_acquire)) {
    signatures.setOwnership(CmContainer::Ownership::owns);
    for (const TTimeSignature* signature = other.getFirst(); signature; signature = signature->getNextSignature())
        signatures.append(static_cast<TTimeSignature*>(signature->clone()));
    map.edit() = buildMap();
    map.publish();
}

TSignatureTrack::~TSignatureTrack() {
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->removeDependent(this, nullptr);
}

CmObject* TSignatureTrack::clone() const {
    return new TSignatureTrack(*this);
}

// Reading ----------------------------------------------------------------------

void TSignatureTrack::ticksToBarBeat(std::int32_t ticks, TBarPosition& position) const {
    map.read()->ticksToBarBeat(ticks, position);
}

std::int32_t TSignatureTrack::barBeatToTicks(TBarPosition& position) const {
    return map.read()->barBeatToTicks(position);
}

void TSignatureTrack::getSignatureAt(std::int32_t ticks, std::int16_t& numerator, std::int16_t& denominator) const {
    TBarPosition position;
    ticksToBarBeat(ticks, position);
    numerator = position.numerator;
    denominator = position.denominator;
}

std::int32_t TSignatureTrack::snapToBar(std::int32_t ticks, int mode, std::int32_t threshold) const {
    return map.read()->snapToBar(ticks, mode, threshold);
}

std::int32_t TSignatureTrack::snapToSignature(std::int32_t ticks, int mode) const {
    return map.read()->snapToSignature(ticks, mode);
}

const TTimeSignature* TSignatureTrack::getFirst() const {
    return static_cast<TTimeSignature*>(signatures.at(0));
}

const TTimeSignature* TSignatureTrack::getLast() const {
    return static_cast<TTimeSignature*>(signatures.at(signatures.getCount() - 1));
}

const TTimeSignature* TSignatureTrack::findAt(std::int32_t position) const {
    return signatureAt(position);
}

TTimeSignature* TSignatureTrack::signatureAt(std::int32_t position) const {
    for (auto* signature = const_cast<TTimeSignature*>(getFirst()); signature;
         signature = signature->getNextSignature())
        if (signature->position == position) return signature;
    return nullptr;
}

TTimeSignature* TSignatureTrack::lastBefore(std::int32_t position) const {
    TTimeSignature* before = nullptr;
    for (auto* signature = const_cast<TTimeSignature*>(getFirst()); signature && signature->position < position;
         signature = signature->getNextSignature())
        before = signature;
    return before;
}

// Editing ----------------------------------------------------------------------

std::int32_t TSignatureTrack::setSignature(std::int32_t position, int numerator, int denominator) {
    if (!TSignatureMap::isValidSignature(numerator, denominator)) return refusedPosition;
    if (TTimeSignature* existing = signatureAt(position))
        return changeValues(existing, numerator, denominator) ? position : refusedPosition;
    return insertOnBarLine(position, numerator, denominator);
}

std::int32_t TSignatureTrack::insertSignature(std::int32_t position, int numerator, int denominator) {
    if (!TSignatureMap::isValidSignature(numerator, denominator)) return refusedValues;
    if (signatureAt(position)) return refusedPosition;
    return insertOnBarLine(position, numerator, denominator);
}

bool TSignatureTrack::modifyAt(std::int32_t position, int numerator, int denominator) {
    if (!TSignatureMap::isValidSignature(numerator, denominator)) return false;
    TTimeSignature* existing = signatureAt(position);
    return existing && changeValues(existing, numerator, denominator);
}

bool TSignatureTrack::removeAt(std::int32_t position) {
    if (position == 0) return false;
    TTimeSignature* removed = signatureAt(position);
    TTimeSignature* before = removed ? removed->getPreviousSignature() : nullptr;
    if (before == nullptr) return false;
    TTimeSignature* next = removed->getNextSignature();
    const std::int64_t shift =
        next ? keptBarsShift(std::int64_t { next->position } - position, barOf(removed), barOf(before)) : 0;
    if (!canMove(next, shift) || !signatures.remove(removed)) return false;
    moveFrom(next, shift);
    edited();
    return true;
}

std::int32_t TSignatureTrack::insertOnBarLine(std::int32_t position, int numerator, int denominator) {
    TTimeSignature* before = lastBefore(position);
    if (before == nullptr) return refusedPosition;
    const std::int32_t bar = barOf(before);
    const std::int32_t onBarLine = position - (position - before->position) % bar;
    if (onBarLine == before->position) return refusedPosition;
    TTimeSignature* next = before->getNextSignature();
    const std::int32_t newBar = TSignatureMap::barLength(numerator, denominator);
    const std::int64_t shift = next ? keptBarsShift(std::int64_t { next->position } - onBarLine, bar, newBar) : 0;
    if (!canMove(next, shift)) return refusedPosition;
    auto* inserted =
        new TTimeSignature(onBarLine, static_cast<std::int16_t>(numerator), static_cast<std::int16_t>(denominator));
    if (!(next ? signatures.insertBefore(next, inserted) : signatures.append(inserted))) {
        inserted->release();
        return refusedPosition;
    }
    moveFrom(next, shift);
    edited();
    return onBarLine;
}

bool TSignatureTrack::changeValues(TTimeSignature* signature, int numerator, int denominator) {
    if (signature->numerator == numerator && signature->denominator == denominator) return true;
    TTimeSignature* next = signature->getNextSignature();
    const std::int64_t shift = next ? keptBarsShift(std::int64_t { next->position } - signature->position,
                                                    barOf(signature), TSignatureMap::barLength(numerator, denominator))
                                    : 0;
    if (!canMove(next, shift)) return false;
    signature->numerator = static_cast<std::int16_t>(numerator);
    signature->denominator = static_cast<std::int16_t>(denominator);
    moveFrom(next, shift);
    edited();
    return true;
}

bool TSignatureTrack::canMove(const TTimeSignature* first, std::int64_t shift) {
    for (const TTimeSignature* signature = first; signature && shift != 0; signature = signature->getNextSignature()) {
        const std::int64_t moved = signature->position + shift;
        if (moved >= TBarPosition::noNextSignature || moved < INT_MIN) return false;
    }
    return true;
}

void TSignatureTrack::moveFrom(TTimeSignature* first, std::int64_t shift) {
    for (TTimeSignature* signature = first; signature && shift != 0; signature = signature->getNextSignature())
        signature->position = static_cast<std::int32_t>(signature->position + shift);
}

void TSignatureTrack::edited() {
    modified.store(true, std::memory_order_release);
    map.edit() = buildMap();
    map.edited();
}

TSignatureMap TSignatureTrack::buildMap() const {
    TSignatureMap built;
    built.entries.reserve(static_cast<std::size_t>(signatures.getCount()));
    for (const TTimeSignature* signature = getFirst(); signature; signature = signature->getNextSignature())
        built.entries.push_back({ signature->position, signature->numerator, signature->denominator });
    return built;
}

// Access -----------------------------------------------------------------------

void TSignatureTrack::beginWrite() {
    lock.lockWrite();
    if (map.beginWrite()) modified.store(false, std::memory_order_release);
}

void TSignatureTrack::endWrite() {
    const bool outermost = map.endWrite();
    lock.unlockWrite();
    if (outermost && isModified()) deferChanged(trackChanged);
}

// Storage ----------------------------------------------------------------------

bool TSignatureTrack::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    bool written = stream->writeInt32(signatures.getCount());
    for (const TTimeSignature* signature = getFirst(); written && signature; signature = signature->getNextSignature())
        written = signature->writeTo(archive);
    return written && archive->getError() == 0;
}

bool TSignatureTrack::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 1) return false;
    const std::int64_t available = stream->remaining();
    if (available < 0 || count > available / storedSignatureSize) return false;
    CmIDLinkedList read;
    read.setOwnership(CmContainer::Ownership::owns);
    for (std::int32_t i = 0; i < count; ++i) {
        auto* signature = new TTimeSignature;
        read.append(signature);
        if (!signature->readFrom(archive) ||
            !TSignatureMap::isValidSignature(signature->numerator, signature->denominator))
            return false;
    }
    if (archive->getError() != 0) return false;
    signatures.removeAll();
    while (CmIDLink* signature = read.removeFirst()) signatures.append(signature);
    map.edit() = buildMap();
    map.edited();
    return true;
}

void TSignatureTrack::printOn(std::ostream& out) const {
    for (const TTimeSignature* signature = getFirst(); signature; signature = signature->getNextSignature()) {
        TBarPosition position;
        ticksToBarBeat(signature->position, position);
        out << signature->numerator << '/' << signature->denominator << " at " << signature->position << " bar "
            << position.bar << " beat " << position.beat << " tick " << position.tick << '\n';
    }
}
