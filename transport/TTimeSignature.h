#pragma once

// One time signature of a signature track: n/d from the bar line at its
// position on. It is its own link in the track's list. Two signatures are
// equal when they start at the same position.

#include "collect/CmIDLink.h"

#include <cstdint>

class TTimeSignature : public CmIDLink {
    TARVEX_CLASS(TTimeSignature)

    TTimeSignature() = default;
    TTimeSignature(std::int32_t position, std::int16_t numerator, std::int16_t denominator)
        : position(position), numerator(numerator), denominator(denominator) { }
    TTimeSignature(const TTimeSignature& other) = default;

    TTimeSignature* getNextSignature() const { return static_cast<TTimeSignature*>(getNext()); }
    TTimeSignature* getPreviousSignature() const { return static_cast<TTimeSignature*>(getPrevious()); }

    CmObject* clone() const override;
    bool isEqual(const CmObject* other) const override;
    // int32 position, int16 numerator, int16 denominator.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::int32_t position { 0 };  // ticks
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
};
