#include "OwnedMixerDevice.h"

#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "gui/values/UValue.h"
#include "zspdll/FaderLaw.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelValue.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One engine parameter call: which function, the channel (or submixer) and the arguments.
struct ParamCall {
    std::string name;
    std::int64_t channel;
    std::int64_t param;
    std::int64_t value;
    std::int64_t fourth;
    std::int64_t slot;
};

std::vector<ParamCall> paramCalls(const zsp::VeCallLog& log) {
    std::vector<ParamCall> found;
    for (const auto& call : log.calls()) {
        if (call.name != "VE_setParam" && call.name != "VE_setSubmixerParam") continue;
        found.push_back(
            { call.name, call.integer(0), call.integer(1), call.integer(2), call.integer(3), call.integer(4) });
    }
    return found;
}

// The parameter numbers in the order sent, one per call.
std::vector<std::int64_t> paramOrder(const std::vector<ParamCall>& calls) {
    std::vector<std::int64_t> order;
    for (const auto& call : calls) order.push_back(call.param);
    return order;
}

// The order every channel sends its settings: EQ bypass, each band, each send, send bypass, then gains.
std::vector<std::int64_t> expectedOrder() {
    std::vector<std::int64_t> order { 4 };
    for (int band = 0; band < 4; ++band) order.insert(order.end(), { 20, 3, 7, 6, 5 });
    for (int send = 0; send < 8; ++send) order.insert(order.end(), { 9, 10, 11 });
    order.push_back(12);
    return order;
}

TEST(ZSPChannel, SendAllOfADefaultAudioChannel) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(3, false, false);
    channel->refreshParameters();
    zsp::VeCallLog log;
    channel->sendAllToEngine();
    const auto calls = paramCalls(log);
    const auto expected = expectedOrder();
    ASSERT_GE(calls.size(), expected.size() + 1);
    const std::vector<std::int64_t> order = paramOrder(calls);
    const std::vector<std::int64_t> leading(order.begin(),
                                            order.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(leading, expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].name, "VE_setParam");
        EXPECT_EQ(calls[i].channel, 3);
    }
    // Band 1: low shelf (type 3 of 0..5), off, Q 0, 100 Hz on the cubic scale, 0 dB.
    EXPECT_EQ(calls[1].value, 3 * 32767 / 5);
    EXPECT_EQ(calls[1].fourth, 1);
    EXPECT_EQ(calls[2].value, 0);
    EXPECT_EQ(calls[3].value, 0);
    EXPECT_NEAR(calls[4].value, (100.0 - 20.0) / 19980.0 * 32767, 1.0);
    EXPECT_EQ(calls[5].value, 16383);
    // Band 4 sits in slot 3 at 12 kHz.
    EXPECT_EQ(calls[16].slot, 3);
    EXPECT_NEAR(calls[19].value, (12000.0 - 20.0) / 19980.0 * 32767, 1.0);
    // The gains follow the settings: unity at the centre under the -3 dB law.
    EXPECT_EQ(calls[expected.size()].param, VE_ParamGains);
    EXPECT_EQ(calls[expected.size()].value, 11597);
}

TEST(ZSPChannel, SendAllOfAStereoGroupReachesBothSubmixers) {
    Mixer mixer;
    ZSPChannel* group = mixer.device->createChannel(502, true, true);
    group->refreshParameters();
    zsp::VeCallLog log;
    group->sendAllToEngine();
    const auto calls = paramCalls(log);
    const auto expected = expectedOrder();
    ASSERT_GE(calls.size(), 2 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[2 * i].name, "VE_setSubmixerParam");
        EXPECT_EQ(calls[2 * i].channel, 0);
        EXPECT_EQ(calls[2 * i + 1].channel, 1);
        EXPECT_EQ(calls[2 * i].param, expected[i]);
        EXPECT_EQ(calls[2 * i + 1].param, expected[i]);
        EXPECT_EQ(calls[2 * i + 1].value, calls[2 * i].value);
    }
    // No audio channel is touched.
    for (const auto& call : calls) EXPECT_EQ(call.name, "VE_setSubmixerParam");
}

