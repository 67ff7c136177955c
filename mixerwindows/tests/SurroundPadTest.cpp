// The surround panner's pad in a mixer strip on the headless window system: where it sits,
// a drag that moves the channel's panner, a double click that opens the panner's window or
// brings the open one forward, and the window's record in a layout.

#include "aoperator/views/AOpSurroundDisplay.h"
#include "aoperator/views/AOpSurroundFactory.h"
#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/controls/UBitmapJoyPad.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerWindow.h"
#include "mixerwindows/tests/SurroundPannerSetup.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

class SurroundPad : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        studio.addDevice(mixer, 0);
        for (int number : { 0, 2 }) {
            ZSPChannel* channel = mixer->createChannel(number, false, number == 2);
            channel->refreshParameters();
        }
    }
    void TearDown() override {
        for (AOpSurroundDisplay* display : displays()) display->close();
        if (window != nullptr) window->close();
        pump();
        studio.removeDevice(mixer);
        mixer->release();
        JQMixerBitmaps::releaseAll();
        AOpSurroundView::releaseBitmaps();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    // The mixer window with the channel's panner attached; the channel's strip.
    JQChannelStrip* openWithPanner(int position) {
        panner = panners.attach(mixer->channelAt(position));
        window = new JQMixerWindow(mixer);
        window->show();
        pump();
        return window->getStrip(position);
    }
    static AOpSurroundView* padOf(const JQChannelStrip* strip) {
        const CmLinkedList* list = strip->getSubviews();
        for (int i = 0; list != nullptr && i < list->getCount(); ++i)
            if (auto* pad = dynamic_cast<AOpSurroundView*>(list->at(i))) return pad;
        return nullptr;
    }
    std::vector<AOpSurroundDisplay*> displays() const {
        std::vector<AOpSurroundDisplay*> found;
        const CmLinkedList* list = desktop->getDocumentPlane()->getSubviews();
        for (int i = 0; list != nullptr && i < list->getCount(); ++i)
            if (auto* display = dynamic_cast<AOpSurroundDisplay*>(list->at(i))) found.push_back(display);
        return found;
    }
    bool isInFrontOf(const UWindow* front, const UWindow* back) const {
        for (UWindow* each : desktop->getDocumentPlane()->getWindows()) {
            if (each == front) return true;
            if (each == back) return false;
        }
        return false;
    }
    UPoint onScreen(UView* view, const UPoint& point) const {
        UPoint screen = point;
        view->localToScreen(screen);
        return screen;
    }
    void doubleClick(const UPoint& screen) {
        backend->click({ screen.x, screen.y }, win::MouseButton::left, 0);
        backend->click({ screen.x, screen.y }, win::MouseButton::left, 50 * ms);
        runFor(400 * ms);
    }
    void drag(const UPoint& from, const UPoint& to) {
        backend->moveMouse({ from.x, from.y });
        backend->pressButton(win::MouseButton::left, ms);
        backend->moveMouse({ (from.x + to.x) / 2, (from.y + to.y) / 2 }, 400 * ms);
        backend->moveMouse({ to.x, to.y }, 500 * ms);
        backend->releaseButton(win::MouseButton::left, 600 * ms);
        runFor(1000 * ms);
    }

    testsupport::EngineSession session;
    PStudio studio;
    SurroundPannerSetup panners;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    JQMixerWindow* window { nullptr };
    AOpSurround* panner { nullptr };
    const UResModule* savedModule { nullptr };
};

}  // namespace

