#include "collect/CmLinkedList.h"
#include "collect/FClassRegistry.h"
#include "collect/FException.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/URubberBand.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/USubView.h"
#include "platform/win/WindowClass.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// Autosize flags as the tests name them.
constexpr std::uint32_t followRight = UView::AutosizeFollowRight;
constexpr std::uint32_t keepLeft = UView::AutosizeKeepLeft;
constexpr std::uint32_t followBottom = UView::AutosizeFollowBottom;
constexpr std::uint32_t keepTop = UView::AutosizeKeepTop;

// Fills its client area with one colour.
class ColorView : public UView {
public:
    ColorView(const URect& frame, int namedColor) : UView(frame, "color"), color(namedColor) { }
    bool drawSubviews(const URect& updateRect) override {
        UDrawPort port(this);
        port.setBrushColorIndex(color);
        port.fillRect(URect(getWidth(), getHeight()));
        passes.push_back(updateRect);
        return UView::drawSubviews(updateRect);
    }
    int color;
    std::vector<URect> passes;
};

// Rows of alternating colours that move with a scroll offset.
class BandView : public RecordingView {
public:
    BandView(const URect& frame, Journal* journal) : RecordingView(frame, "bands", journal) { }
    bool drawSubviews(const URect& updateRect) override {
        UDrawPort port(this);
        for (int y = 0; y < getHeight(); ++y) {
            port.setBrushColorIndex(((y + offset) / 5) % 2 ? UColor::Named::red : UColor::Named::blue);
            port.fillRect(URect(0, y, getWidth(), y + 1));
        }
        passes.push_back(updateRect);
        return true;
    }
    void scrollDown(int distance) {
        offset += distance;
        UDrawPort port(this);
        port.scrollRect(URect(getWidth(), getHeight()), UPoint(0, -distance));
    }
    int offset { 0 };
    std::vector<URect> passes;
};

}  // namespace

TEST(UViewTree, ConstructorsSetFlagsAndRectangles) {
    UView* plain = new UView;
    EXPECT_EQ(plain->getFlags(), 0x40u);
    EXPECT_FALSE(plain->isVisible());
    UView* framed = new UView(URect(10, 20, 110, 70), "framed");
    EXPECT_EQ(framed->getFlags(), 0x41u);
    EXPECT_EQ(framed->getClientRect(), URect(0, 0, 100, 50));
    EXPECT_FALSE(framed->isVisible()) << "Visible without a superview is not on screen";
    EXPECT_STREQ(framed->getTitle().getChars(), "framed");
    plain->release();
    framed->release();
}

