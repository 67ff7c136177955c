// The instrument slots with the fixture instruments: channels per output pair on submixer
// places of their own, the outputs rendered into those submixers, solo between channels
// and the tracks that play the instrument, and the channel settings in the mixer's state.

#include "InstrumentTestSupport.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PMultiOutput.h"
#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"
#include "zspinterfaces/instruments/ZspSynth.h"
#include "zspinterfaces/instruments/ZspSynthSlots.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

constexpr int instrumentKind = ZSPHostLink::instrumentEffectKind;

class QuietMixer : public ZSPMixerDevice {
private:
    void showAlert(const char*) override { }
};

// A MIDI track's output as the instrument's input sees it: it notes the messages it is handed.
class TrackOutput : public PMultiOutput {
public:
    int handleMessage(FMessage* message) override {
        if (message->isNamed(ZSPSynthInput::soloOnMessage)) received.emplace_back(ZSPSynthInput::soloOnMessage);
        if (message->isNamed(ZSPSynthInput::soloOffMessage)) received.emplace_back(ZSPSynthInput::soloOffMessage);
        return 1;
    }
    std::vector<std::string> received;
};

struct InstrumentSlots : ::testing::Test {
    InstrumentSlots() {
        createHostBusses();
        AMixerHostLink::startUp();
        mixer = new QuietMixer;
        (*session.manager)->setGraph(&graphClient);
        buildOperatorGraph();
    }
    ~InstrumentSlots() override {
        (*session.manager)->removeAllEffects(true);
        (*session.manager)->setGraph(nullptr);
        destroyOperatorGraph();
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    ZspSynth* install(int slot, const char* fixture) {
        if (mixer->installEffect(instrumentKind, -1, slot, session.manager->index(fixture)) != 1) return nullptr;
        return slots.getOperator(slot);
    }

    // Output index to the channel's name, for the outputs that have a channel.
    static std::map<int, std::string> channelsOf(const ZspSynth& synth) {
        std::map<int, std::string> named;
        for (int i = 0; i < synth.getUsedOutputs(); ++i)
            if (const ZSPChannel* channel = synth.getOutputChannel(i)) named[i] = channel->getNameText().getChars();
        return named;
    }

    InstrumentSession session { { "TwoPairs", "TwoPairsToo", "Silent", "Wide", "Sine" } };
    ZspSynthSlots slots;
    AHostGraphClient graphClient;
    QuietMixer* mixer { nullptr };
};

}  // namespace

TEST_F(InstrumentSlots, EveryMonoOutputAndStereoPairGetsAnInstrumentChannel) {
    struct Case {
        const char* fixture;
        std::map<int, std::string> channels;
        int submixerPlaces;
    };
    std::map<int, std::string> wide;
    for (int i = 0; i < ZspSynth::maxOutputs; ++i) wide[i] = "Mono " + std::to_string(i + 1);
    const std::vector<Case> cases {
        { "TwoPairs", { { 0, "Out 1" }, { 2, "Out 3" } }, 4 },
        { "Silent", { { 0, "" }, { 2, "" } }, 4 },
        { "Wide", wide, ZspSynth::maxOutputs },
    };
    for (const Case& c : cases) {
        ZspSynth* synth = install(3, c.fixture);
        ASSERT_NE(synth, nullptr) << c.fixture;
        EXPECT_EQ(channelsOf(*synth), c.channels) << c.fixture;
        EXPECT_EQ(AHostBusses::global()->getSubmixerChannelCount(), c.submixerPlaces) << c.fixture;
        for (const auto& [output, name] : c.channels) {
            ZSPChannel* channel = synth->getOutputChannel(output);
            EXPECT_EQ(channel->getKind(), ZSPChannel::submixerKind | ZSPChannel::instrumentKind);
            std::int32_t code = 0;
            ASSERT_TRUE(slots.getChannelCode(channel, code));
            EXPECT_EQ(code, output | (3 << 16)) << c.fixture << " output " << output;
            EXPECT_EQ(slots.findEffectOfChannel(channel), (*session.manager)->getInstrumentEffect(3));
        }
        ASSERT_EQ(mixer->installEffect(instrumentKind, -1, 3, -1), 1);
        EXPECT_EQ(slots.getOperator(3), nullptr);
        EXPECT_EQ(AHostBusses::global()->getSubmixerChannelCount(), 0) << c.fixture << ": its places went with it";
    }
}