// The pad sits under the strip's top section over the two pan values, and from the start
// holds the panner where the values are.
TEST_F(SurroundPad, ASurroundStripCarriesTheSmallPad) {
    JQChannelStrip* strip = openWithPanner(1);
    ASSERT_NE(panner, nullptr);
    AOpSurroundView* pad = padOf(strip);
    ASSERT_NE(pad, nullptr);
    ZSPChannel* channel = strip->getChannel();
    EXPECT_EQ(pad->getFrame(), URect(0, 55, 60, 100));
    EXPECT_TRUE(pad->isSmall());
    EXPECT_EQ(pad->getChannel(), channel);
    EXPECT_EQ(pad->getXValue(), channel->getParameter(ZSPChannel::panId));
    EXPECT_EQ(pad->getYValue(), channel->getParameter(ZSPChannel::panFrontRearId));
    auto* background = dynamic_cast<UBitmapResource*>(pad->getShownBitmap());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getId(), AOpSurroundView::smallBackground);
    EXPECT_EQ(background->getWidth(), 60);
    EXPECT_EQ(background->getHeight(), 45);
    ASSERT_NE(pad->getPad(), nullptr);
    EXPECT_EQ(pad->getPad()->getFrame(), URect(3, 2, 57, 43));
    EXPECT_EQ(pad->getPad()->getHandleSize(), 5);
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterX), pad->getXValue()->getNormalized());
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterY), pad->getYValue()->getNormalized());
    EXPECT_EQ(padOf(window->getStrip(0)), nullptr) << "a channel without surround panning has none";
}

// The handle dragged to a corner of the room puts the whole sound on that corner's speaker.
TEST_F(SurroundPad, DraggingThePadMovesThePanner) {
    JQChannelStrip* strip = openWithPanner(0);
    ASSERT_NE(panner, nullptr);
    AOpSurroundView* pad = padOf(strip);
    ASSERT_NE(pad, nullptr);
    UBitmapJoyPad* handle = pad->getPad();
    const int width = handle->getWidth();
    const int height = handle->getHeight();
    struct Case {
        UPoint to;  // in the pad, past its edges where a corner is meant
        float x;
        float y;
        int speaker;
    };
    const Case cases[] {
        { UPoint(width + 20, height + 20), 1.0f, 1.0f, AOpSurround::rightSurround },
        { UPoint(-20, -20), 0.0f, 0.0f, AOpSurround::left },
        { UPoint(width + 20, -20), 1.0f, 0.0f, AOpSurround::right },
        { UPoint(-20, height + 20), 0.0f, 1.0f, AOpSurround::leftSurround },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y);
        drag(onScreen(handle, UPoint(width / 2, height / 2)), onScreen(handle, c.to));
        EXPECT_FLOAT_EQ(pad->getXValue()->getNormalized(), c.x);
        EXPECT_FLOAT_EQ(pad->getYValue()->getNormalized(), c.y);
        EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterX), c.x);
        EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterY), c.y);
        const AOpSurround::Gains gains = panner->getGains();
        for (int speaker = 0; speaker < AOpSurround::outputCount; ++speaker)
            EXPECT_FLOAT_EQ(gains.speaker[speaker], speaker == c.speaker ? 1.0f : 0.0f) << "speaker " << speaker;
    }
    // Half way across the front: left and right share it, the centre has it all.
    const int half = handle->getHandleSize() / 2;
    drag(onScreen(handle, UPoint(2, 2)), onScreen(handle, UPoint(half + (width - 2 * half) / 2, -20)));
    EXPECT_NEAR(panner->getEffectParameter(AOpSurround::parameterX), 0.5f, 0.03f);
    EXPECT_NEAR(panner->getGains().speaker[AOpSurround::centre], 1.0f, 0.06f);
    EXPECT_FLOAT_EQ(panner->getGains().speaker[AOpSurround::leftSurround], 0.0f);
}

