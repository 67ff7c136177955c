// The MIDI track's mixer channel with its strip, and the MIDI port selector.

#include "collect/CmArray.h"
#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiChannel.h"
#include "midi/editors/PMidiChannelStrip.h"
#include "midi/editors/PMidiPortSelector.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <gtest/gtest.h>

TEST(MidiChannelTest, ANewTracksChannelHoldsTheMixersValues) {
    FSharedHolder<MMidiTrackEvent> track(new MMidiTrackEvent("Lead", new MMidiTrack()));
    PMidiChannel* channel = track->getMixerChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel, track->getMixerChannel()) << "one channel per track";
    EXPECT_STREQ(channel->getNameText().getChars(), "Lead");
    EXPECT_EQ(channel->getOwner(), track.get());
    struct Case {
        std::int32_t id;
        int value;
    };
    for (const Case& c : { Case { PMidiChannel::volumeId, 127 }, Case { PMidiChannel::panId, 0 },
                           Case { PMidiChannel::programId, -1 }, Case { PMidiChannel::bankId, -1 },
                           Case { PMidiChannel::muteId, 0 }, Case { PMidiChannel::midiChannelId, 0 } }) {
        UValue* value = channel->getParameter(c.id);
        ASSERT_NE(value, nullptr) << c.id;
        EXPECT_EQ(value->getValue(), c.value) << c.id;
        EXPECT_EQ(value->getTag(), c.id);
        EXPECT_EQ(value->getClient(), channel);
    }
    EXPECT_EQ(channel->getParameter(1029), nullptr);
    EXPECT_EQ(channel->getNumParameters(), 0);
    EXPECT_EQ(channel->getParameterId(0), -1);
    channel->applyMute(true);
    EXPECT_EQ(channel->getParameter(PMidiChannel::muteId)->getValue(), 1);
    channel->applySolo(true);
    EXPECT_EQ(channel->getParameter(PMidiChannel::soloId)->getValue(), 1);
}

TEST(MidiChannelTest, TheStripsFaderResetsToFullVolume) {
    PMidiChannelStrip::startUp();
    FSharedHolder<MMidiTrackEvent> track(new MMidiTrackEvent("Lead", new MMidiTrack()));
    PMidiChannel* channel = track->getMixerChannel();
    EXPECT_EQ(channel->openWindow(1), nullptr);
    FSharedHolder<PMidiChannelStrip> strip(dynamic_cast<PMidiChannelStrip*>(channel->openWindow(1000)));
    ASSERT_NE(strip.get(), nullptr);
    EXPECT_EQ(strip->getWidth(), 60);
    EXPECT_EQ(strip->getHeight(), 340);
    EXPECT_EQ(strip->getChannel(), channel);
    // A Ctrl-click on the fader resets it to this value.
    EXPECT_EQ(strip->getFader()->getDefaultValue(), 127);
    EXPECT_EQ(strip->getFader()->getValueObject(), channel->getParameter(PMidiChannel::volumeId));
    EXPECT_EQ(strip->getPanSlider()->getValueObject(), channel->getParameter(PMidiChannel::panId));
    PMidiChannelStrip::shutDown();
}

TEST(MidiChannelTest, AFreshInstallationPlacesTheTrackMixer) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    ASSERT_NE(defaults, nullptr);
    FDefaults* section = defaults->getSection(PMidiChannelStrip::mixerSection, 0);
    ASSERT_NE(section, nullptr);
    // As on a fresh installation, whatever a test before stored.
    section->setObject("Location", nullptr);
    section->setObject("Size", nullptr);
    ASSERT_TRUE(section->isEmpty());
    PMidiChannelStrip::startUp();
    auto* location = dynamic_cast<UPoint*>(section->getObject("Location", "UPoint"));
    auto* size = dynamic_cast<UPoint*>(section->getObject("Size", "UPoint"));
    ASSERT_NE(location, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(location->x, 100);
    EXPECT_EQ(location->y, 100);
    EXPECT_EQ(size->x, 480);
    EXPECT_GE(size->y, 340);
    PMidiChannelStrip::shutDown();
}

TEST(MidiPortSelectorTest, TwoClicksOnATickBoxRestoreTheChosenList) {
    FSharedHolder<PPort> first(new PPort(nullptr, "Port A"));
    FSharedHolder<PPort> second(new PPort(nullptr, "Port B"));
    CmArray ports;
    ports.add(first.get());
    ports.add(second.get());
    CmArray chosen;
    chosen.add(second.get());
    FSharedHolder<PMidiPortSelector> selector(new PMidiPortSelector(URect(0, 0, 330, 100), 0, &ports, &chosen));
    EXPECT_EQ(selector->getRowCount(), 2);
    EXPECT_FALSE(selector->isChosen(0));
    EXPECT_TRUE(selector->isChosen(1)) << "ticked from the start";
    EXPECT_FALSE(selector->clickCell(PMidiPortSelector::nameColumn, 0)) << "the name column changes nothing";
    EXPECT_EQ(chosen.getCount(), 1);
    EXPECT_TRUE(selector->clickCell(PMidiPortSelector::tickColumn, 0));
    EXPECT_EQ(chosen.getCount(), 2);
    EXPECT_TRUE(selector->isChosen(0));
    EXPECT_TRUE(selector->clickCell(PMidiPortSelector::tickColumn, 0));
    EXPECT_EQ(chosen.getCount(), 1);
    EXPECT_EQ(chosen.at(0), second.get());
    const URect box = PMidiPortSelector::tickBoxOf(URect(0, 0, 25, 16));
    EXPECT_TRUE(box.equals(URect(2, 2, 14, 14))) << "square from the left, inset by 2";
}
