#include "gui/drawing/UClipScope.h"

#include "gui/drawing/UDrawPort.h"
#include "gui/tests/TestCanvas.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct ClipCase {
    const char* name;
    int scale;
    // Set on the device after the port was made, as another port over it would.
    URect deviceClip;
    URect rect;
    // The device's clip inside the scope and after it, in device pixels.
    URect inside;
    URect after;
};

// Every port lies at (5, 7) over a device clipped to (0, 0, 30, 30): its own clip is (-5, -7, 25, 23).
const ClipCase clipCases[] {
    { "moved by the origin", 1, { 0, 0, 30, 30 }, { 2, 3, 10, 8 }, { 7, 10, 15, 15 }, { 0, 0, 30, 30 } },
    { "cut by the clip", 1, { 0, 0, 30, 30 }, { -20, -20, 4, 4 }, { 0, 0, 9, 11 }, { 0, 0, 30, 30 } },
    { "apart from the clip", 1, { 0, 0, 30, 30 }, { 50, 50, 60, 60 }, { 55, 57, 55, 57 }, { 0, 0, 30, 30 } },
    { "device wider than the port", 1, { 0, 0, 40, 30 }, { 20, 0, 40, 10 }, { 25, 7, 30, 17 }, { 0, 0, 30, 30 } },
    { "device narrower than the port", 1, { 8, 9, 20, 20 }, { 0, 0, 10, 10 }, { 8, 9, 15, 17 }, { 8, 9, 20, 20 } },
    // A scaled port's clip comes back from the device truncated, and is given back so.
    { "scaled", 2, { 0, 0, 30, 30 }, { 1, 1, 3, 2 }, { 7, 9, 11, 11 }, { 1, 1, 29, 29 } },
};

// Left, top, right, bottom, so that a failure shows the edges.
std::array<int, 4> edges(const URect& rect) {
    return { rect.left, rect.top, rect.right, rect.bottom };
}

std::array<int, 4> deviceClipOf(TestCanvas& canvas) {
    URect clip;
    canvas->getClipRect(&clip);
    return edges(clip);
}

}  // namespace

TEST(UClipScope, NarrowsThePortsClipAndGivesItBack) {
    for (const ClipCase& c : clipCases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas;
        canvas->setClipRect({ 0, 0, 30, 30 });
        UDrawPort port(canvas.device, { 5, 7 }, { -100, -100, 100, 100 });
        if (c.scale != 1) port.scaleBy({ c.scale, c.scale });
        canvas->setClipRect(c.deviceClip);
        {
            const UClipScope scope(port, c.rect);
            EXPECT_EQ(deviceClipOf(canvas), edges(c.inside));
            port.setBrushColorIndex(UColor::Named::black);
            port.fillRect({ -100, -100, 100, 100 });
        }
        EXPECT_EQ(deviceClipOf(canvas), edges(c.after));
        const Pixels lit =
            c.inside.isEmpty() ? Pixels {} : box(c.inside.left, c.inside.top, c.inside.right - 1, c.inside.bottom - 1);
        EXPECT_EQ(canvas.other(), lit);
    }
}

TEST(UClipScope, NestedScopesNarrowInTurnAndUnwindInOrder) {
    TestCanvas canvas;
    canvas->setClipRect({ 0, 0, 30, 30 });
    UDrawPort port(canvas.device, { 5, 7 }, { -100, -100, 100, 100 });
    {
        const UClipScope outer(port, { 0, 0, 10, 10 });
        {
            const UClipScope inner(port, { 5, 5, 20, 20 });
            EXPECT_EQ(deviceClipOf(canvas), edges(URect { 10, 12, 15, 17 }));
        }
        EXPECT_EQ(deviceClipOf(canvas), edges(URect { 5, 7, 15, 17 }));
    }
    EXPECT_EQ(deviceClipOf(canvas), edges(URect { 0, 0, 30, 30 }));
}