TEST(UViewTree, ClassesAreMadeByName) {
    CmObject* view = FClassRegistry::newInstance("UView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<UView*>(view)->getFlags(), 0x40u);
    view->release();
    CmObject* record = FClassRegistry::newInstance("USubView");
    ASSERT_NE(record, nullptr);
    auto* subView = static_cast<USubView*>(record);
    EXPECT_EQ(subView->getId(), 0);
    EXPECT_TRUE(subView->getRect().isEmpty());
    subView->setId(7);
    subView->setRect(URect(1, 2, 3, 4));
    CmObject* copy = subView->clone();
    EXPECT_EQ(static_cast<USubView*>(copy)->getId(), 7);
    EXPECT_EQ(static_cast<USubView*>(copy)->getRect(), URect(1, 2, 3, 4));
    copy->release();
    record->release();
    EXPECT_EQ(FClassRegistry::newInstance("UWindow"), nullptr) << "windows are made by their subclasses";
}

TEST(UViewTree, SettingAutosizeFlagsReplacesEveryBitAboveTheLowByte) {
    UView* view = new UView(URect(0, 0, 10, 10), nullptr);
    view->setAutosizeFlags(followBottom | keepTop | 0x1000);
    view->setAutosizeFlags(0x500);
    EXPECT_EQ(view->getFlags(), 0x541u);
    EXPECT_EQ(view->getAutosizeFlags(), 0x500u);
    view->release();
}

TEST(UViewTree, OrderSearchesAndOwnership) {
    UView* root = new UView(URect(0, 0, 200, 200), "root");
    auto* a = new UView(URect(0, 0, 50, 50), "a");
    auto* b = new UView(URect(10, 10, 60, 60), "b");
    auto* inner = new UView(URect(0, 0, 5, 5), "inner");
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(inner);
    EXPECT_EQ(root->getFirstSubview(), a);
    EXPECT_EQ(root->getLastSubview(), b);
    EXPECT_EQ(root->getNextSubview(a), b);
    EXPECT_EQ(root->getPreviousSubview(b), a);
    EXPECT_EQ(root->getNextSubview(b), nullptr);
    EXPECT_TRUE(inner->isDescendantOf(root));
    EXPECT_TRUE(root->containsSubview(inner));
    EXPECT_FALSE(b->containsSubview(inner));

    // The subtree order visits a view's subviews before the view itself.
    std::vector<UView*> order;
    root->findInSubtree(
        [](UView* view, void* seen) {
            static_cast<std::vector<UView*>*>(seen)->push_back(view);
            return false;
        },
        &order);
    EXPECT_EQ(order, (std::vector<UView*> { inner, a, b }));
    auto any = [](UView*, void*) { return true; };
    EXPECT_EQ(root->findNextFocusable(any, nullptr, inner), a);
    EXPECT_EQ(root->findNextFocusable(any, nullptr, a), b) << "the start's own subtree is behind it";
    EXPECT_EQ(root->findFocusableBackward(any, nullptr, b), inner);

    root->orderSubviewFirst(b);
    EXPECT_EQ(root->getFirstSubview(), b);

    // Removing gives the reference back; removing a stranger still clears its superview.
    EXPECT_TRUE(root->removeSubview(a));
    EXPECT_EQ(a->getSuperview(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1);
    auto* stranger = new UView(URect(0, 0, 1, 1), "stranger");
    a->addSubview(stranger);
    EXPECT_TRUE(root->removeSubview(stranger));
    EXPECT_EQ(stranger->getSuperview(), nullptr);
    a->removeSubview(stranger);
    stranger->release();

    // Destroying a view releases its subviews and tells its dependents.
    ChangeWatcher watcher;
    inner->addDependent(&watcher);
    a->release();
    EXPECT_EQ(watcher.heard, (std::vector<FChangeMessage> { UView::viewDestroyed }));
    root->release();
}

TEST(UViewTree, AutosizeFollowsTheSuperviewsEdges) {
    struct Case {
        std::uint32_t flags;
        URect expected;
    };
    // The superview grows by 20 across and 10 down.
    const Case cases[] = {
        { followRight, URect(30, 10, 60, 30) },
        { followRight | keepLeft, URect(10, 10, 60, 30) },
        { keepLeft, URect(10, 10, 40, 30) },
        { followBottom, URect(10, 20, 40, 40) },
        { followBottom | keepTop, URect(10, 10, 40, 40) },
        { keepTop, URect(10, 10, 40, 30) },
        { followRight | followBottom, URect(30, 20, 60, 40) },
    };
    for (const Case& c : cases) {
        UView* superview = new UView(URect(0, 0, 100, 80), nullptr);
        auto* subview = new UView(URect(10, 10, 40, 30), nullptr);
        subview->setAutosizeFlags(c.flags);
        superview->addSubview(subview);
        superview->setFrame(URect(0, 0, 120, 90), true);
        EXPECT_EQ(subview->getFrame(), c.expected) << "flags " << std::hex << c.flags;
        superview->release();
    }
}

TEST(UViewTree, LayoutSkipsViewsWithoutLayoutBitsAndStopsWhenFrozen) {
    UView* superview = new UView(URect(0, 0, 100, 80), nullptr);
    auto* skipped = new RecordingView(URect(0, 0, 10, 10), "skipped");
    auto* propagating = new RecordingView(URect(0, 0, 10, 10), "propagating");
    auto* grandchild = new RecordingView(URect(0, 0, 5, 5), "grandchild");
    skipped->setPropagatesLayout(false);
    skipped->addSubview(grandchild);
    superview->addSubview(skipped);
    superview->addSubview(propagating);
    superview->setFrame(URect(0, 0, 120, 90), true);
    EXPECT_EQ(skipped->layouts, 0);
    EXPECT_EQ(grandchild->layouts, 0) << "a skipped view's subviews are not laid out either";
    EXPECT_EQ(propagating->layouts, 1) << "an unchanged frame still propagates";

    auto* follower = new UView(URect(10, 10, 20, 20), nullptr);
    follower->setAutosizeFlags(followRight);
    superview->addSubview(follower);
    superview->setLayoutFrozen(true);
    superview->setFrame(URect(0, 0, 150, 90), true);
    EXPECT_EQ(follower->getFrame(), URect(10, 10, 20, 20));
    superview->release();
}

TEST(UViewTree, ResizingInvalidatesTheChangedStripsMovingBothFrames) {
    auto* superview = new RecordingView(URect(0, 0, 200, 200), "super");
    auto* subview = new RecordingView(URect(10, 10, 50, 40), "sub");
    subview->setBorder(2);
    superview->addSubview(subview);
    superview->invalidated.clear();
    // Right and bottom borders are 2 wide: each strip reaches 3 pixels inside.
    subview->setFrame(URect(10, 10, 70, 60), true);
    EXPECT_EQ(superview->invalidated, (std::vector<URect> { URect(47, 10, 70, 60), URect(10, 37, 50, 60) }));
    superview->invalidated.clear();
    subview->setFrame(URect(20, 10, 80, 60), true);
    EXPECT_EQ(superview->invalidated, (std::vector<URect> { URect(10, 10, 70, 60), URect(20, 10, 80, 60) }));
    superview->invalidated.clear();
    subview->setFrame(URect(30, 30, 40, 40), false);
    EXPECT_TRUE(superview->invalidated.empty());
    superview->release();
}

TEST(UViewTree, FittingToTheSubviewsKeepsNegativeDimensions) {
    auto* view = new RecordingView(URect(5, 5, 105, 55), "fit");
    view->setBorder(3);
    view->addSubview(new UView(URect(0, 0, 30, 20), nullptr));
    view->addSubview(new UView(URect(10, 25, 40, 35), nullptr));
    view->sizeToFitSubviews(-1, 10);
    EXPECT_EQ(view->getFrame().getWidth(), 100);
    EXPECT_EQ(view->getHeight(), 45) << "client height = lowest bottom 35 + 10";
    view->sizeToFitSubviews(4, -1);
    EXPECT_EQ(view->getWidth(), 44);
    EXPECT_EQ(view->getHeight(), 45);
    view->release();
}

TEST(UViewTree, PressesGoFrontToBackAndBordersToTheirOwnHook) {
    Journal journal;
    UView* root = new UView(URect(0, 0, 200, 200), "root");
    auto* back = new RecordingView(URect(0, 0, 100, 100), "back", &journal);
    auto* front = new RecordingView(URect(20, 20, 80, 80), "front", &journal);
    front->setBorder(5);
    root->addSubview(back);
    root->addSubview(front);
    EXPECT_FALSE(root->mouseDown(UPoint(50, 50))) << "nothing is visible outside a window";
    EXPECT_TRUE(journal.empty());

    // A shown window makes its tree visible.
    auto headless = std::make_unique<win::HeadlessBackend>();
    win::WindowSystem system(std::move(headless));
    win::WindowClass windowClass;
    windowClass.name = TestWindow::nativeClass;
    windowClass.procedure = &UWindow::commonWindowProc;
    system.registerClass(windowClass);
    auto* controller = new UController(1, "Tarvex");
    auto* host = new TestWindow(URect(0, 0, 300, 300));
    host->show();
    host->addSubview(root);
    journal.clear();

    // The border of the front view: its hook, then the view behind; never its mouseDown.
    EXPECT_FALSE(root->mouseDown(UPoint(22, 50)));
    EXPECT_EQ(journal, (Journal { "front:border", "back:down" }));
    EXPECT_EQ(front->lastPoint, UPoint(2, 30)) << "frame-local point";
    EXPECT_EQ(back->lastPoint, UPoint(22, 50));
    journal.clear();
    front->answerBorder = true;
    EXPECT_TRUE(root->mouseDown(UPoint(22, 50)));
    EXPECT_EQ(journal, (Journal { "front:border" }));

    // Overlapping client areas: the front one first, then the one behind.
    journal.clear();
    EXPECT_FALSE(root->mouseDown(UPoint(50, 50)));
    EXPECT_EQ(journal, (Journal { "front:down", "back:down" }));
    EXPECT_EQ(front->lastPoint, UPoint(25, 25)) << "client point inside the border";
    journal.clear();
    front->answerDown = true;
    EXPECT_TRUE(root->mouseDown(UPoint(50, 50)));
    EXPECT_EQ(journal, (Journal { "front:down" }));

    // Disabled and hidden views get nothing.
    front->setEnabled(false);
    back->hide();
    journal.clear();
    EXPECT_FALSE(root->mouseDown(UPoint(50, 50)));
    EXPECT_TRUE(journal.empty());

    host->destroy();
    delete controller;
}

class ViewInWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = openWindow(URect(100, 100, 400, 300));
        container = new RecordingView(URect(20, 30, 220, 180), "container", &journal);
        container->setBorder(4);
        window->addSubview(container);
        pump();
        journal.clear();
    }

    win::Region updateRegion() const {
        win::Region region;
        system->getUpdateRgn(window->getHandle(), region);
        return region;
    }

    TestWindow* window { nullptr };
    RecordingView* container { nullptr };
};

