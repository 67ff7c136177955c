#include "engine/MWindowFilter.h"

#include "collect/FClass.h"

#include <cmath>
#include <numbers>

TARVEX_DEFINE_CLASS(MWindowFilter, CmObject, 0)

namespace {

// The sum of cosine terms a[0] - a[1] cos(x) + a[2] cos(2x) - a[3] cos(3x).
long double windowCosineSum(const long double (&terms)[4], long double x) {
    return terms[0] - terms[1] * std::cos(x) + terms[2] * std::cos(2.0L * x) - terms[3] * std::cos(3.0L * x);
}

constexpr long double hammingTerms[4] { 0.54L, 0.46L, 0.0L, 0.0L };
constexpr long double hannTerms[4] { 0.5L, 0.5L, 0.0L, 0.0L };
constexpr long double blackmanTerms[4] { 0.42L, 0.5L, 0.08L, 0.0L };
constexpr long double blackmanHarrisTerms[4] { 0.35875L, 0.48829L, 0.14128L, 0.01168L };

}  // namespace

MWindowFilter::MWindowFilter() {
    buildTable();
}

MWindowFilter::MWindowFilter(std::uint32_t kind, std::int32_t size)
    : size(size), kind(kind <= highestKind ? kind : Hamming) {
    buildTable();
}

CmObject* MWindowFilter::clone() const {
    return new MWindowFilter(*this);
}

bool MWindowFilter::setKind(std::uint32_t newKind) {
    if (newKind == kind || newKind > highestKind) return false;
    kind = newKind;
    buildTable();
    return true;
}

bool MWindowFilter::apply(const float* source, float* destination, std::int32_t count) {
    if (count < 1) return true;
    if (count != size) {
        size = count;
        buildTable();
    }
    for (std::int32_t i = 0; i < count; ++i) destination[i] = table[i] * source[i];
    return true;
}

// The phase step and the middle are rounded to single precision, the factors
// computed in extended precision. A window of fewer than two samples has no
// phase step: its factors are 1, as a rectangular window's.
void MWindowFilter::buildTable() {
    const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
    table.assign(length, 1.0f);
    if (length < 2 || kind == Rectangular) return;
    const long double step = static_cast<float>(2.0 * std::numbers::pi / static_cast<double>(length - 1));
    const long double middle = static_cast<float>(static_cast<double>(length - 1) * 0.5);
    for (std::size_t i = 0; i < length; ++i) {
        const long double x = step * static_cast<long double>(i);
        long double factor = 1.0L;
        switch (kind) {
        case Hamming: factor = windowCosineSum(hammingTerms, x); break;
        case Hann: factor = windowCosineSum(hannTerms, x); break;
        case Triangular: factor = 1.0L - std::fabs(static_cast<long double>(i) - middle) / middle; break;
        case Blackman: factor = windowCosineSum(blackmanTerms, x); break;
        case BlackmanHarris: factor = windowCosineSum(blackmanHarrisTerms, x); break;
        default: break;
        }
        table[i] = static_cast<float>(factor);
    }
}
