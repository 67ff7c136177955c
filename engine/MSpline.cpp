#include "engine/MSpline.h"

#include "collect/FClass.h"
#include "engine/MCurveMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MSpline, MInterpolator, 0)

namespace {

constexpr int coefficientsPerSegment { 4 };
constexpr int leastCubicSegments { 2 };

// Stored curves may hold points that share an x: such a segment has no slope,
// and whatever it drives into infinity is taken as 0 so no gain gets a NaN.
double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

MSpline::MSpline(const MSpline& other) : MInterpolator(other), segmentCount(other.segmentCount) {
    if (segmentCount < leastCubicSegments) return;
    const int size = coefficientsPerSegment * segmentCount;
    coefficients = std::make_unique<double[]>(size);
    std::copy_n(other.coefficients.get(), size, coefficients.get());
}

CmObject* MSpline::clone() const {
    return new MSpline(*this);
}

double MSpline::getValue(double x) {
    if (segmentCount == 0) return x;
    if (segmentCount == 1) {
        if (getPointCount() < 2) return x;
        if (xAt(0) == xAt(1)) return yAt(0);
        double slope = 0.0;
        double intercept = 0.0;
        lineThrough(xAt(0), yAt(0), xAt(1), yAt(1), slope, intercept);
        return slope * x + intercept;
    }
    // Differs from the segment count only when points were edited since the last update.
    const int last = std::min<int>(segmentCount, getPointCount() - 1);
    if (last < 1) return 0.0;
    if (x > xAt(last))
        hint = last - 1;
    else if (!findSegment(x, hint))
        return 0.0;
    hint = std::min(hint, last - 1);
    const double t = x - xAt(hint);
    return ((a()[hint] * t + b()[hint]) * t + c()[hint]) * t + d()[hint];
}

void MSpline::update() {
    resizeFor(getPointCount());
    if (segmentCount >= leastCubicSegments) {
        hint = 0;
        solveCoefficients();
    }
    MInterpolator::update();
}

void MSpline::resizeFor(int pointCount) {
    if (pointCount == segmentCount + 1) return;
    segmentCount = std::max(pointCount - 1, 0);
    coefficients.reset();
    if (segmentCount >= leastCubicSegments)
        coefficients = std::make_unique<double[]>(coefficientsPerSegment * segmentCount);
}

// Natural spline: second derivatives M0 = Mn = 0, the inner ones from the
// tridiagonal system h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1]
// = 6 (slope[i] - slope[i-1]), solved by the Thomas algorithm.
void MSpline::solveCoefficients() {
    const int n = segmentCount;
    std::vector<double> h(n), slope(n), m(n + 1, 0.0), diagonal(n), rightSide(n);
    for (int i = 0; i < n; ++i) {
        h[i] = xAt(i + 1) - xAt(i);
        slope[i] = h[i] == 0.0 ? 0.0 : (yAt(i + 1) - yAt(i)) / h[i];
    }
    for (int i = 1; i < n; ++i) {
        diagonal[i] = 2.0 * (h[i - 1] + h[i]);
        rightSide[i] = 6.0 * (slope[i] - slope[i - 1]);
        if (i > 1) {
            const double factor = h[i - 1] / diagonal[i - 1];
            diagonal[i] -= factor * h[i - 1];
            rightSide[i] -= factor * rightSide[i - 1];
        }
    }
    for (int i = n - 1; i >= 1; --i) m[i] = finiteOrZero((rightSide[i] - h[i] * m[i + 1]) / diagonal[i]);
    for (int i = 0; i < n; ++i) {
        const bool flat = h[i] == 0.0;
        a()[i] = flat ? 0.0 : finiteOrZero((m[i + 1] - m[i]) / (6.0 * h[i]));
        b()[i] = flat ? 0.0 : finiteOrZero(m[i] / 2.0);
        c()[i] = flat ? 0.0 : finiteOrZero(slope[i] - (2.0 * m[i] + m[i + 1]) * h[i] / 6.0);
        d()[i] = finiteOrZero(yAt(i));
    }
}
