// The track mixer: one window per device, its control strip beside the strips its
// contributed channels supply, the width it may take, and the root that makes it by name.

#include "devices/PStudio.h"
#include "engine/MRoot.h"
#include "gui/controls/USwitch.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/PTrackMixerControlStrip.h"
#include "mixerwindows/PTrackMixerDevice.h"
#include "mixerwindows/PTrackMixerWindow.h"
#include "storage/FDefaultPool.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

extern const UResModule tarvexProgramResourcesForMixer;

namespace trackmixer {

class TrackMixerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
    }
    void TearDown() override {
        for (UWindow* window : desktop->getAllWindows())
            if (dynamic_cast<PTrackMixerWindow*>(window) != nullptr) window->close();
        pump();
        device->release();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    int trackMixerWindows() const {
        int count = 0;
        for (UWindow* window : desktop->getAllWindows())
            if (dynamic_cast<PTrackMixerWindow*>(window) != nullptr) ++count;
        return count;
    }
    template <class T>
    std::vector<T*> controlsOf(const UView& view) const {
        std::vector<T*> found;
        for (UView* child = view.getFirstSubview(); child != nullptr; child = view.getNextSubview(child))
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }

    PTrackMixerDevice* device { new PTrackMixerDevice };
    const UResModule* savedModule { nullptr };
};

}  // namespace trackmixer

using namespace trackmixer;

TEST_F(TrackMixerTest, OpenedTwiceItHasOneWindowOnlyAsWideAsItsControlStrip) {
    EXPECT_STREQ(device->getNameText().getChars(), "Noname Device");
    auto* window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(device->openWindow(0), window);
    EXPECT_EQ(device->openWindow(1), nullptr);
    EXPECT_EQ(trackMixerWindows(), 1);
    EXPECT_STREQ(window->getClassName(), "PTrackMixerWindow");
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.left, 60) << "narrowest";
    EXPECT_EQ(limits.right, 60) << "widest: no strips";
    EXPECT_EQ(window->getStripCount(), 0);
}

// A channel the track mixer shares stays its contributor's; its strip joins the row.
TEST_F(TrackMixerTest, ContributedChannelsGetStripsAndStayTheirOwners) {
    testsupport::EngineSession session;
    PStudio studio;
    auto* engineMixer = new ZSPMixerDevice;
    ZSPChannel* channel = engineMixer->createChannel(0, false, false);
    ASSERT_TRUE(device->insertChannel(channel, 0));
    const int references = channel->getRefCount();
    auto* window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    ASSERT_EQ(window->getStripCount(), 1);
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.right, 60 + 60);
    window->close();
    pump();
    ASSERT_TRUE(device->removeChannel(0));
    EXPECT_EQ(channel->getRefCount(), references - 1) << "the device let go of its own reference only";
    EXPECT_EQ(engineMixer->getChannel(0), channel);
    engineMixer->release();
}

TEST_F(TrackMixerTest, OnlyTheAutomationSwitchesAct) {
    auto* window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    PTrackMixerControlStrip* strip = controlsOf<PTrackMixerControlStrip>(*window).at(0);
    EXPECT_EQ(strip->getFrame().getWidth(), 60);
    const std::vector<USwitch*> switches = controlsOf<USwitch>(*strip);
    ASSERT_EQ(switches.size(), 9u);
    EXPECT_EQ(switches[0]->getValueObject(), device->getWriteValue());
    EXPECT_EQ(switches[1]->getValueObject(), device->getReadValue());
    switches[0]->getValueObject()->userSetValue(1);
    pump();
    EXPECT_TRUE(device->isWriteOn());
    for (std::size_t i = 2; i < switches.size(); ++i) {
        UValue* own = switches[i]->getValueObject();
        own->userSetValue(1 - own->getValue());
    }
    pump();
    EXPECT_FALSE(device->isReadOn()) << "the other switches change nothing";
    EXPECT_EQ(device->getParameter(1000), nullptr);
}

TEST(TrackMixerRoot, TheRootMakesItsTrackMixerByClassName) {
    FSharedHolder<MRoot> root(new MRoot("Project"));
    ASSERT_NE(root->getTrackMixer(), nullptr);
    EXPECT_STREQ(root->getTrackMixer()->getClassName(), "PTrackMixerDevice");
}

// The MIDI strips' start-up hook places the window of a fresh installation in the section
// "TrackMixer"; the window opens there as wide as asked (within its strips) and keeps the
// place it was left at for the next opening.
TEST_F(TrackMixerTest, ItOpensWhereItsSectionPlacesItAndRemembersWhereItWasLeft) {
    testsupport::EngineSession session;
    PStudio studio;
    auto* engineMixer = new ZSPMixerDevice;
    constexpr int channels = 8;
    for (int i = 0; i < channels; ++i)
        ASSERT_TRUE(device->insertChannel(engineMixer->createChannel(i, false, false), i));
    const int height = 340 + PTrackMixerWindow::scrollBarHeight();
    defaults->setObject(PTrackMixerWindow::placementSection, "Location", new UPoint(100, 100));
    defaults->setObject(PTrackMixerWindow::placementSection, "Size", new UPoint(480, height));

    auto* window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    ASSERT_NE(window, nullptr);
    UPoint location;
    UPoint size;
    window->getLocation(location);
    window->getSize(size);
    EXPECT_EQ(location.x, 100);
    EXPECT_EQ(location.y, 100);
    EXPECT_EQ(size.x, 480) << "seven of the eight strips beside the control strip";
    EXPECT_EQ(size.y, height);

    window->setLocation(UPoint(220, 140));
    window->setSize(UPoint(300, height));
    window->close();
    pump();
    auto* kept = dynamic_cast<UPoint*>(defaults->getObject(PTrackMixerWindow::placementSection, "Location", "UPoint"));
    auto* keptSize = dynamic_cast<UPoint*>(defaults->getObject(PTrackMixerWindow::placementSection, "Size", "UPoint"));
    ASSERT_TRUE(kept && keptSize);
    EXPECT_EQ(kept->x, 220);
    EXPECT_EQ(kept->y, 140);
    EXPECT_EQ(keptSize->x, 300);

    window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    window->getLocation(location);
    window->getSize(size);
    EXPECT_EQ(location.x, 220);
    EXPECT_EQ(location.y, 140);
    EXPECT_EQ(size.x, 300);
    window->close();
    pump();

    // Fewer strips than the remembered width holds: as wide as they are.
    while (device->getNumChannels() > 2) ASSERT_TRUE(device->removeChannel(device->getNumChannels() - 1));
    window = dynamic_cast<PTrackMixerWindow*>(device->openWindow(0));
    pump();
    window->getSize(size);
    EXPECT_EQ(size.x, 60 + 2 * 60);
    EXPECT_EQ(size.y, height);
    window->close();
    pump();
    while (device->getNumChannels() > 0) ASSERT_TRUE(device->removeChannel(0));
    engineMixer->release();
}