// A double click on the small pad opens the panner's window over the same values; another
// brings that window forward instead of opening a second. Once closed, it opens again.
TEST_F(SurroundPad, ADoubleClickRaisesTheOpenDisplay) {
    JQChannelStrip* strip = openWithPanner(1);
    ASSERT_NE(panner, nullptr);
    AOpSurroundView* pad = padOf(strip);
    ASSERT_NE(pad, nullptr);
    doubleClick(onScreen(pad, UPoint(30, 22)));
    ASSERT_EQ(displays().size(), 1u);
    AOpSurroundDisplay* display = displays()[0];
    EXPECT_EQ(panner->getEditorWindow(), display);
    CmText title("Surround Panner - ");
    title.append(strip->getChannel()->getNameText().getChars());
    EXPECT_STREQ(display->getTitle().getChars(), title.getChars());
    ASSERT_NE(display->getPadView(), nullptr);
    EXPECT_FALSE(display->getPadView()->isSmall());
    EXPECT_EQ(display->getPadView()->getFrame(), URect(0, 0, 322, 282));
    EXPECT_EQ(display->getWidth(), 322);
    EXPECT_EQ(display->getHeight(), 282);
    EXPECT_EQ(display->getPadView()->getXValue(), pad->getXValue());
    EXPECT_EQ(display->getPadView()->getYValue(), pad->getYValue());

    // Moved off the strip, another window in front of it; the double click brings it back.
    display->setLocation(UPoint(600, 400));
    TestWindow* other = openWindow(URect(550, 350, 750, 550));
    pump();
    ASSERT_TRUE(isInFrontOf(other, display));
    doubleClick(onScreen(pad, UPoint(30, 22)));
    ASSERT_EQ(displays().size(), 1u) << "no second window";
    EXPECT_EQ(displays()[0], display);
    EXPECT_EQ(panner->getEditorWindow(), display);
    EXPECT_TRUE(isInFrontOf(display, other)) << "brought forward";
    other->close();
    pump();

    display->close();
    pump();
    EXPECT_EQ(panner->getEditorWindow(), nullptr);
    doubleClick(onScreen(pad, UPoint(30, 22)));
    EXPECT_EQ(displays().size(), 1u);
    EXPECT_NE(panner->getEditorWindow(), nullptr);
}

// A surround strip of a channel that has no panner (yet) opens nothing.
TEST_F(SurroundPad, APadWithoutPannerOpensNothing) {
    window = new JQMixerWindow(mixer);
    window->show();
    ZSPChannel* channel = mixer->channelAt(0);
    channel->getParameter(ZSPChannel::pannerKindId)->setValue(1);
    pump();
    AOpSurroundView* pad = padOf(window->getStrip(0));
    ASSERT_NE(pad, nullptr);
    doubleClick(onScreen(pad, UPoint(30, 22)));
    EXPECT_TRUE(displays().empty());
}

// The layout keeps 0, the channel's index and the geometry; read back, the window opens for
// that channel where it was. A negative index reads as the first channel; a channel without
// a panner gets no window.
TEST_F(SurroundPad, TheFactoryRecordRoundTrips) {
    FSharedHolder<AOpSurroundFactory> factory(new AOpSurroundFactory);
    openWithPanner(1);
    AOpSurround* second = panner;
    ZSPChannel* channel = mixer->channelAt(1);
    UWindow* opened = AOpSurroundView::openPannerWindow(channel, channel->getParameter(ZSPChannel::panId),
                                                        channel->getParameter(ZSPChannel::panFrontRearId));
    ASSERT_NE(opened, nullptr);
    pump();
    opened->setLocation(UPoint(123, 87));
    pump();
    const URect where = opened->getFrame();
    CmText key;
    ASSERT_TRUE(factory->describeWindow(opened, key));
    EXPECT_STREQ(key.getChars(), "AOpSurround");
    EXPECT_TRUE(factory->matchesName("AOpSurround"));
    EXPECT_FALSE(factory->matchesName("AOperatorWindow"));
    EXPECT_EQ(UWindowManager::getInstance()->findFactoryForWindow(opened), factory.get());
    EXPECT_FALSE(factory->handlesWindow(window)) << "the mixer window is not a panner's";

    FMemoryStream state;
    ASSERT_TRUE(factory->saveWindow(opened, &state, nullptr));
    state.rewind();
    std::int32_t mark = -1;
    std::int32_t index = -1;
    ASSERT_TRUE(state.readInt32(mark));
    ASSERT_TRUE(state.readInt32(index));
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(index, 1);
    opened->close();
    pump();
    ASSERT_TRUE(displays().empty());

    state.rewind();
    UWindow* restored = factory->restoreWindow(&state, nullptr);
    pump();
    ASSERT_NE(restored, nullptr);
    auto* display = dynamic_cast<AOpSurroundDisplay*>(restored);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getChannel(), channel);
    EXPECT_EQ(second->getEditorWindow(), display);
    EXPECT_EQ(display->getPadView()->getXValue(), channel->getParameter(ZSPChannel::panId));
    EXPECT_EQ(display->getPadView()->getYValue(), channel->getParameter(ZSPChannel::panFrontRearId));
    EXPECT_EQ(display->getFrame(), where);
    EXPECT_TRUE(display->getState() & UWindow::ShownOnce);
    EXPECT_TRUE(display->isVisible());
    state.rewind();
    EXPECT_EQ(factory->restoreWindow(&state, nullptr), display) << "the open window is reused";
    ASSERT_EQ(displays().size(), 1u);

    // A record naming channel -5 opens the first channel's panner; the first channel has none yet.
    const auto recordFor = [&](std::int32_t channelIndex) {
        FMemoryStream record;
        record.writeInt32(0);
        record.writeInt32(channelIndex);
        display->storeGeometry(&record);
        record.rewind();
        return factory->restoreWindow(&record, nullptr);
    };
    EXPECT_EQ(recordFor(-5), nullptr);
    EXPECT_EQ(recordFor(7), nullptr) << "no such channel";
    AOpSurround* first = panners.attach(mixer->channelAt(0));
    ASSERT_NE(first, nullptr);
    UWindow* firstWindow = recordFor(-5);
    pump();
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_EQ(first->getEditorWindow(), firstWindow);
    EXPECT_EQ(AOpSurroundFactory::channelOfWindow(firstWindow), mixer->channelAt(0));
    EXPECT_EQ(displays().size(), 2u);
    UWindowManager::getInstance()->removeFactory(factory.get());
}

