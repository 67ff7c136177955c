#include "audio/editors/fades/PFadeShapes.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "engine/MFramedSpline.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/resources/UBitmapSet.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Shape = std::vector<MPoint>;

// Lower indices change fast at the start, higher ones slowly; 2 is a quarter
// sine (equal power), 3 the line, 4 a raised cosine, 5 one minus a quarter cosine.
const std::array<Shape, PFadeShapes::shapeCount>& risingShapes() {
    static const std::array<Shape, PFadeShapes::shapeCount> shapes { {
        { { 6.5, 35 }, { 16.5, 63 }, { 39.5, 86 }, { 69.5, 95 } },
        { { 10.5, 33 }, { 30.5, 66 }, { 67.5, 90 } },
        { { 25, 38.268343236 }, { 50, 70.7106767811 }, { 75, 92.387953251 } },
        { { 50, 50 } },
        { { 12.5, 3.8060233 }, { 25, 14.6446609 }, { 50, 50 }, { 75, 85.35533905 }, { 87.5, 96.1939766 } },
        { { 25, 7.61204674 }, { 50, 29.2893218 }, { 75, 61.7316567 } },
        { { 34.5, 9 }, { 67.5, 30 }, { 90, 67.5 } },
        { { 35, 5 }, { 63, 17 }, { 84.5, 40 }, { 94.5, 70 } },
    } };
    return shapes;
}

const std::array<Shape, PFadeShapes::shapeCount>& fallingShapes() {
    static const std::array<Shape, PFadeShapes::shapeCount> shapes { {
        { { 6.5, 65 }, { 16.5, 37 }, { 39.5, 14 }, { 69.5, 5 } },
        { { 12.5, 64 }, { 31.5, 32 }, { 63.5, 10 } },
        { { 25, 61.7316567 }, { 50, 29.2893218 }, { 75, 7.61204674 } },
        { { 50, 50 } },
        { { 12.5, 96.1939766 }, { 25, 85.35533905 }, { 50, 50 }, { 75, 14.6446609 }, { 87.5, 3.8060233 } },
        { { 25, 92.387953251 }, { 50, 70.7106767811 }, { 75, 38.268343236 } },
        { { 34.5, 91 }, { 67.5, 70 }, { 90, 32.5 } },
        { { 37, 93 }, { 64, 83 }, { 85, 61 }, { 94.5, 30 } },
    } };
    return shapes;
}

constexpr double frameMax { 100.0 };

// Relative middle point positions of the equal power shapes 0..6; 7 keeps the curve.
constexpr std::array<double, 7> equalPowerPositions { 0.0625, 0.25, 0.5, 0.70710678118654752, 0.8, 0.9, 0.95 };

constexpr std::array<int, PFadeShapes::iconCount + 3> iconIds {
    19405,
    19413,
    19411,
    19401,
    19415,
    19409,
    19407,
    19402,  // falling
    19403,
    19406,
    19408,
    19400,
    19414,
    19410,
    19412,
    19404,  // rising
    PFadeShapes::linearIconId,
    PFadeShapes::splineIconId,
    PFadeShapes::restoreIconId,
};

UBitmapSet<iconIds.size()>& icons() {
    static UBitmapSet<iconIds.size()> held(iconIds);
    return held;
}

const FInitializer iconsStart(&PFadeShapes::loadFadeIcons, PFadeShapes::iconsHookName);
const FTerminator iconsEnd(&PFadeShapes::releaseFadeIcons, PFadeShapes::iconsHookName);

}  // namespace

void PFadeShapes::applyTableShape(MInterpolator* curve, int direction, int index) {
    if (!curve || (direction != falling && direction != rising) || index < 0 || index >= shapeCount) return;
    const bool up = direction == rising;
    curve->clearPoints();
    curve->addPoint(MPoint(0.0, up ? 0.0 : frameMax));
    for (const MPoint& point : (up ? risingShapes() : fallingShapes())[static_cast<std::size_t>(index)])
        curve->addPoint(point);
    curve->addPoint(MPoint(frameMax, up ? frameMax : 0.0));
    // The points reach every edge of 0..100 × 0..100: fitting the bounds to them sets that frame.
    curve->updateBounds();
    curve->update();
}

void PFadeShapes::applyEqualPowerShape(MInterpolator* curve, bool up, int index) {
    if (!curve || curve->getPointCount() < 2 || index < 0 || index >= shapeCount) return;
    const int k = up ? index : shapeCount - 1 - index;
    if (k >= static_cast<int>(equalPowerPositions.size())) return;
    const double position = equalPowerPositions[static_cast<std::size_t>(k)];
    const double p = up ? position : 1.0 - position;
    const MPoint* middle = curve->getPoint(1);
    curve->replacePointAt(1, MPoint(curve->getMinX() + (curve->getMaxX() - curve->getMinX()) * p, middle->y));
    curve->update();
}

int PFadeShapes::curveKind(const MInterpolator* curve) {
    if (dynamic_cast<const MFramedSpline*>(curve)) return 0;
    if (dynamic_cast<const MLinearInterpolator*>(curve)) return 1;
    return -1;
}

MInterpolator* PFadeShapes::convertedCurve(const MInterpolator* from, bool linear) {
    MInterpolator* made = linear ? static_cast<MInterpolator*>(new MLinearInterpolator())
                                 : static_cast<MInterpolator*>(new MFramedSpline());
    // The frame first, while the new curve holds no point to map into it.
    made->setRangesFrom(from);
    made->copyPoints(from);
    made->update();
    return made;
}

bool PFadeShapes::loadFadeIcons() {
    icons().load();
    return true;
}

bool PFadeShapes::releaseFadeIcons() {
    icons().release();
    return true;
}

UBitmap* PFadeShapes::shapeIcon(int index) {
    if (index < 0 || index >= iconCount) return nullptr;
    return icons().get(iconIds[static_cast<std::size_t>(index)]);
}

UBitmap* PFadeShapes::kindIcon(bool linear) {
    return icons().get(linear ? linearIconId : splineIconId);
}

UBitmap* PFadeShapes::restoreIcon() {
    return icons().get(restoreIconId);
}
