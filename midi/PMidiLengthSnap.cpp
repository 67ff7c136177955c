#include "midi/PMidiLengthSnap.h"

#include "collect/FClass.h"
#include "midi/MGridQuantize.h"
#include "midi/PMidiSetup.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PMidiLengthSnap, FShared, 0)

namespace {

constexpr double wholeNote { 1920.0 };
constexpr double tripletWhole { 3840.0 / 3.0 };
constexpr double dottedWhole { 2880.0 };

}  // namespace

double PMidiLengthSnap::unitOf(int index) {
    index = std::clamp<int>(index, 1, highestIndex);
    const int value = (index - 1) % valuesPerType;
    const int type = (index - 1) / valuesPerType;
    const double whole = type == 0 ? wholeNote : (type == 1 ? tripletWhole : dottedWhole);
    return whole / static_cast<double>(1 << value);
}

double PMidiLengthSnap::snapLength(double start, const TSignatureTrack* signatures, double length) const {
    if (snapIndex <= linkedToQuantize) return snapLinked(start, signatures, length);
    const double unit = unitOf(snapIndex);
    const double snapped = std::trunc(length / unit + 0.5) * unit;
    return snapped <= 0.0 ? unit : snapped;
}

double PMidiLengthSnap::snapLinked(double start, const TSignatureTrack* signatures, double length) const {
    PMidiSetup* setup = PMidiSetup::getSetup();
    MGridQuantize fallback;
    const MMidiQuantize* quantize = setup ? setup->getQuantize() : &fallback;
    const double played = std::max(length, 0.0);
    const double snappedStart = quantize->quantize(start, signatures, MMidiQuantize::lineAtOrBefore);
    double end = quantize->quantize(snappedStart + played, signatures, MMidiQuantize::nearestLine);
    if (end <= snappedStart) end = quantize->quantize(snappedStart + played, signatures, MMidiQuantize::lineAfter);
    return end - snappedStart;
}