TEST_F(InstrumentSlots, TwoHundredOutputsUse128AndEveryOutputHasABuffer) {
    ZspSynth* synth = install(0, "Wide");
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->getRequestedOutputs(), 200);
    EXPECT_EQ(synth->getUsedOutputs(), ZspSynth::maxOutputs);
    const std::vector<float*>& buffers = synth->getOutputBuffers();
    ASSERT_EQ(buffers.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(buffers[i], nullptr) << i;
        if (i < ZspSynth::maxOutputs)
            EXPECT_EQ(buffers[i], VE_getSubmixerChannelBus(synth->getSubmixer(i))) << i;
        else
            EXPECT_EQ(buffers[i], graphSettings().discardOutputBuffer) << i;
    }
    ZspSynth* second = install(1, "TwoPairs");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getOutputBase(), ZspSynth::maxOutputs) << "the outputs of the slots below";
    EXPECT_TRUE(channelsOf(*second).empty()) << "every submixer place is taken";
}

TEST_F(InstrumentSlots, EachOutputsConstantArrivesInItsOwnSubmixer) {
    ZspSynth* synth = install(0, "TwoPairs");
    ASSERT_NE(synth, nullptr);
    (*session.manager)->getInstrumentEffect(0)->setActive(true);
    ASSERT_TRUE(synth->isProcessing());
    VE_resetVus();
    session.play(4);
    std::vector<float> levels;
    for (int output = 0; output < 4; ++output) {
        const int submixer = synth->getSubmixer(output);
        ASSERT_EQ(submixer, output) << "one place after the other";
        levels.push_back(VE_getSubmixerFloatVu(submixer));
    }
    // The meters read after the pan: a pair's sides are weighed differently, the same side
    // of both pairs alike. Output n holds (n + 1) / 16.
    EXPECT_NEAR(levels[1], 2 / 16.0f, 1e-4f);
    EXPECT_NEAR(levels[3], 4 / 16.0f, 1e-4f);
    EXPECT_GT(levels[0], 0.0f);
    EXPECT_NEAR(levels[2] / levels[0], 3.0f, 1e-3f);
}

TEST_F(InstrumentSlots, SoloingOneChannelSolosEveryChannelOfTheInstrumentAndTheTracksThatPlayItOnce) {
    PStudio studio;
    ZspSynth* synth = install(0, "TwoPairs");
    ASSERT_NE(synth, nullptr);
    ANEffect* effect = (*session.manager)->getInstrumentEffect(0);
    effect->setActive(true);
    ZSPSynthInput* input = session.device->findInput(effect);
    ASSERT_NE(input, nullptr);
    TrackOutput track;
    ASSERT_TRUE(input->connect(&track));
    ZSPChannel* left = synth->getOutputChannel(0);
    ZSPChannel* right = synth->getOutputChannel(2);
    for (ZSPChannel* channel : { left, right }) studio.addSoloMember(channel->getSoloState());

    slots.soloInstrumentOf(left, true);
    EXPECT_EQ(track.received, std::vector<std::string> { "SoloOn" }) << "the track that plays it";
    FMessage soloOn(ZSPSynthInput::soloOnMessage);
    EXPECT_EQ(input->handleMessage(&soloOn), 1);
    EXPECT_TRUE(left->getSoloState()->isSoloed());
    EXPECT_TRUE(right->getSoloState()->isSoloed());
    EXPECT_EQ(track.received.size(), 1u) << "no solo came back round";
    FMessage other("Other");
    EXPECT_EQ(input->handleMessage(&other), 0);

    slots.soloInstrumentOf(right, false);
    EXPECT_EQ(track.received, (std::vector<std::string> { "SoloOn", "SoloOff" }));

    // The user's click on a channel's Solo reaches the track the same way.
    track.received.clear();
    UValue* rightSolo = right->getParameter(ZSPChannel::soloId);
    rightSolo->setValue(1);
    right->userChanged(rightSolo, 0);
    EXPECT_EQ(track.received, std::vector<std::string> { "SoloOn" });
    for (ZSPChannel* channel : { left, right }) studio.removeSoloMember(channel->getSoloState());
    input->disconnectAll();
}

