#include "engine/MInterpolator.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "engine/MCurveMath.h"
#include "engine/MPoint.h"

#include <cfloat>
#include <memory>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(MInterpolator, FShared, 0)

namespace {

// Points of equal curves lie within this part of the receiver's spans.
constexpr double equalityTolerance { 1e-10 };

}  // namespace

MInterpolator::MInterpolator() {
    points.setOwnership(CmContainer::Ownership::owns);
}

MInterpolator::MInterpolator(const MInterpolator& other)
    : FShared(other), points(other.points), minX(other.minX), maxX(other.maxX), minY(other.minY), maxY(other.maxY) {
}

MInterpolator::~MInterpolator() {
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->removeDependent(this, nullptr);
}

int MInterpolator::addPoint(const MPoint& point) {
    const int count = points.getCount();
    for (int i = 0; i < count; ++i) {
        if (xAt(i) == point.x) return -1;
    }
    int index = 0;
    if (count > 0 && point.x > xAt(0)) {
        index = count - 1;
        while (index > 0 && !(xAt(index) < point.x)) --index;
        ++index;
    }
    return insertPoint(index, point.x, point.y) ? index : -1;
}

bool MInterpolator::setPointY(const MPoint& point) {
    for (int i = 0; i < points.getCount(); ++i) {
        if (xAt(i) != point.x) continue;
        getPoint(i)->y = point.y;
        return true;
    }
    return false;
}

int MInterpolator::replacePoint(const MPoint& oldPoint, const MPoint& newPoint) {
    for (int i = 0; i < points.getCount() && xAt(i) <= oldPoint.x; ++i) {
        if (xAt(i) == oldPoint.x && yAt(i) == oldPoint.y) return replacePointAt(i, newPoint);
    }
    return -1;
}

int MInterpolator::replacePointAtX(double x, const MPoint& newPoint) {
    for (int i = 0; i < points.getCount() && xAt(i) <= x; ++i) {
        if (xAt(i) == x) return replacePointAt(i, newPoint);
    }
    return -1;
}

int MInterpolator::replacePointAt(int index, const MPoint& newPoint) {
    const MPoint* old = getPoint(index);
    if (old == nullptr) return -1;
    const MPoint kept(*old);
    points.removeAtIndex(index);
    const int added = addPoint(newPoint);
    if (added < 0) addPoint(kept);
    return added;
}

void MInterpolator::clearPoints() {
    points.removeAll();
}

bool MInterpolator::removePointAt(int index) {
    if (getPoint(index) == nullptr) return false;
    points.removeAtIndex(index);
    return true;
}

void MInterpolator::copyPoints(const MInterpolator* other) {
    if (other == nullptr) return;
    clearPoints();
    for (int i = 0; i < other->getPointCount(); ++i) addPoint(*other->getPoint(i));
}

void MInterpolator::mirrorX() {
    const int count = points.getCount();
    if (count < 2) return;
    std::vector<CmObject*> taken;
    taken.reserve(count);
    for (int i = 0; i < count; ++i) {
        MPoint* point = getPoint(i);
        point->x = maxX - point->x + minX;
        taken.push_back(point);
    }
    // Taken out without deleting, then appended back last to first so x stays ascending.
    points.setOwnership(CmContainer::Ownership::none);
    points.removeAll();
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) points.add(*it);
    points.setOwnership(CmContainer::Ownership::owns);
}

void MInterpolator::mirrorY() {
    if (points.getCount() < 2) return;
    for (int i = 0; i < points.getCount(); ++i) {
        MPoint* point = getPoint(i);
        point->y = maxY - point->y + minY;
    }
}

void MInterpolator::mirrorBoth() {
    mirrorX();
    mirrorY();
}

MPoint* MInterpolator::getPoint(int index) const {
    return static_cast<MPoint*>(points.at(index));
}

bool MInterpolator::isRising() const {
    const int count = points.getCount();
    return count >= 2 && yAt(0) < yAt(count - 1);
}

bool MInterpolator::setXRange(double newMin, double newMax) {
    const double oldSpan = maxX - minX;
    const double newSpan = newMax - newMin;
    if ((newMin == minX && newMax == maxX) || oldSpan == 0.0 || newSpan == 0.0) return false;
    for (int i = 0; i < points.getCount(); ++i) {
        MPoint* point = getPoint(i);
        point->x = (point->x - minX) * (newSpan / oldSpan) + newMin;
    }
    minX = newMin;
    maxX = newMax;
    return true;
}

