// Sprites over a window: what they save under themselves is put back exactly.

#include "gui/dragdrop/USprite.h"
#include "collect/FSharedHolder.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/resources/UBitmap.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stripes of different colours, so that a pixel put back in the wrong place shows.
void paintStripes(UView* view) {
    UDrawPort port(view);
    for (int x = 0; x < view->getWidth(); x += 3) {
        port.setBrushColorIndex(UColor::Named::gray10 + (x / 3) % 9);
        port.fillRect(URect(x, 0, x + 3, view->getHeight()));
    }
}

}  // namespace

class USpriteTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = openWindow(URect(50, 50, 250, 200));
        paintStripes(window);
        before = allPixelsOf(window);
    }

    // A sprite that fills its rectangle with red and counts its drawings.
    USprite* makeSprite(const URect& rect, const UPoint& grab) {
        return new USprite(
            rect, 0,
            [this](UDrawPort* port, USprite* sprite) {
                ++drawings;
                port->setBrushColorIndex(UColor::Named::red);
                port->fillRect(sprite->getRect());
            },
            grab, nullptr);
    }

    std::uint32_t redPixel() {
        UDrawPort port(window);
        port.setBrushColorIndex(UColor::Named::red);
        port.fillRect(URect(199, 149, 200, 150));
        const std::uint32_t red = pixelAt(window, 199, 149);
        paintStripes(window);
        before = allPixelsOf(window);
        return red;
    }

    TestWindow* window { nullptr };
    std::vector<std::uint32_t> before;
    int drawings { 0 };
};

TEST_F(USpriteTest, ShowingDrawsTheSpriteAndHidingPutsBackExactlyWhatWasThere) {
    const std::uint32_t red = redPixel();
    USprite* sprite = makeSprite(URect(20, 30, 60, 50), UPoint(25, 32));
    EXPECT_EQ(sprite->getHotSpot(), UPoint(5, 2));
    UDrawPort port(window);
    ASSERT_TRUE(sprite->show(&port, URect(-1000, -1000, 1000, 1000)));
    EXPECT_TRUE(sprite->isShown());
    EXPECT_EQ(drawings, 1);
    EXPECT_EQ(pixelAt(window, 20, 30), red);
    EXPECT_EQ(pixelAt(window, 59, 49), red);
    EXPECT_NE(allPixelsOf(window), before);
    EXPECT_TRUE(sprite->hide(&port));
    EXPECT_EQ(allPixelsOf(window), before);
    EXPECT_FALSE(sprite->hide(&port)) << "a sprite that is not shown does nothing";
    EXPECT_EQ(allPixelsOf(window), before);
    sprite->release();
}

TEST_F(USpriteTest, MovingAShownSpriteRestoresTheOldPlaceAndDrawsAtTheNewOne) {
    const std::uint32_t red = redPixel();
    USprite* sprite = makeSprite(URect(20, 30, 60, 50), UPoint(20, 30));
    UDrawPort port(window);
    sprite->moveTo(&port, UPoint(20, 30));
    ASSERT_TRUE(sprite->show(&port, sprite->getRect()));
    sprite->moveTo(&port, UPoint(70, 80));
    EXPECT_EQ(sprite->getRect(), URect(70, 80, 110, 100));
    EXPECT_EQ(drawings, 2);
    EXPECT_EQ(pixelAt(window, 70, 80), red);
    EXPECT_EQ(pixelAt(window, 20, 30), before[30 * window->getWidth() + 20]) << "the old place is as before";
    sprite->moveTo(&port, UPoint(70, 80));
    EXPECT_EQ(drawings, 2) << "moving to the point it is at draws nothing";
    sprite->hide(&port);
    EXPECT_EQ(allPixelsOf(window), before);
    sprite->release();
}