TEST_F(ViewInWindowTest, AddingToAVisibleViewInvalidatesTheFrameAndTellsDidAppear) {
    auto* child = new RecordingView(URect(10, 10, 40, 30), "child", &journal);
    child->hide();
    container->invalidated.clear();
    container->addSubview(child);
    EXPECT_EQ(container->invalidated, (std::vector<URect> { URect(10, 10, 40, 30) }));
    EXPECT_EQ(journal, (Journal { "child:appear" })) << "even while the new view's own flag is clear";
    // The window's update area: the frame moved by the container's window offset (24, 34).
    EXPECT_TRUE(updateRegion().equals(win::Region(win::Rect { 34, 44, 64, 64 })));
}

TEST_F(ViewInWindowTest, InvalidatingClipsToTheVisiblePartInWindowCoordinates) {
    auto* child = new RecordingView(URect(150, 100, 250, 200), "child");
    container->addSubview(child);
    pump();
    EXPECT_TRUE(updateRegion().isEmpty());
    // The container's client area is 192 x 142: the child shows 42 x 42 of itself.
    child->invalidateRect(URect(0, 0, 100, 100));
    EXPECT_TRUE(updateRegion().equals(win::Region(win::Rect { 174, 134, 216, 176 })));
    URect visible;
    EXPECT_TRUE(child->getVisibleClientRect(visible));
    EXPECT_EQ(visible, URect(0, 0, 42, 42));
    child->validateRect(URect(0, 0, 20, 42));
    EXPECT_TRUE(updateRegion().equals(win::Region(win::Rect { 194, 134, 216, 176 })));
    auto* detached = new UView(URect(0, 0, 10, 10), nullptr);
    EXPECT_FALSE(detached->invalidateRect(URect(0, 0, 5, 5))) << "no window, nothing to invalidate";
    detached->release();
}

