#pragma once

// The window system measures in the drawing layer's points, rectangles
// (right and bottom exclusive) and regions, so that update regions, clips
// and window shapes pass between the two without conversion.

#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawTypes.h"

namespace win {

using Point = DrawPoint;
using Rect = DrawRect;
using Region = DrawRegion;

}  // namespace win