TEST(ZSPChannel, BandTypeZeroAndPrePostForms) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(0, false, false);
    channel->refreshParameters();
    channel->getParameter(ZSPChannel::eqTypeFirstId)->setValue(0);
    channel->getParameter(ZSPChannel::sendPreFirstId + 2)->setValue(1);
    {
        zsp::VeCallLog log;
        channel->sendAllToEngine();
        const auto calls = paramCalls(log);
        EXPECT_EQ(calls[1].param, 20);
        EXPECT_EQ(calls[1].value, 32767 / 5);  // sent as type 1
        EXPECT_EQ(channel->getParameterValue(ZSPChannel::eqTypeFirstId), 1);
        const ParamCall& pre = calls[21 + 2 * 3 + 2];
        EXPECT_EQ(pre.param, 11);
        EXPECT_EQ(pre.slot, 2);
        EXPECT_EQ(pre.value, 1);
    }
    // A change the user makes sends pre as 32767, post as 0.
    zsp::VeCallLog log;
    channel->getParameter(ZSPChannel::sendPreFirstId + 2)->userSetValue(0);
    channel->getParameter(ZSPChannel::sendPreFirstId + 5)->userSetValue(1);
    const auto calls = paramCalls(log);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[1].value, 32767);
    EXPECT_EQ(calls[1].slot, 5);
}

TEST(ZSPChannel, MuteOfAStereoPairSilencesBothSides) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(4, false, true);
    channel->refreshParameters();
    channel->sendAllToEngine();
    zsp::VeCallLog log;
    channel->getParameter(ZSPChannel::muteId)->userSetValue(1);
    std::vector<std::int64_t> silenced;
    for (const auto& call : paramCalls(log)) {
        if (call.param != VE_ParamGains) continue;
        EXPECT_EQ(call.value, 0);
        EXPECT_EQ(call.fourth, 0);
        silenced.push_back(call.channel);
    }
    EXPECT_EQ(silenced, (std::vector<std::int64_t> { 4, 5 }));
}

TEST(ZSPChannel, DisconnectTwiceDoesNothingTheSecondTime) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(7, false, false);
    channel->refreshParameters();
    channel->disconnectEngine();
    EXPECT_TRUE(channel->isDisconnected());
    {
        zsp::VeCallLog log;
        channel->disconnectEngine();
        EXPECT_TRUE(log.calls().empty());
    }
    zsp::VeCallLog log;
    channel->connectEngine();
    EXPECT_FALSE(channel->isDisconnected());
    EXPECT_EQ(paramOrder(paramCalls(log)).front(), 4);
}

TEST(ZSPChannel, ParameterOrderAndNames) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(0, false, false);
    EXPECT_EQ(channel->getNumParameters(), 46);
    const struct {
        int index;
        std::int32_t id;
        const char* name;
        const char* shortName;
    } cases[] {
        { 0, 1025, "Volume", "Volume" },
        { 2, 0x50414E31, "Pan Front-Rear", "PanFR" },
        { 4, 0x45514530, "EQ Master Bypass", "EQByp." },
        { 6, 0x45514F30, "EQ 1 Enable", "Enable1" },
        { 13, 0x45514633, "EQ 4 Freq.", "Freq4" },
        { 15, 0x45515131, "EQ 2 Quality", "Q2" },
        { 21, 0x45514733, "EQ 4 Gain", "Gain4" },
        { 29, 0x46584F37, "FX Send 8 Enable", "FXOn8" },
        { 38, 0x46585030, "FX Send 1 Pre / Post", "FXPre1" },
        { 46, -1, "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(channel->getParameterId(c.index), c.id) << c.index;
        CmText name;
        CmText shortName;
        channel->getParameterName(c.id, name);
        channel->getParameterText(c.id, shortName, 0);
        EXPECT_STREQ(name.getChars(), c.name);
        EXPECT_STREQ(shortName.getChars(), c.shortName);
        if (c.id != -1) {
            EXPECT_NE(channel->getParameter(c.id), nullptr);
        }
    }
}

