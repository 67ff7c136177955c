#pragma once

// Curves for the tests: one made of given points and updated, its points as
// pairs, and a dependent that records the change notices a curve sends.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

using PointList = std::vector<std::pair<double, double>>;

template <class Curve>
FSharedHolder<Curve> curveThrough(const PointList& points) {
    FSharedHolder<Curve> curve(new Curve);
    for (const auto& [x, y] : points) curve->addPoint(MPoint(x, y));
    curve->update();
    return curve;
}

inline PointList pointsOf(const MInterpolator& curve) {
    PointList points;
    for (int i = 0; i < curve.getPointCount(); ++i) points.emplace_back(curve.getPoint(i)->x, curve.getPoint(i)->y);
    return points;
}

// Reads points into the curve as a file would give them, in any order and
// sharing x as they come, in the frame minX, maxX, minY, maxY.
inline bool readStoredPoints(MInterpolator& curve, const PointList& points,
                             const std::array<double, 4>& frame = { 0.0, 1.0, 0.0, 1.0 }) {
    FMemoryStream stream;
    stream.writeInt32(static_cast<std::int32_t>(points.size()));
    for (const auto& [x, y] : points) {
        stream.writeDouble(x);
        stream.writeDouble(y);
    }
    for (double bound : frame) stream.writeDouble(bound);
    stream.rewind();
    FStreamArchive archive(&stream, false);
    return curve.readFrom(&archive);
}

class ChangeRecorder : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage message) override {
        if (sender == watched) heard.push_back(message);
    }
    const CmObject* watched { nullptr };
    std::vector<FChangeMessage> heard;
};
