#include "gui/drawing/UScreen.h"

#include "gui/drawing/UColor.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class UScreenTest : public WindowTest { };

}  // namespace

// A device held outside a paint pass shows what it drew when it goes: its drawn area takes in
// every clip it drew through, also one it draws through again after the area was forgotten
// (a paint pass covered it) without the clip having changed in between.
TEST_F(UScreenTest, TheDrawnAreaTakesInEveryClipDrawnThrough) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    UDrawDevice* device = window->getDrawDevice();
    auto* screen = dynamic_cast<UScreen*>(device);
    ASSERT_NE(screen, nullptr);
    screen->setBrushColorIndex(UColor::Named::red);
    const URect first(10, 10, 50, 40);
    const URect second(60, 20, 90, 30);
    const URect everything(0, 0, 200, 150);
    screen->setClipRect(first);
    screen->fillRect(everything);
    EXPECT_EQ(screen->getDrawnArea(), first);
    screen->resetDrawnArea();
    screen->fillRect(everything);
    EXPECT_EQ(screen->getDrawnArea(), first) << "the same clip after the area was forgotten";
    screen->setClipRect(second);
    screen->fillRect(everything);
    EXPECT_EQ(screen->getDrawnArea(), URect(10, 10, 90, 40)) << "a second clip";
    screen->resetDrawnArea();
    screen->setClipRect(first);
    screen->fillRect(everything);
    screen->setClipRect(second);
    screen->fillRect(everything);
    EXPECT_EQ(screen->getDrawnArea(), URect(10, 10, 90, 40)) << "both again after the area was forgotten";
    device->release();
}