TEST(ZSPMixerDevice, CreationSelectsTheFirstAndKeepsTheEngineLimits) {
    Mixer mixer;
    ZSPChannel* second = mixer.device->createChannel(5, false, false);
    EXPECT_EQ(mixer.device->getSelectedChannel(0), second);
    ZSPChannel* first = mixer.device->createChannel(2, false, false);
    EXPECT_EQ(mixer.device->channelAt(0), first);
    EXPECT_EQ(mixer.device->getSelectedChannel(0), first);
    EXPECT_EQ(mixer.device->getParameter(ZSPMixerDevice::selectedChannelTag)->getValue(), 0);
    for (int n = 6; mixer.device->getAudioChannelCount() < 502; ++n)
        ASSERT_NE(mixer.device->createChannel(n, false, false), nullptr);
    EXPECT_EQ(mixer.device->createChannel(600, false, false), nullptr);
    EXPECT_EQ(mixer.device->getAudioChannelCount(), 502);
    // 63 stereo groups and a mono one: 127 submixer channels.
    for (int g = 0; g < 63; ++g) ASSERT_NE(mixer.device->createChannel(502 + 2 * g, true, true), nullptr);
    ASSERT_NE(mixer.device->createChannel(628, true, false), nullptr);
    EXPECT_EQ(mixer.device->countSubmixerChannels(), 127);
    EXPECT_EQ(mixer.device->createChannel(629, true, true), nullptr);
    ZSPChannel* last = mixer.device->createChannel(629, true, false);
    ASSERT_NE(last, nullptr);
    CmText name;
    mixer.device->getChannelName(mixer.device->indexOfChannel(last), name);
    EXPECT_STREQ(name.getChars(), "Group Channel Title 65");
}

TEST(ZSPMixerDevice, SelectionAndTheChannelValue) {
    Mixer mixer;
    ZSPChannel* a = mixer.device->createChannel(0, false, false);
    ZSPChannel* b = mixer.device->createChannel(1, false, false);
    ZSPChannel* c = mixer.device->createChannel(2, false, false);
    a->setName("Kick");
    b->setName("Snare");
    c->setName("Hat");
    UValue* selected = mixer.device->getParameter(ZSPMixerDevice::selectedChannelTag);
    EXPECT_EQ(selected->getMax(), 2);
    selected->userSetValue(1);
    EXPECT_EQ(mixer.device->getSelectedChannel(0), b);
    EXPECT_EQ(mixer.device->getSelectedChannel(1), nullptr);
    CmText text;
    selected->toString(text);
    EXPECT_STREQ(text.getChars(), "Snare");
    mixer.device->selectChannel(c, true);
    EXPECT_EQ(mixer.device->getSelectedChannel(1), c);
    mixer.device->removeChannel(b);
    EXPECT_EQ(mixer.device->getNumChannels(), 2);
    EXPECT_EQ(mixer.device->getAudioChannelCount(), 2);
}

TEST(ZSPMixerDevice, IdleTickSortsMovedChannels) {
    Mixer mixer;
    ZSPChannel* a = mixer.device->createChannel(0, false, false);
    ZSPChannel* b = mixer.device->createChannel(1, false, false);
    a->setPositionNumber(9);
    EXPECT_TRUE(mixer.device->idleTick());
    EXPECT_EQ(mixer.device->channelAt(0), b);
    EXPECT_FALSE(mixer.device->idleTick());
}

}  // namespace

