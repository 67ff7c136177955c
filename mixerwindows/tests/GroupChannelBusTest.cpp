// A group channel track's channel is a submix bus of the engine: the Output menus of the
// tracks' strips offer it, chosen there by the keys a user presses the tracks play through
// it, its mute silences them and, unmuted, the master carries their sum.

#include "testsupport/gui/WindowFixture.h"

#include "collect/CmString.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PStudio.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPChannelBusMenuControl.h"
#include "platform/win/Keys.h"
#include "transport/TGTransport.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelLayout.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

// The two tracks' inputs, told apart by their levels.
constexpr float firstTrackLevel { 0.25f };
constexpr float secondTrackLevel { 0.125f };
// Blocks rendered before a level is read: the engine's gains settle within a block or two.
constexpr int groupSettlingBlocks { 6 };

class GroupChannelBusTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.input = [](int port, std::int64_t) {
            return port == 0 ? firstTrackLevel : port == 1 ? secondTrackLevel : 0.0f;
        };
        zsp::NullDriver::configure(null);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey, new CmString("Null"));
        // The tracks play their inputs through the engine, not the interface's own monitoring.
        studio.writeIntSetting(ZSPDeck::deviceName, ZSPDeck::directMonitorKey, 0);
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        AMixerHostLink::startUp();
        ASSERT_TRUE(deck->activate());
        window = openWindow(URect(40, 40, 40 + JQChannelStrip::width + 20, 40 + JQChannelStrip::height + 20));
        started = true;
    }
    void TearDown() override {
        if (started) {
            if (strip != nullptr) strip->setChannel(nullptr);
            window->close();
            pump();
        }
        deck->deactivate();
        deck->release();
        AMixerHostLink::shutDown();
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    // As a new track takes its channel: made by the deck, with the channel's defaults.
    ZSPChannel* trackChannel(int kind, int track) {
        auto* channel = dynamic_cast<ZSPChannel*>(deck->createTrackChannel(kind, track));
        if (channel != nullptr) channel->refreshParameters();
        return channel;
    }
    void showStrip(ZSPChannel* channel) {
        if (strip == nullptr) {
            strip = new JQChannelStrip(channel);
            window->addSubview(strip);
        } else {
            strip->setChannel(channel);
        }
        pump();
    }
    ZSPChannelBusMenuControl* outputMenu(ZSPChannel* channel) const {
        UValue* output = channel->getParameter(ZSPChannel::outputId);
        const CmLinkedList* list = strip->getSubviews();
        for (int i = 0; i < list->getCount(); ++i) {
            auto* control = dynamic_cast<ZSPChannelBusMenuControl*>(list->at(i));
            if (control != nullptr && control->getValueObject() == output) return control;
        }
        return nullptr;
    }
    // The channel's strip, its Output menu popped up and Down pressed to the item of that
    // text, then Return; false when the menu has no such item.
    bool chooseOutput(ZSPChannel* channel, const std::string& text) {
        showStrip(channel);
        ZSPChannelBusMenuControl* control = outputMenu(channel);
        if (control == nullptr) return false;
        auto* model = new UMenu("");
        static_cast<ZSPBusValue*>(control->getValueObject())->fillMenu(model);
        int downs = 0;
        bool found = false;
        for (int i = 0; i < model->getItemCount() && !found; ++i) {
            const UMenuItem* item = model->getItemAt(i);
            if (item->isSeparator()) continue;
            ++downs;
            found = text == item->getText().getChars();
        }
        model->release();
        if (!found) return false;
        std::int64_t delay = 20 * ms;
        for (int n = 0; n <= downs; ++n, delay += 20 * ms) {
            const int key = n < downs ? win::VK_DOWN : win::VK_RETURN;
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + ms);
        }
        control->mouseDown(UPoint(5, 5));
        pump();
        return true;
    }
    // The channel's state as its track keeps it.
    static FSharedHolder<FMemoryStream> stateOf(ZSPChannel* channel) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        FStreamArchive archive(stream.get(), true);
        channel->writeTo(&archive);
        return stream;
    }
    // As a reopened project's track takes its channel: made by the deck and given its state.
    ZSPChannel* trackChannel(int kind, int track, FMemoryStream& state) {
        auto* channel = dynamic_cast<ZSPChannel*>(deck->createTrackChannel(kind, track));
        if (channel == nullptr) return nullptr;
        state.rewind();
        FStreamArchive archive(&state, false);
        return channel->readFrom(&archive) ? channel : nullptr;
    }
    static void mute(ZSPChannel* channel, bool on) {
        channel->getParameter(ZSPChannel::muteId)->userSetValue(on ? 1 : 0);
    }
    // What the master's left output carries once the gains settled.
    static float heard() {
        zsp::NullDriver* driver = zsp::NullDriver::current();
        driver->clearKept();
        driver->renderBlocks(groupSettlingBlocks);
        return std::fabs(driver->kept(0).back());
    }

    PStudio studio;
    TGTransport transport;
    ZSPDeck* deck { new ZSPDeck };
    TestWindow* window { nullptr };
    JQChannelStrip* strip { nullptr };
    const UResModule* savedModule { nullptr };
    bool started { false };
};

}  // namespace