bool MInterpolator::setYRange(double newMin, double newMax) {
    const double oldSpan = maxY - minY;
    const double newSpan = newMax - newMin;
    if ((newMin == minY && newMax == maxY) || oldSpan == 0.0 || newSpan == 0.0) return false;
    for (int i = 0; i < points.getCount(); ++i) {
        MPoint* point = getPoint(i);
        point->y = (point->y - minY) * (newSpan / oldSpan) + newMin;
    }
    minY = newMin;
    maxY = newMax;
    return true;
}

bool MInterpolator::offsetX(double dx) {
    for (int i = 0; i < points.getCount(); ++i) getPoint(i)->x += dx;
    return true;
}

bool MInterpolator::offsetY(double dy) {
    for (int i = 0; i < points.getCount(); ++i) getPoint(i)->y += dy;
    return true;
}

bool MInterpolator::setRanges(double newMinX, double newMaxX, double newMinY, double newMaxY) {
    const bool xChanged = setXRange(newMinX, newMaxX);
    const bool yChanged = setYRange(newMinY, newMaxY);
    return xChanged || yChanged;
}

bool MInterpolator::setRangesFrom(const MInterpolator* other) {
    return setRanges(other->minX, other->maxX, other->minY, other->maxY);
}

bool MInterpolator::setSpans(double xSpan, double ySpan) {
    const bool xChanged = setXRange(minX, minX + xSpan);
    const bool yChanged = setYRange(minY, minY + ySpan);
    return xChanged || yChanged;
}

void MInterpolator::updateBounds() {
    minX = minY = DBL_MAX;
    maxX = maxY = -DBL_MAX;
    for (int i = 0; i < points.getCount(); ++i) {
        const MPoint* point = getPoint(i);
        if (point->x > maxX) maxX = point->x;
        if (point->x < minX) minX = point->x;
        if (point->y > maxY) maxY = point->y;
        if (point->y < minY) minY = point->y;
    }
}

void MInterpolator::update() {
    changed(curveChanged);
}

bool MInterpolator::findSegment(double x, std::int32_t& hint) const {
    const int count = points.getCount();
    if (count == 0) return false;
    if (hint < 0) hint = 0;
    if (hint > count - 1) hint = count - 1;
    if (count == 1) return true;
    const double atHint = xAt(hint);
    if (atHint == x) return true;
    if (x < atHint) {
        while (hint > 0 && x < xAt(hint)) --hint;
        return x >= xAt(hint);
    }
    if (x > xAt(count - 1)) {
        hint = count - 1;
        return true;
    }
    while (hint + 1 < count && xAt(hint + 1) < x) ++hint;
    return true;
}

bool MInterpolator::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isClass(getClassName())) return false;
    return pointsMatch(static_cast<const MInterpolator*>(other));
}

bool MInterpolator::pointsMatch(const MInterpolator* other) const {
    const int count = points.getCount();
    if (count != other->getPointCount()) return false;
    const double xTolerance = (maxX - minX) * equalityTolerance;
    const double yTolerance = (maxY - minY) * equalityTolerance;
    for (int i = 0; i < count; ++i) {
        const MPoint* mine = getPoint(i);
        const MPoint* theirs = other->getPoint(i);
        if (!isNearlyEqual(mine->x, theirs->x, xTolerance) || !isNearlyEqual(mine->y, theirs->y, yTolerance))
            return false;
    }
    return true;
}

bool MInterpolator::readFrom(FArchive* archive) {
    clearPoints();
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count)) return false;
    // One point at a time, so a damaged count allocates no more than the stream holds.
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        if (!stream->readDouble(x) || !stream->readDouble(y)) return false;
        if (!insertPoint(points.getCount(), x, y)) return false;
    }
    if (!stream->readDouble(minX) || !stream->readDouble(maxX) || !stream->readDouble(minY) ||
        !stream->readDouble(maxY) || archive->getError() != 0)
        return false;
    update();
    return true;
}

bool MInterpolator::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const int count = points.getCount();
    bool written = stream->writeInt32(count);
    for (int i = 0; written && i < count; ++i) written = stream->writeDouble(xAt(i)) && stream->writeDouble(yAt(i));
    written = written && stream->writeDouble(minX) && stream->writeDouble(maxX) && stream->writeDouble(minY) &&
              stream->writeDouble(maxY);
    return written && archive->getError() == 0;
}

bool MInterpolator::insertPoint(int index, double x, double y) {
    auto point = std::make_unique<MPoint>(x, y);
    if (!points.insertAt(index, point.get())) return false;
    point.release();
    return true;
}

double MInterpolator::xAt(int index) const {
    return static_cast<const MPoint*>(points.at(index))->x;
}

double MInterpolator::yAt(int index) const {
    return static_cast<const MPoint*>(points.at(index))->y;
}
