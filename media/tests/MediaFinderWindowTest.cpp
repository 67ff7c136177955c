// The media finder's window on the headless window system: the audio
// criterion's check boxes, fields and menus each at a place of their own,
// the fields framed as the scheme draws fields.

#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UWindow.h"
#include "media/PAudioClipFilter.h"
#include "media/PMediaFinder.h"
#include "media/PPool.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string describe(UView* view) {
    const URect& r = view->getFrame();
    return std::string(view->getClassName()) + " (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

class MediaFinderWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Controls fit themselves to their texts as the running program measures them.
        startTextMeasure();
        PAudioClipFilter::registerDefaults();
        FSharedHolder<FNPath> path(new FNPath(folder.file("take.wav").c_str(), FNPath::fileKind));
        pool->addMediaDescriptor(new PAudioClip(path.get(), 44100, 44100.0), nullptr);
    }

    void TearDown() override {
        WindowTest::TearDown();
        stopTextMeasure();
    }

    UView* openCriterionView() {
        TestWindow* owner = openWindow(URect(10, 10, 400, 300));
        finderWindow = PMediaFinder::openFor(pool.get(), owner);
        if (!finderWindow) return nullptr;
        pump();
        auto* view = dynamic_cast<UFinderView*>(finderWindow->findInSubtree(
            [](UView* candidate, void*) { return dynamic_cast<UFinderView*>(candidate) != nullptr; }, nullptr));
        return view ? view->getCurrentCriterionView() : nullptr;
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> project { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(project.get()) };
    UWindow* finderWindow { nullptr };
};

}  // namespace

TEST_F(MediaFinderWindowTest, TheAudioCriterionsControlsEachLieAtAPlaceOfTheirOwnInsideIt) {
    UView* criterion = openCriterionView();
    ASSERT_NE(criterion, nullptr);
    std::vector<UView*> controls;
    for (UView* view = criterion->getFirstSubview(); view; view = criterion->getNextSubview(view))
        controls.push_back(view);
    ASSERT_GE(controls.size(), 8u);
    URect inside;
    criterion->getBounds(inside);
    // The window shows the whole criterion and the Start and Stop buttons beside it.
    auto* view = static_cast<UFinderView*>(criterion->findAncestorOfKind("UFinderView"));
    ASSERT_NE(view, nullptr);
    URect client;
    finderWindow->getBounds(client);
    for (UView* shown :
         { criterion, static_cast<UView*>(view->getStartButton()), static_cast<UView*>(view->getStopButton()) }) {
        UPoint topLeft(0, 0);
        UPoint bottomRight(shown->getWidth(), shown->getHeight());
        shown->localToWindow(topLeft);
        shown->localToWindow(bottomRight);
        EXPECT_TRUE(client.containsRect(URect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)))
            << describe(shown) << " outside the window";
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const URect& frame = controls[i]->getFrame();
        EXPECT_FALSE(frame.isEmpty()) << describe(controls[i]);
        URect within = frame;
        within.intersect(inside);
        EXPECT_TRUE(within.equals(frame)) << describe(controls[i]) << " reaches outside " << describe(criterion);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            URect common = frame;
            EXPECT_FALSE(common.intersect(controls[j]->getFrame()) && !common.isEmpty())
                << describe(controls[i]) << " overlaps " << describe(controls[j]);
        }
    }
}

// Every field draws the scheme's sunken field frame around its ground, so that
// fields side by side read as separate fields.
TEST_F(MediaFinderWindowTest, TheAudioCriterionsFieldsShowTheSchemesFieldFrame) {
    UView* criterion = openCriterionView();
    ASSERT_NE(criterion, nullptr);
    const std::uint32_t ground = UScheme::getCurrent()->getColor(UTextDisplay::backgroundIndex).getRgb();
    int fields = 0;
    for (UView* view = criterion->getFirstSubview(); view; view = criterion->getNextSubview(view)) {
        if (!dynamic_cast<UTextDisplay*>(view)) continue;
        ++fields;
        UPoint corner(view->getFrame().left, view->getFrame().top);
        criterion->localToWindow(corner);
        UPoint inside(view->getWidth() / 2, view->getHeight() / 2);
        view->localToWindow(inside);
        EXPECT_NE(clientPixelAt(finderWindow, corner.x, corner.y) & 0xFFFFFFu, ground) << describe(view);
        EXPECT_NE(clientPixelAt(finderWindow, corner.x, corner.y) & 0xFFFFFFu,
                  clientPixelAt(finderWindow, inside.x, inside.y) & 0xFFFFFFu)
            << describe(view);
    }
    EXPECT_EQ(fields, 7);
}