TEST_F(ViewInWindowTest, CoordinatesConvertThroughFramesAndBorders) {
    auto* child = new UView(URect(10, 20, 50, 60), "child");
    container->addSubview(child);
    UPoint point(1, 2);
    child->localToWindow(point);
    EXPECT_EQ(point, UPoint(1 + 10 + 24, 2 + 20 + 34));
    child->windowToLocal(point);
    EXPECT_EQ(point, UPoint(1, 2));
    // The headless host frames the window itself: its client area is its rectangle.
    child->localToScreen(point);
    EXPECT_EQ(point, UPoint(100 + 35, 100 + 56));
    child->screenToLocal(point);
    EXPECT_EQ(point, UPoint(1, 2));
    UPoint border(0, 0);
    container->frameLocalToWindow(border);
    EXPECT_EQ(border, UPoint(20, 30));
    EXPECT_EQ(window->findSubviewAt(UPoint(40, 60), true), child);
    EXPECT_EQ(window->findSubviewAt(UPoint(40, 60), false), container);
    EXPECT_EQ(window->findSubviewAt(UPoint(21, 31), true), window) << "a border is not the client area";
}

TEST_F(ViewInWindowTest, ClickingAWantFocusViewFocusesItUnlessTheFocusIsInside) {
    auto* outer = new RecordingView(URect(10, 10, 150, 120), "outer", &journal);
    auto* inner = new RecordingView(URect(10, 10, 60, 60), "inner", &journal);
    auto* leaf = new RecordingView(URect(160, 10, 180, 30), "leaf", &journal);
    outer->setWantsFocus(true);
    inner->setWantsFocus(true);
    leaf->setWantsFocus(true);
    outer->addSubview(inner);
    container->addSubview(outer);
    container->addSubview(leaf);
    pump();
    // The window is framed by the host: window and screen differ by (100, 100).
    // Outer's client origin is at window (34, 44), inner's at (44, 54).
    const UPoint onOuter(100 + 34 + 100, 100 + 44 + 80);
    const UPoint onInner(100 + 44 + 5, 100 + 54 + 5);
    const UPoint onLeaf(100 + 24 + 165, 100 + 34 + 15);
    clickAt(onLeaf);
    EXPECT_EQ(controller->getFocusView(), leaf);
    clickAt(onOuter);
    EXPECT_EQ(controller->getFocusView(), outer);
    controller->focusView(inner);
    clickAt(onOuter);
    EXPECT_EQ(controller->getFocusView(), inner) << "the focus is inside the clicked view";
    controller->focusView(outer);
    clickAt(onInner);
    EXPECT_EQ(controller->getFocusView(), outer) << "the clicked view is inside the focus";
    clickAt(onLeaf);
    EXPECT_EQ(controller->getFocusView(), leaf);
    // Only the left button moves the focus.
    backend->click({ onOuter.x, onOuter.y }, win::MouseButton::right, 600 * ms);
    backend->advance(600 * ms);
    pump();
    EXPECT_EQ(controller->getFocusView(), leaf);
}

