// Window shapes from key-coloured bitmaps, and windows that take them.

#include "gui/windows/UWindowShape.h"
#include "gui/drawing/UColor.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawSurface.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DrawColor key { 0xFF00FF };

// A bitmap drawn from rows of text: 'k' the key colour, '.' transparent, anything else grey.
UBitmap* bitmapOf(const std::vector<std::string>& rows) {
    auto* bitmap = new UBitmap(UPoint(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    EXPECT_TRUE(bitmap->createCompatible());
    DrawSurface* pixels = bitmap->getHandle();
    pixels->beginDirectAccess();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            const std::uint32_t argb = c == 'k' ? drawOpaque(key) : c == '.' ? 0u : drawOpaque(0x808080);
            pixels->setPixel(static_cast<int>(x), static_cast<int>(y), argb);
        }
    }
    pixels->endDirectAccess(pixels->getBounds());
    return bitmap;
}

// The rows as a shape sees them: '#' inside, ' ' outside.
std::vector<std::string> picture(const DrawRegion& region, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += region.contains(x, y) ? '#' : ' ';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(UWindowShapeTest, TheShapeIsEveryPixelNotOfTheKeyColour) {
    struct Case {
        const char* what;
        std::vector<std::string> bitmap;
        std::vector<std::string> shape;
    };
    const Case cases[] = {
        { "no key colour: the whole rectangle", { "xxxx", "xxxx", "xxxx" }, { "####", "####", "####" } },
        { "all key colour: empty", { "kkk", "kkk" }, { "   ", "   " } },
        { "holes and runs", { "kxxk", "xkkx", "xxxk" }, { " ## ", "#  #", "### " } },
        { "transparent pixels are outside", { "x.x", "...", "kxk" }, { "# #", "   ", " # " } },
    };
    for (const Case& c : cases) {
        UBitmap* bitmap = bitmapOf(c.bitmap);
        const UWindowShape shape(bitmap, UColor::fromRgb(key));
        const int width = static_cast<int>(c.bitmap[0].size());
        const int height = static_cast<int>(c.bitmap.size());
        EXPECT_EQ(picture(*shape.getRegion(false), width, height), c.shape) << c.what;
        EXPECT_FALSE(shape.getRegion(false)->contains(width, 0)) << c.what;
        bitmap->release();
    }
    const UWindowShape empty;
    EXPECT_TRUE(empty.getRegion(false)->isEmpty());
}

TEST(UWindowShapeTest, CopiesOwnTheirOwnRegion) {
    UBitmap* bitmap = bitmapOf({ "kx", "xk" });
    auto* shape = new UWindowShape(bitmap, UColor::fromRgb(key));
    const std::unique_ptr<DrawRegion> copy(shape->getRegion(true));
    EXPECT_NE(copy.get(), shape->getRegion(false));
    EXPECT_TRUE(copy->equals(*shape->getRegion(false)));
    std::unique_ptr<CmObject> clone(shape->clone());
    shape->release();
    bitmap->release();
    const auto* cloned = static_cast<UWindowShape*>(clone.get());
    EXPECT_TRUE(cloned->getRegion(false)->equals(*copy)) << "the clone's region outlives the original";
}

class UWindowShapeWindowTest : public WindowTest { };

TEST_F(UWindowShapeWindowTest, AWindowWithAShapeIsHitAndPaintedOnlyInsideIt) {
    TestWindow* window = openWindow(URect(100, 100, 140, 130));
    UBitmap* bitmap = bitmapOf({ "kkkkxxxx", "kkkkxxxx", "xxxxxxxx" });
    const UWindowShape shape(bitmap, UColor::fromRgb(key));
    window->setRegion(&shape);
    win::Rect outer;
    system->getWindowRect(window->getHandle(), outer);
    const auto hit = [&](int x, int y) { return system->windowFromPoint({ outer.left + x, outer.top + y }); };
    EXPECT_NE(hit(1, 1), window->getHandle()) << "a key-coloured corner is not the window's";
    EXPECT_EQ(hit(5, 1), window->getHandle());
    EXPECT_EQ(hit(1, 2), window->getHandle());
    EXPECT_NE(hit(9, 1), window->getHandle()) << "outside the bitmap";
    const win::HeadlessBackend::Surface* surface = backend->findSurface(system->getWindowSurface(window->getHandle()));
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->shape.has_value()) << "the host got the shape";
    EXPECT_TRUE(surface->shape->equals(*shape.getRegion(false)));

    window->setRegion(nullptr);
    EXPECT_TRUE(surface->shape.has_value()) << "no shape changes nothing";
    bitmap->release();
}
