#include "platform/win/tests/TestWindows.h"

#include "platform/win/Commands.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace win::test {

namespace {

Region regionOf(std::initializer_list<Rect> rects) {
    Region region;
    for (const Rect& rect : rects) {
        region.unionRect(rect);
    }
    return region;
}

class PaintTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        // A top-level window that clips its children, with two overlapping ones.
        top = createTop(Rect { 0, 0, 200, 100 }, WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE);
        left = createChild(top, Rect { 10, 10, 60, 60 });
        right = createChild(top, Rect { 40, 20, 90, 70 });
        dispatchAll();
        clearReceived();
    }

    Region updateOf(WindowHandle window) const {
        Region update;
        system->getUpdateRgn(window, update);
        return update;
    }

    std::uint32_t pixel(int x, int y) const {
        return backend->getSurfaceBuffer(system->getWindowSurface(top)).pixelAt(x, y);
    }

    WindowHandle top;
    WindowHandle left;
    WindowHandle right;
};

TEST_F(PaintTest, ShowingPaintsEveryWindowAndErasesWithTheClassBackground) {
    const WindowHandle second = createTop(Rect { 300, 0, 340, 30 }, WS_POPUP | WS_VISIBLE);
    EXPECT_TRUE(updateOf(second).equals(Region(Rect { 0, 0, 40, 30 })));
    dispatchAll();
    EXPECT_FALSE(system->getUpdateRect(second, nullptr));
    EXPECT_EQ(pixel(5, 5), backgroundArgb);
    EXPECT_GT(backend->findSurface(system->getWindowSurface(second))->presentCount, 0);
}

// Each window's paint presents its part; the screen gets them together once
// the queue is empty, and nothing else of the surface.
TEST_F(PaintTest, APaintPassShowsWhatItRepaintedOnlyAndAllOfItAtOnce) {
    const HeadlessBackend::Surface* surface = backend->findSurface(system->getWindowSurface(top));
    const int shown = surface->showCount;
    const Rect leftPart { 0, 0, 10, 10 };
    system->invalidateRect(left, &leftPart, true);
    const Rect rightPart { 40, 40, 50, 50 };
    system->invalidateRect(right, &rightPart, true);
    EXPECT_EQ(dispatchAll(), 2);
    EXPECT_EQ(surface->showCount, shown + 1);
    EXPECT_TRUE(surface->lastShown.equals(regionOf({ Rect { 10, 10, 20, 20 }, Rect { 80, 60, 90, 70 } })));

    // A window painted at once shows at once.
    system->invalidateRect(left, &leftPart, true);
    system->updateWindow(left);
    EXPECT_EQ(surface->showCount, shown + 2);
    EXPECT_TRUE(surface->lastShown.equals(Region(Rect { 10, 10, 20, 20 })));
}

TEST_F(PaintTest, InvalidationReachesChildrenOnlyWhenTheParentPaintsOverThem) {
    system->invalidateRect(top, nullptr, true);
    EXPECT_TRUE(updateOf(top).equals(Region(Rect { 0, 0, 200, 100 })));
    EXPECT_FALSE(system->getUpdateRect(left, nullptr)) << "the parent clips its children: they need nothing";

    system->setWindowLongPtr(top, GWL_STYLE, static_cast<std::intptr_t>(WS_POPUP | WS_VISIBLE));
    const Rect part { 0, 0, 50, 30 };
    system->invalidateRect(top, &part, true);
    EXPECT_TRUE(updateOf(left).equals(Region(Rect { 0, 0, 40, 20 })));
    EXPECT_TRUE(updateOf(right).equals(Region(Rect { 0, 0, 10, 10 })));
    const Rect validated { 0, 0, 20, 20 };
    system->validateRect(top, &validated);
    EXPECT_TRUE(updateOf(left).equals(regionOf({ Rect { 10, 0, 40, 20 }, Rect { 0, 10, 10, 20 } })));

    system->showWindow(right, SW_HIDE);
    dispatchAll();
    clearReceived();
    system->invalidateRect(right, nullptr, true);
    EXPECT_FALSE(system->getUpdateRect(right, nullptr)) << "a hidden window keeps no update region";
}

