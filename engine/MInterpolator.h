#pragma once

// A shared curve: points in ascending x inside an x and y range frame, and a
// rule (the subclass's) that answers a y for any x. Editing never notifies:
// whoever edits a curve calls update once the edit is complete.

#include "collect/CmArray.h"
#include "collect/FShared.h"

#include <cstdint>

class MPoint;

class MInterpolator : public FShared {
    TARVEX_CLASS(MInterpolator)

    // The change code update sends to the dependents.
    static constexpr FChangeMessage curveChanged { 1 };
    static constexpr int pointsGrowStep { 20 };

    MInterpolator();
    MInterpolator(const MInterpolator& other);
    MInterpolator& operator=(const MInterpolator&) = delete;
    // Takes the curve's pairs out of the dependency table, so none names a freed curve.
    ~MInterpolator() override;

    // Point editing; points are copied, never taken over.
    // The new point's index, or -1 when its x is already present.
    virtual int addPoint(const MPoint& point);
    // False when no point has exactly this x.
    virtual bool setPointY(const MPoint& point);
    virtual int replacePoint(const MPoint& oldPoint, const MPoint& newPoint);
    virtual int replacePointAtX(double x, const MPoint& newPoint);
    // -1, with the old point back in place, when the new point's x is taken.
    virtual int replacePointAt(int index, const MPoint& newPoint);
    virtual void clearPoints();
    // False when there is no point at index.
    bool removePointAt(int index);
    // The other's points, not its ranges; nothing for null.
    virtual void copyPoints(const MInterpolator* other);
    bool offset(double dx, double dy) { return offsetX(dx) && offsetY(dy); }
    void mirrorX();
    void mirrorY();
    void mirrorBoth();
    int getPointCount() const { return points.getCount(); }
    MPoint* getPoint(int index) const;
    bool isRising() const;

    // Ranges. Setting one maps the points into it; false, nothing moved, when
    // it is the same or either span is 0.
    virtual bool setXRange(double newMin, double newMax);
    virtual bool setYRange(double newMin, double newMax);
    virtual bool offsetX(double dx);
    virtual bool offsetY(double dy);
    bool setRanges(double newMinX, double newMaxX, double newMinY, double newMaxY);
    bool setRangesFrom(const MInterpolator* other);
    bool setSpans(double xSpan, double ySpan);
    // The ranges fitted to the points; an empty curve's are left inverted at the extremes.
    void updateBounds();
    double getMinX() const { return minX; }
    double getMaxX() const { return maxX; }
    double getMinY() const { return minY; }
    double getMaxY() const { return maxY; }

    // Values and notification. getValue moves the segment hint, hence not const.
    virtual double getValue(double x) = 0;
    using CmObject::update;
    // Recomputes derived data (in subclasses), then tells the dependents.
    virtual void update();
    // Moves hint to the segment of x (the point at or left of it); false when x
    // lies left of the first point or there are no points.
    bool findSegment(double x, std::int32_t& hint) const;

    // Same class and points within 1e-10 of the receiver's spans.
    bool isEqual(const CmObject* other) const override;
    // The points as stored, in stored order, then the four range values.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

protected:
    // The x of the point at index, which must exist.
    double xAt(int index) const;
    double yAt(int index) const;

private:
    bool pointsMatch(const MInterpolator* other) const;
    // False, nothing added, when the array cannot grow.
    bool insertPoint(int index, double x, double y);

    CmArray points { 0, pointsGrowStep };
    double minX { 0.0 };
    double maxX { 1.0 };
    double minY { 0.0 };
    double maxY { 1.0 };
};
