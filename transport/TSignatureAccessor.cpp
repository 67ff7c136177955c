#include "transport/TSignatureAccessor.h"

#include "collect/FClass.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

TARVEX_DEFINE_CLASS(TSignatureAccessor, FShared, 0)

TSignatureAccessor::TSignatureAccessor(TSignatureTrack* track, int mode)
    : track(track), mode(mode == writeMode ? writeMode : readMode) {
    if (isWriting())
        track->beginWrite();
    else
        track->lock.lockRead();
    cursor = track->getFirst();
}

TSignatureAccessor::~TSignatureAccessor() {
    if (track == nullptr) return;
    if (isWriting())
        track->endWrite();
    else
        track->lock.unlockRead();
}

const TTimeSignature* TSignatureAccessor::next() {
    const TTimeSignature* answer = cursor;
    if (cursor) cursor = cursor->getNextSignature();
    return answer;
}

const TTimeSignature* TSignatureAccessor::previous() {
    const TTimeSignature* answer = cursor;
    if (cursor) cursor = cursor->getPreviousSignature();
    return answer;
}

const TTimeSignature* TSignatureAccessor::first() {
    return cursor = track ? track->getFirst() : nullptr;
}

const TTimeSignature* TSignatureAccessor::last() {
    return cursor = track ? track->getLast() : nullptr;
}

const TTimeSignature* TSignatureAccessor::findAt(std::int32_t position) const {
    return track->findAt(position);
}

bool TSignatureAccessor::set(std::int32_t position, int numerator, int denominator) {
    return track->setSignature(position, numerator, denominator) >= 0;
}

std::int32_t TSignatureAccessor::insert(std::int32_t position, int numerator, int denominator) {
    return track->insertSignature(position, numerator, denominator);
}

bool TSignatureAccessor::remove(std::int32_t position) {
    return track->removeAt(position);
}

bool TSignatureAccessor::modify(std::int32_t position, int numerator, int denominator) {
    return track->modifyAt(position, numerator, denominator);
}