TEST_F(GroupChannelBusTest, TracksRoutedToTheGroupAreSilencedByItsMuteAndSummedThroughIt) {
    ZSPChannel* first = trackChannel(ZSPChannelLayout::kindAudio, 0);
    ZSPChannel* second = trackChannel(ZSPChannelLayout::kindAudio, 1);
    ZSPChannel* group = trackChannel(ZSPChannelLayout::kindSubmixer, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(group, nullptr);
    deck->idleTick();
    ASSERT_EQ(group->getChannelNumber(), ZSPChannelLayout::firstSubmixer);
    ASSERT_NE(AHostBusses::global(), nullptr);
    EXPECT_EQ(AHostBusses::global()->getSubmixerChannelCount(), 2) << "the stereo group is a submixer pair of the host";
    for (ZSPChannel* track : { first, second }) track->getParameter(ZSPChannel::monitorId)->userSetValue(1);

    const std::string name = group->getNameText().getChars();
    ASSERT_TRUE(chooseOutput(first, name)) << "the first track's Output menu offers " << name;
    ASSERT_TRUE(chooseOutput(second, name)) << "the second track's Output menu offers " << name;
    const float sum = heard();
    ASSERT_GT(sum, 0.0f) << "the group plays on the master";
    mute(second, true);
    const float firstAlone = heard();
    mute(second, false);
    mute(first, true);
    const float secondAlone = heard();
    mute(first, false);
    EXPECT_NEAR(firstAlone / secondAlone, firstTrackLevel / secondTrackLevel, 1e-4) << "each track has its own input";
    EXPECT_NEAR(sum, firstAlone + secondAlone, 1e-6) << "the group carries the sum of both";

    mute(group, true);
    EXPECT_EQ(heard(), 0.0f) << "the muted group silences both tracks";
    mute(group, false);
    EXPECT_NEAR(heard(), sum, 1e-6);
}

// Removing the track takes its bus away with it; a second group takes the next place.
TEST_F(GroupChannelBusTest, TheGroupsBusesFollowTheGroupTracks) {
    ZSPChannel* one = trackChannel(ZSPChannelLayout::kindSubmixer, 0);
    ZSPChannel* two = trackChannel(ZSPChannelLayout::kindSubmixer, 1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    deck->idleTick();
    AHostBusses& busses = *AHostBusses::global();
    ASSERT_EQ(busses.getSubmixerChannelCount(), 4) << "two stereo pairs";
    EXPECT_EQ(busses.getSubmixerChannelName(2), two->getNameText().getChars());
    ASSERT_TRUE(deck->releaseTrackChannel(one));
    deck->idleTick();
    ASSERT_EQ(busses.getSubmixerChannelCount(), 2);
    EXPECT_EQ(busses.getSubmixerChannelName(0), two->getNameText().getChars());
    EXPECT_EQ(two->getChannelNumber(), ZSPChannelLayout::firstSubmixer);
}

// A project opened again makes the group's channel and the track's anew from their stored
// states: the track plays through the group again once the deck has numbered them.
TEST_F(GroupChannelBusTest, ATracksRouteToTheGroupComesBackWithTheReopenedChannels) {
    ZSPChannel* track = trackChannel(ZSPChannelLayout::kindAudio, 0);
    ZSPChannel* group = trackChannel(ZSPChannelLayout::kindSubmixer, 1);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(group, nullptr);
    deck->idleTick();
    ASSERT_TRUE(chooseOutput(track, group->getNameText().getChars()));
    track->getParameter(ZSPChannel::monitorId)->userSetValue(1);
    const float before = heard();
    ASSERT_GT(before, 0.0f);
    FSharedHolder<FMemoryStream> trackState = stateOf(track);
    FSharedHolder<FMemoryStream> groupState = stateOf(group);
    strip->setChannel(nullptr);
    ASSERT_TRUE(deck->releaseTrackChannel(track));
    ASSERT_TRUE(deck->releaseTrackChannel(group));
    deck->idleTick();
    ASSERT_EQ(AHostBusses::global()->getSubmixerChannelCount(), 0);

    track = trackChannel(ZSPChannelLayout::kindAudio, 0, *trackState);
    group = trackChannel(ZSPChannelLayout::kindSubmixer, 1, *groupState);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(group, nullptr);
    deck->idleTick();
    EXPECT_NEAR(heard(), before, 1e-6) << "the track plays as it did";
    mute(group, true);
    EXPECT_EQ(heard(), 0.0f) << "through the group";
}