// Only the part inside the port's clip and the given clip is saved and drawn.
TEST_F(USpriteTest, APartlyClippedSpriteSavesAndDrawsOnlyItsVisiblePart) {
    const std::uint32_t red = redPixel();
    USprite* sprite = makeSprite(URect(20, 30, 60, 70), UPoint(20, 30));
    UDrawPort port(window);
    port.setClipRect(URect(0, 0, 40, 200));
    ASSERT_TRUE(sprite->show(&port, URect(0, 0, 200, 50)));
    EXPECT_EQ(pixelAt(window, 39, 49), red);
    EXPECT_EQ(pixelAt(window, 40, 49), before[49 * window->getWidth() + 40]) << "outside the port's clip";
    EXPECT_EQ(pixelAt(window, 39, 50), before[50 * window->getWidth() + 39]) << "outside the given clip";
    // The port's clip is what it was before the sprite drew.
    URect clip;
    port.getClipRect(&clip);
    EXPECT_EQ(clip, URect(0, 0, 40, window->getHeight()));
    // Even through a port that could draw everywhere, only the saved pixels go back.
    UDrawPort wide(window);
    EXPECT_TRUE(sprite->hide(&wide));
    EXPECT_EQ(allPixelsOf(window), before);
    sprite->release();
}

TEST_F(USpriteTest, ASpriteOutsideTheClipShowsNothingAndANewSizeMakesNewBitmaps) {
    USprite* sprite = makeSprite(URect(20, 30, 60, 50), UPoint(20, 30));
    UDrawPort port(window);
    EXPECT_FALSE(sprite->show(&port, URect(100, 100, 120, 120)));
    EXPECT_EQ(drawings, 0);
    EXPECT_FALSE(sprite->hide(&port));
    EXPECT_EQ(allPixelsOf(window), before);

    UBitmap* old = sprite->getSaveUnder();
    sprite->setSize(UPoint(40, 20));
    EXPECT_EQ(sprite->getSaveUnder(), old) << "the same size keeps the bitmaps";
    sprite->setSize(UPoint(10, 8));
    EXPECT_EQ(sprite->getRect(), URect(20, 30, 30, 38));
    ASSERT_NE(sprite->getSaveUnder(), nullptr);
    EXPECT_EQ(sprite->getSaveUnder()->getSize(), UPoint(10, 8));
    EXPECT_EQ(sprite->getLimits(), URect(-1000000, -1000000, 1000000, 1000000));
    sprite->release();

    USprite* empty = makeSprite(URect(0, 0, 0, 0), UPoint());
    EXPECT_EQ(empty->getSaveUnder(), nullptr) << "a bitmap that cannot be made is not kept";
    EXPECT_FALSE(empty->show(&port, URect(0, 0, 100, 100)));
    empty->release();
}

// The band that follows a column's edge reaches down over the grid: once the
// drag ends the grid's pixels are as they were, and the column has the new width.
TEST_F(USpriteTest, AColumnResizeBandLeavesTheGridBelowAsItWas) {
    FSharedHolder<UColumnList> list(new UColumnList(0x0F));
    list->addColumn(100, "Name", -1, 0);
    list->addColumn(80, "Size", -1, 0);
    auto* header = new UColumnView(URect(0, 0, 200, 16), list.get(), window);
    window->addSubview(header);
    pump();
    before = allPixelsOf(window);
    const auto below = [&] {
        std::vector<std::uint32_t> rows(before.begin() + 16 * window->getWidth(), before.end());
        const std::vector<std::uint32_t> now = allPixelsOf(window);
        return std::vector<std::uint32_t>(now.begin() + 16 * window->getWidth(), now.end()) == rows;
    };
    UPoint edge(100, 8);
    header->localToScreen(edge);
    backend->moveMouse({ edge.x, edge.y });
    runFor(30 * ms);
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ edge.x + 20, edge.y }, 40 * ms);
    backend->moveMouse({ edge.x + 30, edge.y + 40 }, 80 * ms);
    backend->releaseButton(win::MouseButton::left, 120 * ms);
    runFor(300 * ms);
    EXPECT_EQ(list->getColumnAt(0)->getWidth(), 130);
    EXPECT_TRUE(below()) << "the band put back every pixel it covered";
}