// A top-level window keeps its picture when it changes size: of its client
// only what it gained is painted (its frame is drawn anew), and nothing when
// it shrinks; a frame change still paints it whole.
TEST_F(PaintTest, ResizingATopLevelWindowPaintsOnlyTheClientItGained) {
    const WindowHandle framed = createTop(Rect { 300, 0, 420, 80 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    dispatchAll();
    Rect before;
    system->getClientRect(framed, before);
    const std::uint32_t keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    system->setWindowPos(framed, {}, 0, 0, 150, 95, keep);
    Rect after;
    system->getClientRect(framed, after);
    ASSERT_GT(after.width(), before.width());
    ASSERT_GT(after.height(), before.height());
    EXPECT_TRUE(updateOf(framed).equals(regionOf({ Rect { before.width(), 0, after.width(), after.height() },
                                                   Rect { 0, before.height(), before.width(), after.height() } })));
    dispatchAll();

    system->setWindowPos(framed, {}, 0, 0, 149, 95, keep);
    EXPECT_FALSE(system->getUpdateRect(framed, nullptr)) << "one pixel narrower: the client lost a column only";
    dispatchAll();

    system->setWindowPos(framed, {}, 0, 0, 140, 90, keep | SWP_FRAMECHANGED);
    system->getClientRect(framed, after);
    EXPECT_TRUE(updateOf(framed).equals(Region(after)));
}

TEST_F(PaintTest, BeginPaintClipsToTheVisiblePartAndEndsThePass) {
    system->invalidateRect(left, nullptr, false);
    PaintStruct paint;
    ASSERT_TRUE(system->beginPaint(left, paint));
    EXPECT_EQ(paint.target.origin, (Point { 10, 10 }));
    // The right window lies over the left one from (40, 20) on.
    Region expected(Rect { 0, 0, 50, 50 });
    expected.subtractRect(Rect { 30, 10, 50, 50 });
    EXPECT_TRUE(paint.target.clip.equals(expected));
    EXPECT_EQ(paint.paint, (Rect { 0, 0, 50, 50 }));
    EXPECT_FALSE(paint.erase);
    EXPECT_FALSE(system->getUpdateRect(left, nullptr)) << "beginPaint validates";
    system->endPaint(left, paint);

    // Drawing outside a pass gets the same visible part.
    DrawTarget target;
    ASSERT_TRUE(system->getDrawTarget(left, target));
    EXPECT_TRUE(target.clip.equals(expected));
}

TEST_F(PaintTest, TheDefaultEraseFillsOnlyTheVisibleUpdateArea) {
    backend->getSurfaceBuffer(system->getWindowSurface(top)).fill(Rect { 0, 0, 200, 100 }, 0);
    const Rect corner { 0, 0, 100, 50 };
    system->invalidateRect(top, &corner, true);
    dispatchAll();
    EXPECT_EQ(pixel(5, 5), backgroundArgb);
    EXPECT_EQ(pixel(99, 49), backgroundArgb);
    EXPECT_EQ(pixel(20, 20), 0u) << "the parent clips its children";
    EXPECT_EQ(pixel(150, 80), 0u) << "outside the update area";
}

TEST_F(PaintTest, AProcedureThatIgnoresPaintDoesNotGetItForever) {
    answer([](WindowHandle, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
        return message == WM_PAINT ? std::optional<LResult>(0) : std::nullopt;
    });
    system->invalidateRect(top, nullptr, true);
    EXPECT_EQ(dispatchAll(), 1);
    EXPECT_EQ(received({ WM_PAINT }).size(), 1u);
    // A procedure that paints and asks again gets another WM_PAINT.
    int rounds = 0;
    answer([&](WindowHandle window, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message != WM_PAINT) {
            return std::nullopt;
        }
        PaintStruct paint;
        system->beginPaint(window, paint);
        system->endPaint(window, paint);
        if (++rounds < 3) {
            system->invalidateRect(window, nullptr, false);
        }
        return 0;
    });
    system->invalidateRect(top, nullptr, true);
    dispatchAll();
    EXPECT_EQ(rounds, 3);
}

TEST_F(PaintTest, MovingAChildRepaintsWhereItWasAndWhereItIs) {
    system->moveWindow(left, 120, 10, 50, 50, true);
    EXPECT_TRUE(updateOf(top).equals(regionOf({ Rect { 10, 10, 40, 60 }, Rect { 40, 10, 60, 20 } })))
        << "the parent repaints what the child uncovered, less what the other child covers";
    EXPECT_TRUE(updateOf(left).equals(Region(Rect { 0, 0, 50, 50 })));
    EXPECT_FALSE(system->getUpdateRect(right, nullptr)) << "the window above was never covered";
}

// Once a look for paint found nothing waiting the loop stops walking the windows for it;
// whatever gives a window something to paint after that is painted at the next look.
TEST_F(PaintTest, WhatAsksForPaintAtRestIsFoundAtTheNextLook) {
    // A child with a caption and frame of its own drawing, as a document window has.
    const WindowHandle desk = createTop(Rect { 300, 0, 600, 300 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle framed = createChild(desk, Rect { 10, 10, 210, 160 }, WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    const WindowHandle framedTop = createTop(Rect { 0, 400, 150, 495 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const std::uint32_t keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    dispatchAll();
    const Rect part { 5, 5, 15, 15 };
    const struct {
        const char* what;
        std::function<void()> ask;
        WindowHandle window;
    } cases[] {
        { "a part of a child invalidated", [&] { system->invalidateRect(left, &part, false); }, left },
        { "a frame to draw anew", [&] { system->redrawFrame(framed); }, framed },
        { "a new caption", [&] { system->setWindowText(framed, "Renamed"); }, framed },
        { "a child made smaller uncovers its parent", [&] { system->moveWindow(framed, 10, 10, 180, 140, true); },
          desk },
        { "a framed window made wider", [&] { system->setWindowPos(framedTop, {}, 0, 0, 160, 95, keep); }, framedTop },
    };
    for (const auto& row : cases) {
        Message paint;
        ASSERT_FALSE(system->peekMessage(paint, {}, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << row.what << ": at rest";
        row.ask();
        ASSERT_TRUE(system->peekMessage(paint, {}, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << row.what;
        EXPECT_EQ(paint.window, row.window) << row.what;
        dispatchAll();
    }
}

// Reads one pixel of a PNG file with ImageMagick, as "srgb(r,g,b)" or "srgba(...)".
std::string readPixel(const std::string& path, int x, int y) {
    return runCommand("convert '" + path + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                      "}]' info:");
}

using PeerPngTest = PaintTest;

TEST_F(PeerPngTest, AWindowsContentsAreWrittenAsPng) {
    backend->getSurfaceBuffer(system->getWindowSurface(top)).fill(Rect { 40, 20, 90, 70 }, 0xFFFF0000);
    const TemporaryFolder folder;
    const std::string whole = folder.file("top.png");
    const std::string part = folder.file("right.png");
    ASSERT_TRUE(system->writeWindowPng(top, whole));
    ASSERT_TRUE(system->writeWindowPng(right, part));
    EXPECT_EQ(readPixel(whole, 5, 5), "srgb(153,102,51)");
    EXPECT_EQ(readPixel(whole, 45, 25), "srgb(255,0,0)");
    EXPECT_EQ(readPixel(part, 0, 0), "srgb(255,0,0)") << "a child's picture starts at its own corner";
    const std::string size = runCommand("identify -format '%w %h' '" + part + "'");
    int width = 0;
    int height = 0;
    EXPECT_EQ(std::sscanf(size.c_str(), "%d %d", &width, &height), 2);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 50);
}

}  // namespace

}  // namespace win::test