TEST_F(InstrumentSlots, TheInstrumentsChannelSettingsComeBackWithTheMixersState) {
    ZspSynth* synth = install(2, "TwoPairs");
    ASSERT_NE(synth, nullptr);
    synth->getOutputChannel(2)->getParameter(ZSPChannel::volumeId)->setValue(1234);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(mixer->writeTo(&archive));
    }
    ASSERT_EQ(mixer->installEffect(instrumentKind, -1, 2, -1), 1);
    ASSERT_EQ(slots.getOperator(2), nullptr);
    stream->rewind();
    {
        FStreamArchive archive(stream.get(), false);
        ASSERT_TRUE(mixer->readFrom(&archive));
    }
    ZspSynth* back = slots.getOperator(2);
    ASSERT_NE(back, nullptr) << "the instrument came back into its slot";
    ASSERT_NE(back->getOutputChannel(2), nullptr);
    EXPECT_EQ(back->getOutputChannel(2)->getParameter(ZSPChannel::volumeId)->getValue(), 1234);
    EXPECT_EQ(channelsOf(*back), (std::map<int, std::string> { { 0, "Out 1" }, { 2, "Out 3" } }));
}

TEST_F(InstrumentSlots, ARecordOfAnOutputTheInstrumentNoLongerHasReachesNoEngineChannel) {
    ZspSynth* synth = install(0, "TwoPairs");
    ASSERT_NE(synth, nullptr);
    ZspSynth* sine = install(1, "Sine");
    ASSERT_NE(sine, nullptr);
    ASSERT_EQ(sine->getUsedOutputs(), 2);
    // A block as a four-output instrument wrote it: its output 0 record, stored as output 5.
    FSharedHolder<FMemoryStream> written(new FMemoryStream);
    ASSERT_TRUE(synth->writeTo(*written));
    FSharedHolder<FMemoryStream> moved(new FMemoryStream);
    written->rewind();
    std::int32_t count = 0;
    std::int32_t output = 0;
    ASSERT_TRUE(written->readInt32(count) && written->readInt32(output));
    ASSERT_TRUE(moved->writeInt32(1) && moved->writeInt32(5));
    std::int32_t length = 0;
    ASSERT_TRUE(written->readInt32(length) && moved->writeInt32(length));
    ASSERT_TRUE(written->copyTo(moved.get(), length));
    moved->rewind();

    const float sineVolume = sine->getOutputChannel(0)->getParameter(ZSPChannel::volumeId)->getValue();
    VeCallLog log;
    EXPECT_TRUE(sine->readFrom(*moved));
    for (const VeCallLog::Call& call : log.calls())
        if (call.name.find("Submixer") != std::string::npos || call.name.find("SubMixer") != std::string::npos) {
            EXPECT_GE(call.integer(0), AEngineLayout::submixerChannels) << call.name << " reached a submixer";
        }
    EXPECT_EQ(sine->getOutputChannel(0)->getParameter(ZSPChannel::volumeId)->getValue(), sineVolume);

    struct Damaged {
        const char* what;
        std::vector<std::int32_t> words;
    };
    const std::vector<Damaged> damaged {
        { "129 records", { 129 } },
        { "output 128", { 1, 128, 0 } },
        { "a length past the end", { 1, 0, 1000 } },
        { "a negative length", { 1, 0, -4 } },
    };
    for (const Damaged& d : damaged) {
        FSharedHolder<FMemoryStream> block(new FMemoryStream);
        for (std::int32_t word : d.words) block->writeInt32(word);
        block->rewind();
        EXPECT_FALSE(sine->readFrom(*block)) << d.what;
    }
}

}  // namespace zsp::test
