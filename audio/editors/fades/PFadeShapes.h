#pragma once

// The ready-made shapes of the fade editors' shape buttons: eight point
// tables per direction, the eight bends of an equal power curve, and the
// icons of the shape, kind and Restore buttons that every fade view shares.

class MInterpolator;
class UBitmap;

namespace PFadeShapes {

// Directions of applyTableShape.
constexpr int falling { 0 };
constexpr int rising { 1 };
constexpr int envelope { 2 };
constexpr int shapeCount { 8 };
// The straight line and the S curve in both rows.
constexpr int lineShape { 3 };
constexpr int sCurveShape { 4 };

// Replaces the curve's points by the shape in a 0..100 × 0..100 frame and
// updates it. Nothing for an envelope or an index outside 0..7.
void applyTableShape(MInterpolator* curve, int direction, int index);
// Moves the middle point (point 1) of a three-point curve sideways to the
// shape's position and updates the curve; rising index 7 and falling index 0
// leave the curve as it is.
void applyEqualPowerShape(MInterpolator* curve, bool rising, int index);

// 0 for a spline, 1 for a linear curve, -1 for any other class.
int curveKind(const MInterpolator* curve);
// A new linear (or spline) curve with the other's points and frame, updated.
MInterpolator* convertedCurve(const MInterpolator* from, bool linear);

// Icons, in the order of the falling row (fade out) then the rising row (fade in).
constexpr int iconCount { 16 };
constexpr int splineIconId { 19451 };
constexpr int linearIconId { 19450 };
constexpr int restoreIconId { 19736 };
constexpr const char* iconsHookName { "PFadeEditView" };
// Start-up and shut-down hooks; a program without the pictures shows empty buttons.
bool loadFadeIcons();
bool releaseFadeIcons();
// Icon 0..7 falling shapes, 8..15 rising shapes; null before loading.
UBitmap* shapeIcon(int index);
UBitmap* kindIcon(bool linear);
UBitmap* restoreIcon();

}  // namespace PFadeShapes