namespace {

TEST(ZSPChannel, AGroupedVolumeMovesItsPartnerInTheEngine) {
    Mixer mixer;
    ZSPChannel* a = mixer.device->createChannel(0, false, false);
    ZSPChannel* b = mixer.device->createChannel(1, false, false);
    for (ZSPChannel* channel : { a, b }) {
        channel->refreshParameters();
        channel->getParameter(ZSPChannel::selectId)->setValue(1);
    }
    b->getParameter(ZSPChannel::volumeId)->setValue(18688);
    mixer.device->groupSelectedChannels();
    ASSERT_NE(a->getMixerGroup(), nullptr);
    zsp::VeCallLog log;
    a->getParameter(ZSPChannel::volumeId)->userSetValue(32767);
    EXPECT_GT(b->getParameterValue(ZSPChannel::volumeId), 18688);
    std::vector<std::int64_t> gained;
    for (const auto& call : paramCalls(log))
        if (call.param == VE_ParamGains) gained.push_back(call.channel);
    EXPECT_EQ(gained, (std::vector<std::int64_t> { 0, 1 }));
}

}  // namespace

namespace {

std::string displayText(ZSPChannel& channel) {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    CmText text;
    channel.getParameter(ZSPChannel::panDisplayId)->toString(text);
    return text.getChars();
}

}  // namespace

// The channel's level-or-pan display shows the level after a reset or a read, then whichever
// of volume and pan moved last; news of a value that did not move changes nothing.
TEST(ZSPChannel, TheDisplayShowsTheLevelOrThePanWhicheverMovedLast) {
    Mixer mixer;
    ZSPChannel* channel = mixer.device->createChannel(3, false, false);
    channel->refreshParameters();
    UValue& volume = *channel->getParameter(ZSPChannel::volumeId);
    UValue& pan = *channel->getParameter(ZSPChannel::panId);
    EXPECT_EQ(displayText(*channel), "0.00") << "after the reset";
    struct Step {
        UValue* value;
        int to;
        const char* shown;
    };
    for (const Step& step : { Step { &pan, 0, "L 64" }, Step { &volume, 0, "-oo" }, Step { &pan, 32767, "R 64" },
                              Step { &volume, 25856, "0.00" }, Step { &pan, 16383, "<C>" } }) {
        step.value->userSetValue(step.to);
        EXPECT_EQ(displayText(*channel), step.shown) << step.to;
    }
    volume.changed(UValue::valueChanged);
    EXPECT_EQ(displayText(*channel), "<C>") << "the volume was only announced again";
    pan.setValue(0);
    channel->refreshParameters();
    EXPECT_EQ(displayText(*channel), "0.00") << "a reset shows the level again";
}

namespace {

// Silence is one level wherever it comes from: the fader at its bottom and a typed "-oo" both
// give the engine no gain at all, and both read back as "-oo".
TEST(ZSPChannel, TheFadersBottomAndATypedSilenceAreNoGainAndReadAsSilence) {
    struct Case {
        const char* how;
        void (*set)(UValue& volume);
    } cases[] { { "fader at its bottom", [](UValue& volume) { volume.userSetValue(volume.getMin()); } },
                { "typed -oo", [](UValue& volume) { volume.fromString("-oo"); } } };
    for (const Case& c : cases) {
        Mixer mixer;
        ZSPChannel* channel = mixer.device->createChannel(3, false, false);
        channel->refreshParameters();
        UValue& volume = *channel->getParameter(ZSPChannel::volumeId);
        zsp::VeCallLog log;
        c.set(volume);
        EXPECT_EQ(zsp::FaderLaw::gain(volume.getValue()), 0.0) << c.how;
        std::vector<ParamCall> gains;
        for (const ParamCall& call : paramCalls(log))
            if (call.param == VE_ParamGains) gains.push_back(call);
        ASSERT_FALSE(gains.empty()) << c.how;
        EXPECT_EQ(gains.back().value, 0) << c.how << ": left";
        EXPECT_EQ(gains.back().fourth, 0) << c.how << ": right";
        CmText text;
        volume.toString(text);
        EXPECT_STREQ(text.getChars(), "-oo") << c.how;
    }
}

}  // namespace