TEST_F(ViewInWindowTest, PaintingDrawsTheTreeIntoTheWindowsSurface) {
    auto* red = new ColorView(URect(10, 10, 60, 40), UColor::Named::red);
    container->addSubview(red);
    pump();
    auto pixel = [&](int x, int y) { return pixelAt(window, x, y) & 0xFFFFFF; };
    // The red view's client area starts at window (34, 44).
    EXPECT_EQ(pixel(34, 44), 0xFF0000u);
    EXPECT_EQ(pixel(83, 73), 0xFF0000u);
    EXPECT_NE(pixel(84, 73), 0xFF0000u);
    EXPECT_NE(pixel(33, 44), 0xFF0000u);
    // Invalidating part of it repaints only that part.
    red->passes.clear();
    red->invalidateRect(URect(5, 5, 15, 15));
    pump();
    ASSERT_EQ(red->passes.size(), 1u);
    EXPECT_EQ(red->passes[0], URect(5, 5, 15, 15));
}

TEST_F(ViewInWindowTest, RedrawingWhileDeferredOnlyInvalidates) {
    auto* red = new ColorView(URect(10, 10, 60, 40), UColor::Named::red);
    container->addSubview(red);
    pump();
    red->passes.clear();
    window->setDrawingDeferred(true);
    red->redraw();
    EXPECT_TRUE(red->passes.empty());
    EXPECT_FALSE(updateRegion().isEmpty());
    window->setDrawingDeferred(false);
    pump();
    red->passes.clear();
    red->redrawRect(URect(0, 0, 5, 5));
    EXPECT_EQ(red->passes, (std::vector<URect> { URect(0, 0, 5, 5) })) << "drawn at once";
}

TEST_F(ViewInWindowTest, APortOnAViewMapsAndClipsToItsVisiblePart) {
    auto* child = new UView(URect(150, 100, 250, 200), "child");
    container->addSubview(child);
    pump();
    URect clip;
    {
        UDrawPort port(child);
        port.getClipRect(&clip);
        EXPECT_EQ(clip, URect(0, 0, 42, 42));
        EXPECT_EQ(port.getTransform().getOffset(), UPoint(174, 134));
        {
            // A port inside another keeps within the outer one's clip.
            UDrawPort outer(container);
            outer.getClipRect(&clip);
            EXPECT_EQ(clip, URect(150, 100, 192, 142));
        }
        port.enterFrameCoordinates();
        port.enterFrameCoordinates();
        EXPECT_EQ(port.getTransform().getOffset(), UPoint(174, 134)) << "a plain view's frame is its client area";
        EXPECT_TRUE(port.leaveFrameCoordinates());
        EXPECT_FALSE(port.leaveFrameCoordinates());
    }
    UDrawPort framed(container);
    framed.enterFrameCoordinates();
    EXPECT_EQ(framed.getTransform().getOffset(), UPoint(20, 30));
    framed.getClipRect(&clip);
    EXPECT_EQ(clip, URect(0, 0, 200, 150));
    EXPECT_TRUE(framed.leaveFrameCoordinates());
    framed.getClipRect(&clip);
    EXPECT_EQ(clip, URect(0, 0, 192, 142));

    auto* detached = new UView(URect(0, 0, 10, 10), nullptr);
    try {
        UDrawPort none(detached);
        ADD_FAILURE() << "a view without a device has no port";
    } catch (const FException& exception) {
        EXPECT_EQ(exception.getCode(), -1);
        EXPECT_STREQ(exception.getMessage(), "UDrawPort could not get DrawDevice");
    }
    detached->release();
}

