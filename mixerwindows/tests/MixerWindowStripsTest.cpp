#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerWindow.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace {

class MixerWindowStrips : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
    }
    void TearDown() override {
        if (window != nullptr) window->close();
        pump();
        mixer->release();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }
    ZSPChannel* add(int number) {
        ZSPChannel* channel = mixer->createChannel(number, false, false);
        channel->setName(std::to_string(number).c_str());
        return channel;
    }
    // The channel names of the window's strips, left to right.
    std::vector<std::string> stripNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < window->getStripCount(); ++i)
            names.emplace_back(window->getStrip(i)->getChannel()->getNameText().getChars());
        return names;
    }
    std::vector<std::string> deviceNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < mixer->getNumChannels(); ++i)
            names.emplace_back(mixer->channelAt(i)->getNameText().getChars());
        return names;
    }

    testsupport::EngineSession session;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    JQMixerWindow* window { nullptr };
    const UResModule* savedModule { nullptr };
};

// The strip kind of an engine channel is the mixer's channel strip for it; other kinds are
// not the channel's.
TEST_F(MixerWindowStrips, AnEngineChannelMakesItsOwnStrip) {
    ZSPChannel* channel = add(0);
    const struct {
        int kind;
        bool strip;
    } kinds[] { { ZSPChannel::stripKind, true }, { 0, false }, { ZSPChannel::stripKind + 1, false } };
    for (const auto& k : kinds) {
        FSharedHolder<CmObject> made(channel->openWindow(k.kind));
        auto* strip = dynamic_cast<JQChannelStrip*>(made.get());
        EXPECT_EQ(strip != nullptr, k.strip) << k.kind;
        if (strip != nullptr) {
            EXPECT_EQ(strip->getChannel(), channel);
        }
    }
}

// New position numbers and a sort: the window's strips take the device's new order and
// are numbered from 0 again, their number labels from 1.
TEST_F(MixerWindowStrips, AfterAResortTheStripsFollowTheDeviceAndAreRenumbered) {
    const struct {
        int moved;
        std::uint32_t position;
    } moves[] { { 0, 25 }, { 3, 1 }, { 2, 40 } };
    for (int number = 0; number < 4; ++number) add(number * 10);
    window = new JQMixerWindow(mixer);
    window->show();
    pump();
    ASSERT_EQ(window->getStripCount(), 4);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.moved);
        mixer->channelAt(move.moved)->setPositionNumber(move.position);
        ASSERT_TRUE(mixer->sortChannels());
        pump();
        EXPECT_EQ(stripNames(), deviceNames());
        for (int i = 0; i < window->getStripCount(); ++i) {
            JQChannelStrip* strip = window->getStrip(i);
            EXPECT_EQ(strip->getIndex(), i);
            EXPECT_EQ(strip->getViewTag(), static_cast<std::uint32_t>(i));
            EXPECT_EQ(strip->getFrame().left, i * JQChannelStrip::width);
        }
    }
}

}  // namespace