// A channel that leaves its panner closes the panner's window, even while something else
// (a box of the Routing window) still holds the panner: the window has nothing left to show.
TEST_F(SurroundPad, LeavingThePannerClosesItsWindow) {
    openWithPanner(1);
    ASSERT_NE(panner, nullptr);
    ZSPChannel* channel = mixer->channelAt(1);
    ASSERT_NE(AOpSurroundView::openPannerWindow(channel, channel->getParameter(ZSPChannel::panId),
                                                channel->getParameter(ZSPChannel::panFrontRearId)),
              nullptr);
    pump();
    ASSERT_EQ(displays().size(), 1u);
    FSharedHolder<AOpSurround> held(panner);
    panner->retain();
    AOpXYZ::instance().detachChannel(channel);
    pump();
    EXPECT_TRUE(displays().empty());
    EXPECT_EQ(held->getEditorWindow(), nullptr);
}

// The large pad of the panner's window moves the same panner: its handle dragged to the rear
// left corner leaves only the left surround speaker, and the strip's pad shows the same place.
TEST_F(SurroundPad, TheWindowsLargePadMovesThePanner) {
    JQChannelStrip* strip = openWithPanner(1);
    ASSERT_NE(panner, nullptr);
    ZSPChannel* channel = mixer->channelAt(1);
    auto* display = dynamic_cast<AOpSurroundDisplay*>(AOpSurroundView::openPannerWindow(
        channel, channel->getParameter(ZSPChannel::panId), channel->getParameter(ZSPChannel::panFrontRearId)));
    ASSERT_NE(display, nullptr);
    display->setLocation(UPoint(500, 200));
    pump();
    UBitmapJoyPad* large = display->getPadView()->getPad();
    EXPECT_EQ(large->getFrame(), URect(10, 10, 312, 272));
    EXPECT_EQ(large->getHandleSize(), 32);
    URect handle;
    large->getHandleRect(handle, large->getHorizontalValue()->getNormalized(),
                         large->getVerticalValue()->getNormalized());
    drag(onScreen(large, UPoint((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2)),
         onScreen(large, UPoint(-30, large->getHeight() + 30)));
    const AOpSurround::Gains gains = panner->getGains();
    for (int speaker = 0; speaker < AOpSurround::outputCount; ++speaker)
        EXPECT_FLOAT_EQ(gains.speaker[speaker], speaker == AOpSurround::leftSurround ? 1.0f : 0.0f) << speaker;
    AOpSurroundView* small = padOf(strip);
    ASSERT_NE(small, nullptr);
    EXPECT_FLOAT_EQ(small->getXValue()->getNormalized(), 0.0f);
    EXPECT_FLOAT_EQ(small->getYValue()->getNormalized(), 1.0f);
}