TEST_F(ViewInWindowTest, ARubberBandOnAViewDrawsInItsWindowAndErasesItself) {
    pump();
    const std::vector<std::uint32_t> before = allPixelsOf(window);
    const int width = pixelsOf(window).width;
    auto* band = new URubberBand(container, URect(10, 10, 50, 40), UPoint(50, 40), URubberBand::modeMarquee);
    band->show();
    // The container's client area starts at window (24, 34): the band's corner is at (34, 44).
    const auto at = [&](int x, int y) { return pixelAt(window, x, y); };
    EXPECT_NE(at(34, 44), before[static_cast<std::size_t>(44 * width + 34)]);
    EXPECT_EQ(at(40, 50), before[static_cast<std::size_t>(50 * width + 40)]) << "only the outline";
    band->hide();
    EXPECT_EQ(allPixelsOf(window), before) << "not-xor twice restores the pixels";
    band->release();
}

using PeerViewPngTest = ViewInWindowTest;

// The painted tree, dumped as the window's surface holds it, read back by ImageMagick.
TEST_F(PeerViewPngTest, APaintedTreeReadsBackFromItsPng) {
    container->addSubview(new ColorView(URect(10, 10, 60, 40), UColor::Named::red));
    auto* clipped = new ColorView(URect(180, 120, 260, 200), UColor::Named::blue);
    container->addSubview(clipped);
    pump();
    TemporaryFolder folder;
    const std::string path = folder.getPath() + "/window.png";
    ASSERT_TRUE(system->writeWindowPng(window->getHandle(), path));
    const auto pixel = [&](int x, int y) {
        return runCommand("convert '" + path + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                          "}]' info:");
    };
    EXPECT_EQ(pixel(34, 44), "srgb(255,0,0)");
    EXPECT_EQ(pixel(83, 73), "srgb(255,0,0)");
    // The blue view shows only inside the container's client area, which ends at (216, 176).
    EXPECT_EQ(pixel(215, 175), "srgb(0,0,255)");
    EXPECT_NE(pixel(216, 175), "srgb(0,0,255)");
    EXPECT_EQ(runCommand("identify -format '%w %h' '" + path + "'"), "300 200");
}

TEST_F(ViewInWindowTest, ScrollingMovesThePixelsRepaintsWhatItUncoversAndDropsTheFocusMark) {
    auto* bands = new BandView(URect(10, 10, 60, 60), &journal);
    bands->setWantsFocus(true);
    container->addSubview(bands);
    pump();
    controller->focusView(bands);
    // The bands' client area starts at window (34, 44).
    const auto row = [&](int y) { return pixelAt(window, 40, 44 + y); };
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 50; ++y) before.push_back(row(y));
    bands->passes.clear();
    journal.clear();
    bands->scrollDown(7);
    for (int y = 0; y + 7 < 50; ++y) EXPECT_EQ(row(y), before[y + 7]) << "row " << y;
    ASSERT_FALSE(bands->passes.empty());
    EXPECT_EQ(bands->passes.back(), URect(0, 43, 50, 50)) << "only the uncovered strip is painted";
    // The repainted rows continue the pattern: rows 43 and 3 are blue, 48 and 0 red.
    EXPECT_EQ(row(43), row(3));
    EXPECT_EQ(row(48), row(0));
    EXPECT_NE(row(43), row(48));
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(journal.front(), "bands:unfocus");
}

TEST_F(ViewInWindowTest, TheSchemeSetsTheBrushTheWindowIsErasedWith) {
    UScheme scheme;
    scheme.loadSystemColors();
    scheme.setWindowBackground(window, 13);
    window->invalidate();
    pump();
    const std::uint32_t corner = pixelAt(window, 5, 5) & 0xFFFFFF;
    const std::uint32_t colorRef = scheme.getColor(13).toColorRef();
    EXPECT_EQ(corner, ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF));
}
