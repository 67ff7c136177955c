#pragma once

// A natural cubic spline through the curve points. The coefficients are derived
// from the points by update and never stored; evaluation uses those of the last update.

#include "engine/MInterpolator.h"

#include <memory>

class MSpline : public MInterpolator {
    TARVEX_CLASS(MSpline)

    MSpline() = default;
    // Points, ranges and coefficients; the hint starts over.
    MSpline(const MSpline& other);

    CmObject* clone() const override;
    // No point or one: x itself. Two: the line through them. More: the cubic of
    // x's segment, 0.0 left of the first point, the last cubic right of the last.
    double getValue(double x) override;
    // Recomputes the coefficients, then tells the dependents.
    void update() override;

    std::int32_t getSegmentCount() const { return segmentCount; }

private:
    void resizeFor(int pointCount);
    void solveCoefficients();
    double* a() const { return coefficients.get(); }
    double* b() const { return coefficients.get() + segmentCount; }
    double* c() const { return coefficients.get() + 2 * segmentCount; }
    double* d() const { return coefficients.get() + 3 * segmentCount; }

    // a, b, c, d of every segment, one after the other; only with two or more segments.
    std::unique_ptr<double[]> coefficients {};
    std::int32_t segmentCount { 0 };
    std::int32_t hint { 0 };
};
