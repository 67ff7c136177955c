// The studio audio device on the step-mode Null driver: opening with the stored settings and
// the alerts of failures, the channel numbering after the mixer's channels and its rebuild on
// the idle tick, the options and rates given to the engine, the preferences, and the
// transport events as engine calls.

#include "TimeInSeconds.h"

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmString.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioChannel.h"
#include "devices/PAutomation.h"
#include "devices/PInput.h"
#include "devices/PRecordImageBuilder.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/RenderBeside.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPOutput.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/tests/TablePorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A sample as a record file stores it: 16 and 24 bits signed, 32 bits float, little-endian
// unless the file says its samples are byte-swapped (AIFF).
double firstSample(std::string bytes, int bits, bool bigEndian) {
    if (bigEndian) std::reverse(bytes.begin(), bytes.begin() + (bits == 16 ? 2 : bits == 24 ? 3 : 4));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bits == 32) {
        float value = 0;
        std::memcpy(&value, b, 4);
        return value;
    }
    if (bits == 16) return static_cast<std::int16_t>(b[0] | b[1] << 8) / 32768.0;
    const std::int32_t word =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0] << 8 | b[1] << 16 | b[2] << 24));
    return (word >> 8) / 8388608.0;
}

// A ramp on the first input whose every value is exact in 16 bits.
float ramp(int port, std::int64_t frame) {
    return port == 0 ? static_cast<float>((frame % 4096) - 2048) / 2048.0f : 0.0f;
}

class ListeningDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

struct Deck : ::testing::Test {
    Deck() {
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.outputLatency = 512;
        zsp::NullDriver::configure(null);
        store(ZSPDeck::driverKey, "Null");
        ZSPMixerDevice::startUp();
    }
    ~Deck() override {
        deck->deactivate();
        deck->release();
        ZSPMixerDevice::shutDown();
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
        // The scrub response lives in the one engine of the process, not in the deck.
        VE_setScrubResponse(engineScrubResponse);
    }
    void store(const char* key, const char* text) {
        studio.writeObjectSetting(ZSPDeck::deviceName, key, new CmString(text));
    }
    void store(const char* key, int value) { studio.writeIntSetting(ZSPDeck::deviceName, key, value); }
    ZSPMixerDevice& mixer() { return *ZSPMixerDevice::global(); }
    ZSPChannel* addChannel(int position, bool stereo) { return mixer().createChannel(position, false, stereo); }

    const double engineScrubResponse { VE_getScrubResponse() };
    PStudio studio;
    TGTransport transport;
    ListeningDeck* deck { new ListeningDeck };
};

}  // namespace

TEST_F(Deck, OpensOnTheStoredDriverAndNumbersTheMixersChannels) {
    ZSPChannel* mono = addChannel(0, false);
    ZSPChannel* stereo = addChannel(1, true);
    ASSERT_EQ(ZSPDeck::global(), deck);
    ASSERT_TRUE(deck->activate());
    EXPECT_TRUE(deck->alerts.empty());
    EXPECT_EQ(deck->getEngine().currentDriverName(), "Null");
    EXPECT_EQ(VE_getNumChannels(), 6);
    EXPECT_EQ(deck->getPortCount(), 6);
    EXPECT_EQ(deck->channelOnNumber(0), mono);
    EXPECT_EQ(deck->channelOnNumber(1), nullptr) << "the odd number before a stereo pair stays empty";
    EXPECT_EQ(deck->channelOnNumber(2), stereo);
    EXPECT_EQ(stereo->getChannelNumber(), 2);
    EXPECT_EQ(deck->getLayout().getPreviewChannel(), 4);
    EXPECT_TRUE(deck->audioChannel(2)->isStereo());
    EXPECT_FALSE(deck->audioChannel(0)->isStereo());
    EXPECT_EQ(deck->getMaxChannels(ZSPChannelLayout::kindAudio), 502 - 6);
}

TEST_F(Deck, WithoutChannelsTheEngineStillHasThePreviewPair) {
    ASSERT_TRUE(deck->activate());
    EXPECT_EQ(VE_getNumChannels(), 2);
    EXPECT_EQ(deck->getPortCount(), 2);
    EXPECT_EQ(deck->getLayout().getPreviewChannel(), 0);
}

TEST_F(Deck, FailuresToOpenAreShownToTheUser) {
    const struct {
        bool refuse;
        const char* driver;
        bool opens;
        const char* alert;
    } cases[] {
        { true, "Null", false, "The Audio Engine could not be started" },
        { false, "Nowhere", true, "Audio Engine Error: Could not activate QORN Driver Nowhere." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.refuseOpen = c.refuse;
        zsp::NullDriver::configure(null);
        store(ZSPDeck::driverKey, c.driver);
        deck->alerts.clear();
        EXPECT_EQ(deck->activate(), c.opens);
        EXPECT_EQ(deck->isEngineOpen(), c.opens);
        EXPECT_EQ(deck->alerts, std::vector<std::string> { c.alert });
        deck->deactivate();
    }
}

TEST_F(Deck, ASwitchToADriverThatFailsKeepsTheEngineAndReleasesTheTransport) {
    addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    EXPECT_FALSE(deck->switchDriver("Nowhere"));
    EXPECT_EQ(deck->alerts, std::vector<std::string> { "Unknown audio driver \"Nowhere\"" }) << "the engine's reason";
    EXPECT_TRUE(deck->isEngineOpen());
    std::thread other([this] {
        transport.lock();
        transport.unlock();
    });
    other.join();
    deck->alerts.clear();
    EXPECT_TRUE(deck->switchDriver("Null"));
    EXPECT_TRUE(deck->alerts.empty());
    EXPECT_EQ(deck->getEngine().currentDriverName(), "Null");
    EXPECT_NE(deck->channelOnNumber(0), nullptr) << "the layout is rebuilt on the new driver";
}

// The output bus table of a host that routed channel 0 to the third port pair.
struct RoutingHost : ZSPHostLink {
    RoutingHost() { install(this); }
    ~RoutingHost() override { install(nullptr); }
    RoutingHost(const RoutingHost&) = delete;
    RoutingHost& operator=(const RoutingHost&) = delete;
    int channelOutputChoice(int channel) const override { return channel == 0 ? 4 : -1; }
};

TEST_F(Deck, TheMixersMasterGoesToTheEngineWhenItOpensAndOnANewDriver) {
    constexpr std::int32_t secondEffectInput = ZSPMixerDevice::sendEffectInputLevelFirstTag + 1;
    RoutingHost host;
    ZSPChannel* channel = addChannel(0, false);
    mixer().getParameter(secondEffectInput)->setValue(777);
    mixer().getParameter(ZSPMixerDevice::masterFlagTag)->setValue(1);
    auto masterCalls = [](const zsp::VeCallLog& log) {
        std::vector<std::vector<std::int64_t>> calls;
        for (const auto& call : log.calls())
            if (call.name == "VE_setParam" && call.integer(0) == ZSPMixerDevice::masterChannel)
                calls.push_back({ call.integer(1), call.integer(2), call.integer(4) });
        return calls;
    };
    const std::vector<std::vector<std::int64_t>> expected {
        { 14, 0, 0 }, { 14, 777, 1 }, { 14, 0, 2 }, { 14, 0, 3 }, { 14, 0, 4 },
        { 14, 0, 5 }, { 14, 0, 6 },   { 14, 0, 7 }, { 16, 1, 0 },
    };
    {
        zsp::VeCallLog log;
        ASSERT_TRUE(deck->activate());
        EXPECT_EQ(masterCalls(log), expected) << "the effect input levels, then the master flag";
    }
    EXPECT_EQ(channel->getParameter(ZSPChannel::outputId)->getValue(), 2) << "the output taken from the table";
    channel->getParameter(ZSPChannel::outputId)->setValue(0);
    {
        zsp::VeCallLog log;
        ASSERT_TRUE(deck->switchDriver("Null"));
        EXPECT_EQ(masterCalls(log), expected) << "a new driver gets the master again";
    }
    EXPECT_EQ(channel->getParameter(ZSPChannel::outputId)->getValue(), 2);
}

TEST_F(Deck, InsertedAndRemovedChannelsAreNumberedOnTheIdleTick) {
    ASSERT_TRUE(deck->activate());
    ZSPChannel* added = deck->insertChannel(ZSPChannelLayout::kindAudio, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(deck->isReconfigurePending());
    EXPECT_EQ(deck->channelOnNumber(0), nullptr);
    deck->idleTick();
    EXPECT_FALSE(deck->isReconfigurePending());
    EXPECT_EQ(deck->channelOnNumber(0), added);
    EXPECT_EQ(VE_getNumChannels(), 4);

    ZSPChannel* group = deck->insertChannel(ZSPChannelLayout::kindSubmixer, 1);
    ASSERT_NE(group, nullptr);
    deck->idleTick();
    EXPECT_EQ(deck->channelOnNumber(502), group);

    EXPECT_TRUE(deck->removeChannel(added));
    EXPECT_EQ(deck->channelOnNumber(0), nullptr) << "gone from the table at once";
    deck->idleTick();
    EXPECT_EQ(mixer().getNumChannels(), 1);
    EXPECT_EQ(VE_getNumChannels(), 2);
}

// A track's link number is the kind of channel it owns: a group channel track (4) gets a
// submixer channel numbered after the audio channels, an audio track (1) an audio channel;
// each goes with the track.
TEST_F(Deck, ATrackOwnsAChannelOfTheKindItsLinkNames) {
    ASSERT_TRUE(deck->activate());
    auto* group = dynamic_cast<ZSPChannel*>(deck->createTrackChannel(ZSPChannelLayout::kindSubmixer, 0));
    auto* audio = dynamic_cast<ZSPChannel*>(deck->createTrackChannel(ZSPChannelLayout::kindAudio, 1));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(group->getKind() & ZSPChannel::submixerKind, ZSPChannel::submixerKind);
    EXPECT_EQ(audio->getKind() & ZSPChannel::submixerKind, 0);
    EXPECT_NE(std::string(group->getNameText().getChars()).find("Group Channel"), std::string::npos);
    deck->idleTick();
    EXPECT_EQ(deck->channelOnNumber(ZSPChannelLayout::firstSubmixer), group);
    EXPECT_EQ(deck->channelOnNumber(0), audio);

    EXPECT_TRUE(deck->releaseTrackChannel(group));
    deck->idleTick();
    EXPECT_EQ(deck->channelOnNumber(ZSPChannelLayout::firstSubmixer), nullptr);
    EXPECT_EQ(mixer().getNumChannels(), 1);
}

// A take is named after its channel: a rename, from the track or in the mixer's name field,
// names the next take at once, before the channels are numbered again.
TEST_F(Deck, ARenamedChannelRecordsUnderItsNewName) {
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_EQ(deck->channelOnNumber(0), channel);
    channel->setName("Vocals");
    EXPECT_STREQ(deck->getRecordName(0).getChars(), "Vocals");
    static_cast<UStringValue*>(channel->getParameter(ZSPChannel::nameId))->setTextByUser("Lead");
    EXPECT_STREQ(deck->getRecordName(0).getChars(), "Lead");
}

// Numbers 0 and 1 taken, the second channel switched to stereo would pair with the first:
// it moves to the next even pair, and a mute of the first stays the first's.
TEST_F(Deck, AChannelSwitchedToStereoMovesToAnEvenPairOnTheIdleTick) {
    ZSPChannel* mono = addChannel(0, false);
    ZSPChannel* second = addChannel(1, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_EQ(deck->channelOnNumber(1), second);
    second->getParameter(ZSPChannel::stereoId)->userSetValue(1);
    EXPECT_TRUE(second->isStereo());
    deck->idleTick();
    EXPECT_EQ(mono->getChannelNumber(), 0);
    EXPECT_EQ(second->getChannelNumber(), 2);
    EXPECT_EQ(deck->channelOnNumber(1), nullptr);
    EXPECT_EQ(deck->channelOnNumber(2), second);
    EXPECT_FALSE(deck->audioChannel(0)->isStereo());
    EXPECT_TRUE(deck->audioChannel(2)->isStereo());
    ASSERT_TRUE(studio.setMute(mono->getSoloState(), true));
    EXPECT_TRUE(ZSPGainTable::instance().isMuted(0));
    for (const int side : { second->getChannelNumber(), second->getChannelNumber() + 1 })
        EXPECT_FALSE(ZSPGainTable::instance().isMuted(side)) << "number " << side;
    studio.setMute(mono->getSoloState(), false);
}

TEST_F(Deck, OptionsReachTheEngine) {
    store(ZSPDeck::clockSourceKey, "A clock the driver no longer has");
    store(ZSPDeck::preloadKey, 2);
    store(ZSPDeck::lowerLatencyKey, 0);
    store(ZSPDeck::directMonitorKey, 0);
    store(ZSPDeck::unbufferedReadKey, 0);
    zsp::VeCallLog log;
    ASSERT_TRUE(deck->activate());
    const double rate = deck->getSampleRate();
    ASSERT_FALSE(log.callsTo("VE_setClockSource").empty());
    EXPECT_EQ(log.callsTo("VE_setClockSource").back().integer(0), 0);
    ASSERT_FALSE(log.callsTo("VE_setPreload").empty());
    EXPECT_EQ(log.callsTo("VE_setPreload").back().integer(0), static_cast<std::int64_t>(4 * rate));
    EXPECT_EQ(log.callsTo("VE_forceAudioThread").back().integer(0), 1);
    EXPECT_EQ(log.callsTo("VE_setQORNMonitor").back().integer(0), 0);
    EXPECT_EQ(log.callsTo("VE_setFileCacheOptions").back().integer(0), 1) << "buffered reads";
    EXPECT_EQ(log.callsTo("VE_setFileCacheOptions").back().integer(1), 1) << "buffered writes";
}

TEST_F(Deck, TheDevicesRateWinsOverTheEngines) {
    ASSERT_TRUE(deck->activate());
    ASSERT_EQ(deck->getSampleRate(), 44100.0);
    VE_setSampleRate(48000);
    deck->applyOptions();
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 1);
    EXPECT_EQ(rate, 44100);
    EXPECT_TRUE(deck->setEngineSampleRate(48000));
    EXPECT_EQ(deck->getSampleRate(), 48000.0);
    EXPECT_EQ(transport.getSampleRate(), 48000.0f);
    EXPECT_GE(deck->getSampleRateCount(), 1);
    EXPECT_EQ(deck->getSampleRateAt(999), 44100);
}

TEST_F(Deck, PreferencesApplyAndReadBack) {
    const struct {
        const char* key;
        int applied;
        int read;
    } cases[] {
        { ZSPDeck::panLawKey, ZSPGainTable::panMinus6, ZSPGainTable::panMinus6 },
        { ZSPDeck::scrubResponseKey, 20, 20 },
        { ZSPDeck::scrubResponseKey, 70, 40 },
        { ZSPDeck::autoMonitoringKey, 2, 2 },
        { ZSPDeck::autoMonitoringKey, 9, 3 },
        { ZSPDeck::delayCompensationKey, 0, 0 },
        { ZSPDeck::recordImagesKey, 0, 0 },
        { ZSPDeck::recordFileTypeKey, PAudioDevice::aiffFile, PAudioDevice::aiffFile },
        { ZSPDeck::peakHoldKey, 1000, 1000 },
        { ZSPDeck::peakHoldKey, 100, 500 },
        { ZSPDeck::peakHoldKey, 99999, 30000 },
    };
    ASSERT_TRUE(deck->activate());
    for (const auto& c : cases) {
        deck->applyPreference(c.key, c.applied);
        EXPECT_EQ(deck->preferenceValue(c.key), c.read) << c.key << " " << c.applied;
    }
    EXPECT_EQ(ZSPGainTable::instance().getPanMode(), ZSPGainTable::panMinus6);
    EXPECT_EQ(deck->getRecordFileType(), PAudioDevice::aiffFile);
    EXPECT_EQ(VE_getInsertsLatencyCompensation(), 0);
}

// The preference page's value reaches the deck, is stored under the key the
// deck's setting always had, and comes back from the store at the next start.
TEST_F(Deck, PreferencesApplyToTheDeckAndKeepTheirKeys) {
    struct Case {
        std::vector<const char*> path;
        const char* key;
        int edited;
    };
    // Each edited value differs from the one the deck and the engine start with (the engine's
    // scrub response starts at 20).
    const Case cases[] = {
        { { "Audio", "Record Files Type" }, ZSPDeck::recordFileTypeKey, PAudioDevice::aiffFile },
        { { "ZSP", "Stereo Pan Law" }, ZSPDeck::panLawKey, ZSPGainTable::panMinus6 },
        { { "ZSP", "Insert Plug-in Delay Compensation" }, ZSPDeck::delayCompensationKey, 0 },
        { { "ZSP", "Scrub Response (Speed)" }, ZSPDeck::scrubResponseKey, 25 },
        { { "ZSP", "Auto Monitoring" }, ZSPDeck::autoMonitoringKey, ZSPDeck::whileRunning },
        { { "User Interface", "Event Display", "Create Images During Record" }, ZSPDeck::recordImagesKey, 0 },
        { { "ZSP", "VU-Meter Peak's Hold Time" }, ZSPDeck::peakHoldKey, 1500 },
    };
    ASSERT_TRUE(deck->activate());
    auto* manager = new GPreferenceManager;
    EXPECT_TRUE(ZSPDeck::registerPreferences(manager));
    FDefaultPool* pool = FDefaultPool::getGlobal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<const char*> path = c.path;
        path.push_back(nullptr);
        CmObject* found = manager->getPreference(path.data());
        ASSERT_TRUE(found && found->isKindOf("GPreferenceValue")) << "no preference on its page";
        auto* preference = static_cast<GPreferenceValue*>(found);
        ASSERT_NE(deck->preferenceValue(c.key), c.edited);
        // What Apply does with the page's value.
        preference->getLiveValue()->userSetValue(c.edited);
        EXPECT_EQ(deck->preferenceValue(c.key), c.edited);
        manager->saveAll();
        std::int32_t stored = -1;
        pool->readInt(ZSPDeck::preferencesSection, c.key, stored);
        EXPECT_EQ(stored, c.edited);
    }
    // The next start: the deck at its old settings, the store read back into it.
    for (const Case& c : cases) {
        const int other = c.key == std::string(ZSPDeck::scrubResponseKey) ? 30
                          : c.key == std::string(ZSPDeck::peakHoldKey)    ? 5000
                                                                          : 1;
        deck->applyPreference(c.key, other);
    }
    manager->loadAll();
    for (const Case& c : cases) EXPECT_EQ(deck->preferenceValue(c.key), c.edited) << c.key;
    manager->release();
}

namespace {

// Counts the notifications of the values it hears.
class HeardChanges : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == UValue::valueChanged) ++count;
    }
    int count { 0 };
};

}  // namespace

// The pan law's Apply reaches the gain table and the program object, and each
// channel's pan tells its views again, whose level texts follow the law.
TEST_F(Deck, ApplyingThePanLawTellsTheProgramAndEveryChannelsPanViews) {
    TestApplication program(nullptr);
    ASSERT_EQ(UApplication::get(), &program);
    ZSPChannel* mono = addChannel(0, false);
    ZSPChannel* stereo = addChannel(1, true);
    ASSERT_TRUE(deck->activate());
    FDependencies* table = FDependencies::getGlobal();
    table->flushDeferred(nullptr);
    HeardChanges heard[2];
    table->addDependent(mono->getParameter(ZSPChannel::panId), &heard[0]);
    table->addDependent(stereo->getParameter(ZSPChannel::panId), &heard[1]);
    auto* manager = new GPreferenceManager;
    ASSERT_TRUE(ZSPDeck::registerPreferences(manager));
    const char* path[] { "ZSP", "Stereo Pan Law", nullptr };
    auto* preference = dynamic_cast<GPreferenceValue*>(manager->getPreference(path));
    ASSERT_NE(preference, nullptr);
    preference->getLiveValue()->userSetValue(ZSPGainTable::panZero);
    table->flushDeferred(nullptr);
    EXPECT_EQ(ZSPGainTable::instance().getPanMode(), ZSPGainTable::panZero);
    EXPECT_EQ(program.getPanMode(), ZSPGainTable::panZero);
    EXPECT_GE(heard[0].count, 1);
    EXPECT_GE(heard[1].count, 1);
    table->removeDependent(nullptr, &heard[0]);
    table->removeDependent(nullptr, &heard[1]);
    manager->release();
}

namespace {

// An automation that keeps the times the channel records its changes at.
class RecordTimes : public PAutomation {
public:
    void recordValue(double time, std::int32_t, float, bool) override { times.push_back(time); }
    std::vector<double> times;
};

}  // namespace

// While the engine plays, a change the user makes takes effect in the engine's next block:
// the channel records it at the engine's position, the clock the parameter feeder plays
// automation by, not at the transport's position, which moves on its own timer's ticks.
TEST_F(Deck, AChangeWhileTheEnginePlaysIsRecordedAtTheEnginesPosition) {
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(48000));
    FSharedHolder<RecordTimes> automation(new RecordTimes);
    channel->setAutomation(automation.get());
    deck->locate(seconds(2.0));
    ASSERT_TRUE(deck->start());
    zsp::NullDriver::current()->renderBlocks(10, false);
    ASSERT_GT(deck->transportSeconds(), 2.0);
    ASSERT_NE(transport.getPositionSeconds(), deck->transportSeconds());
    channel->getParameter(ZSPChannel::volumeId)->userSetValue(12000);
    ASSERT_EQ(automation->times.size(), 1u);
    EXPECT_DOUBLE_EQ(automation->times[0], deck->transportSeconds());
    deck->stop();
    channel->setAutomation(nullptr);
}

TEST_F(Deck, TransportEventsBecomeEngineCalls) {
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setEngineSampleRate(48000));
    zsp::VeCallLog log;
    transport.getRefClock()->setSpeed(1.3);
    transport.setAutoStop(3.0, false);
    deck->locate(seconds(2.0));
    ASSERT_EQ(log.callsTo("VE_posit").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_posit")[0].integer(0), 96000);
    EXPECT_EQ(log.callsTo("VE_locateParamFeeder")[0].integer(0), 96000);
    EXPECT_EQ(deck->getSegmentFeeder().fedPosition(0), 96000);
    EXPECT_EQ(deck->getSegmentFeeder().getFeedLimit(), 144000);
    EXPECT_DOUBLE_EQ(transport.getRefClock()->getSpeed(), 1.0) << "a clock far off speed starts again at 1";
    transport.getRefClock()->setSpeed(1.1);
    deck->locate(seconds(2.5));
    EXPECT_DOUBLE_EQ(transport.getRefClock()->getSpeed(), 1.1);
    EXPECT_DOUBLE_EQ(deck->transportSeconds(), 2.5);

    deck->setPlayMode(ZSPDeck::scrubPlay);
    log.clear();
    deck->locate(seconds(1.0));
    EXPECT_EQ(log.callsTo("VE_scrubFeedSetTime").size(), 1u);
    EXPECT_TRUE(log.callsTo("VE_posit").empty()) << "scrubbing only moves the scrub time";
    deck->setPlayMode(ZSPDeck::normalPlay);
    EXPECT_EQ(log.callsTo("VE_scrubFeedEnd").size(), 1u);

    deck->setPlayMode(ZSPDeck::engineStill);
    log.clear();
    deck->locate(seconds(1.0));
    deck->start();
    EXPECT_TRUE(log.callsTo("VE_posit").empty());
    EXPECT_TRUE(log.callsTo("VE_startNow").empty() && log.callsTo("VE_startAt").empty());
    deck->setPlayMode(ZSPDeck::normalPlay);
    deck->start();
    EXPECT_TRUE(deck->isRunning());
    deck->stop();
    EXPECT_FALSE(deck->isRunning());
    EXPECT_EQ(log.callsTo("VE_stop").size(), 1u);
    EXPECT_NEAR(deck->getStartDelay(), 512.0 / 48000.0, 1e-12);
}

TEST_F(Deck, AsTheTransportsClockItFollowsTheEngineFromASecondAfterTheLocate) {
    ASSERT_TRUE(deck->activate());
    FMessage activateClock(ZSPDeck::clockActivateMessage);
    EXPECT_EQ(deck->handleMessage(&activateClock), 1);
    EXPECT_TRUE(deck->isClockActive());
    transport.getRefClock()->setSpeed(1.1);
    deck->locate(seconds(1000.0));
    deck->followEngineClock();
    EXPECT_DOUBLE_EQ(transport.getRefClock()->getSpeed(), 1.1) << "the engine has not played a second past the locate";
    FMessage deactivateClock(ZSPDeck::clockDeactivateMessage);
    EXPECT_EQ(deck->handleMessage(&deactivateClock), 1);
    EXPECT_FALSE(deck->isClockActive());
    EXPECT_DOUBLE_EQ(transport.getRefClock()->getSpeed(), 1.0);
}

TEST(ZSPDeckStartUp, TheHookMakesTheGlobalDeckInTheStudio) {
    // A first start's store: other tests of this program store the deck's preferences.
    FDefaultPool::getGlobal()->clear();
    PStudio studio;
    ASSERT_EQ(ZSPDeck::global(), nullptr);
    ASSERT_TRUE(ZSPDeck::startUp());
    ZSPDeck* deck = ZSPDeck::global();
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(studio.findDeviceByName("ZSP Multitrack"), deck);
    EXPECT_EQ(studio.findDeviceByClass("PAudioDevice"), deck);
    EXPECT_EQ(deck->getNumChannels(), 502);
    std::int32_t stored = -1;
    EXPECT_TRUE(FDefaultPool::getGlobal()->readInt("ZSPDeck", "Record Files Type", stored));
    EXPECT_EQ(stored, PAudioDevice::broadcastWaveFile);
    EXPECT_TRUE(ZSPDeck::shutDown());
    EXPECT_EQ(ZSPDeck::global(), nullptr);
}

struct DeckRecording : Deck {
    DeckRecording() {
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.blockSize = 64;
        null.input = ramp;
        zsp::NullDriver::configure(null);
        ZSPRecordState::instance().setPorts(&ports);
        ZSPMonitorState::instance().setPorts(&ports);
        WaveFileHandler::registerWaveFileHandler();
        AIFFFileHandler::registerAiffFileHandler();
        deck->setFileSystem(&files);
    }
    ~DeckRecording() override {
        for (int number = 0; number < 4; ++number) deck->setRecordEnable(number, false);
        // The record files go before the file system they live in.
        deck->deactivate();
        ZSPRecordState::instance().setPorts(nullptr);
        ZSPMonitorState::instance().setPorts(nullptr);
    }
    void render(int blocks) { zsp::NullDriver::current()->renderBlocks(blocks, false); }

    TablePorts ports;
    FNFileSystem files;
    testsupport::TemporaryFolder folder;
};

TEST_F(DeckRecording, AnArmedChannelRecordsItsInputBetweenThePunches) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false)->setName("Vox");
    ASSERT_TRUE(deck->activate());
    ASSERT_NE(dynamic_cast<ZSPOutput*>(deck->getOutput(0)), nullptr);
    EXPECT_STREQ(deck->getOutput(0)->getNameText().getChars(), "Channel 1");
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    EXPECT_TRUE(deck->isRecordEnabled(0));
    EXPECT_TRUE(deck->alerts.empty());
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    ASSERT_FALSE(take.empty());

    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    EXPECT_TRUE(deck->isRecording());
    render(32);
    deck->punchOut(1.0);
    render(2);
    EXPECT_FALSE(deck->isRecording());
    EXPECT_TRUE(deck->hasRecordedSinceStart());
    EXPECT_TRUE(deck->isRecordEnabled(0)) << "still armed, with a fresh file";
    const std::string next = deck->audioChannel(0)->getRecordPath().getChars();
    EXPECT_NE(next, take);

    FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    ASSERT_TRUE(file->isValid()) << "the take is a Wave file";
    EXPECT_EQ(file->getBitsPerSample(), 16);
    EXPECT_EQ(file->getSampleRate(), static_cast<float>(deck->getSampleRate()));
    ASSERT_GE(file->getLength(), 64 * 30);
    std::vector<std::int16_t> frames(static_cast<std::size_t>(file->getLength()));
    ASSERT_TRUE(file->open(AudioStream::openRead));
    file->seek(0);
    ASSERT_EQ(file->readFrames(file->getLength(), frames.data()), file->getLength());
    file->close();
    const std::int64_t first = VE_getTrackRecordTriggerSamples(0);
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i] / 32768.0f, ramp(0, first + static_cast<std::int64_t>(i))) << "frame " << i;
}

// Channels are named after their tracks as they come; only arming one for a take puts a
// file in the record folder.
TEST_F(DeckRecording, ChannelsThatNeverRecordLeaveNothingInTheRecordFolder) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false)->setName("Vox");
    addChannel(1, false)->setName("Gtr");
    ASSERT_TRUE(deck->activate());
    ZSPChannel* added = deck->insertChannel(ZSPChannelLayout::kindAudio, 2);
    ASSERT_NE(added, nullptr);
    added->setName("Keys");
    deck->idleTick();
    EXPECT_EQ(testsupport::namesIn(folder.getPath()), std::vector<std::string> {});

    ASSERT_TRUE(deck->setRecordEnable(0, true));
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    render(8);
    deck->punchOut(0.1);
    render(2);
    deck->setRecordEnable(0, false);
    const std::vector<std::string> names = testsupport::namesIn(folder.getPath());
    EXPECT_NE(std::find(names.begin(), names.end(), take.substr(take.rfind('/') + 1)), names.end());
    for (const std::string& name : names) EXPECT_EQ(name.rfind("Vox_", 0), 0u) << name;
    EXPECT_GT(std::filesystem::file_size(take), 64u) << "the take holds samples";
}

// An armed channel named anew before the take: the take is written under the new name, and
// the empty file made for the old one leaves the folder.
TEST_F(DeckRecording, AnArmedChannelNamedAnewRecordsItsNextTakeUnderTheNewName) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false)->setName("Vox");
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    const std::string old = deck->audioChannel(0)->getRecordPath().getChars();
    deck->setRecordName(0, "Lead");
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    const std::string name = take.substr(take.rfind('/') + 1);
    EXPECT_EQ(name.rfind("Lead_00.", 0), 0u) << name;
    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    render(16);
    deck->punchOut(0.5);
    render(2);
    deck->setRecordEnable(0, false);
    EXPECT_FALSE(std::filesystem::exists(old)) << "the old name's empty file";
    ASSERT_TRUE(std::filesystem::exists(take));
    EXPECT_GT(std::filesystem::file_size(take), 64u * 8) << "the take holds the samples";
    FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    ASSERT_TRUE(file->isValid());
    EXPECT_GE(file->getLength(), 64 * 14);
}

// The record folder goes away during a take and cannot be made again: the punch out on the transport's thread keeps
// the take, cannot make the next file, and leaves the alert to the next idle tick.
TEST_F(DeckRecording, ANextTakeThatCannotBeMadeAtPunchOutIsAlertedOnTheIdleTick) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false)->setName("Vox");
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    render(8);
    // A plain file where the folder was: the folder cannot be made again either.
    const std::string moved = folder.getPath() + "-moved";
    std::filesystem::rename(folder.getPath(), moved);
    std::FILE* blocker = std::fopen(folder.getPath().c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    testsupport::renderBeside([&] { deck->punchOut(0.1); });
    render(2);
    EXPECT_TRUE(deck->alerts.empty()) << "no alert off the program's own thread";
    EXPECT_FALSE(deck->isRecording());
    deck->idleTick();
    EXPECT_EQ(deck->alerts, std::vector<std::string> { PAudioChannel::createFailedText });
    deck->idleTick();
    EXPECT_EQ(deck->alerts.size(), 1u) << "once";
    const std::string kept = moved + take.substr(take.rfind('/'));
    EXPECT_GT(std::filesystem::file_size(kept), 64u) << "the take so far is kept";
    std::filesystem::remove(folder.getPath());
    std::filesystem::rename(moved, folder.getPath());
}

// The transport's clock runs ahead of the engine's blocks, as on a loaded machine: the punches
// reach the engine before their samples do, and the take holds the input from the punch in to
// the punch out to the sample. The punch out waits for the blocks that reach it.
TEST_F(DeckRecording, PunchesAheadOfALaggingEngineCutTheTakeAtTheirSamples) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    const double rate = deck->getSampleRate();
    constexpr double punchIn = 0.01;
    constexpr double punchOut = 0.5;

    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(punchIn);
    render(4);
    const int blocks = testsupport::renderBeside([&] { deck->punchOut(punchOut); });
    const auto engineAt = static_cast<std::int64_t>(zsp::NullDriver::current()->framesRendered());
    EXPECT_GE(engineAt, static_cast<std::int64_t>(punchOut * rate)) << "the punch out waited for its sample";
    EXPECT_GT(blocks, 0);
    EXPECT_FALSE(deck->isRecording());
    const std::string next = deck->audioChannel(0)->getRecordPath().getChars();
    ASSERT_NE(next, take);
    const auto nextSize = std::filesystem::file_size(next);
    render(4);
    EXPECT_EQ(std::filesystem::file_size(next), nextSize) << "nothing is recorded past the punch out";
    VE_stop();

    const std::int64_t trigger = VE_getTrackRecordTriggerSamples(0);
    EXPECT_EQ(trigger, static_cast<std::int64_t>(punchIn * rate));
    FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    ASSERT_TRUE(file->isValid());
    ASSERT_EQ(file->getLength(), static_cast<std::int64_t>((punchOut - punchIn) * rate));
    std::vector<std::int16_t> frames(static_cast<std::size_t>(file->getLength()));
    ASSERT_TRUE(file->open(AudioStream::openRead));
    file->seek(0);
    ASSERT_EQ(file->readFrames(file->getLength(), frames.data()), file->getLength());
    file->close();
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i] / 32768.0f, ramp(0, trigger + static_cast<std::int64_t>(i))) << "frame " << i;
}

// sox reads a take of each record format and file type at the device's rate and width.
TEST_F(DeckRecording, TakesReadBackThroughSoxPeer) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    const struct {
        int bits;
        int type;
        const char* encoding;
    } cases[] {
        { 16, PAudioDevice::waveFile, "Signed Integer PCM" },
        { 24, PAudioDevice::broadcastWaveFile, "Signed Integer PCM" },
        { 32, PAudioDevice::waveFile, "Floating Point PCM" },
        { 16, PAudioDevice::aiffFile, "Signed Integer PCM" },
        { 24, PAudioDevice::aiffFile, "Signed Integer PCM" },
        { 32, PAudioDevice::aiffFile, "Floating Point PCM" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, file type " + std::to_string(c.type));
        deck->setRecordBits(c.bits);
        deck->applyPreference(ZSPDeck::recordFileTypeKey, c.type);
        ASSERT_TRUE(deck->setRecordEnable(0, true));
        const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
        VE_posit(0);
        VE_startNow();
        render(1);
        deck->punchIn(0.0);
        render(16);
        deck->punchOut(0.1);
        render(1);
        VE_stop();
        const std::string rate = testsupport::runCommand("soxi -r '" + take + "' 2>&1");
        EXPECT_EQ(std::stoi(rate), static_cast<int>(deck->getSampleRate())) << rate;
        EXPECT_EQ(std::stoi(testsupport::runCommand("soxi -b '" + take + "' 2>&1")), c.bits);
        EXPECT_NE(testsupport::runCommand("soxi -e '" + take + "' 2>&1").find(c.encoding), std::string::npos);
        EXPECT_GE(std::stol(testsupport::runCommand("soxi -s '" + take + "' 2>&1")), 15 * 64);
        // The first sample as sox reads it, and as the bytes behind the header hold it.
        const std::string dump = testsupport::runCommand("sox '" + take + "' -t dat - 2>/dev/null | sed -n 3p");
        double time = 0, sample = 0;
        ASSERT_EQ(std::sscanf(dump.c_str(), "%lf %lf", &time, &sample), 2) << dump;
        FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
        FSharedHolder<AudioFile> file(new AudioFile(path.get()));
        ASSERT_TRUE(file->isValid());
        const std::string bytes = testsupport::contentsOf(take);
        const auto at = static_cast<std::size_t>(file->getDataOffset());
        ASSERT_GE(bytes.size(), at + 4);
        EXPECT_NEAR(sample, firstSample(bytes.substr(at, 4), c.bits, file->isByteSwapped()), 1e-6);
        EXPECT_EQ(file->isByteSwapped(), c.type == PAudioDevice::aiffFile);
        // Every sample as sox reads it equals the program's own reading of the take, within
        // the two full scales of integers (sox divides by 2^(bits-1), the program by one less).
        const std::vector<double> theirs = testsupport::soxSamples(take);
        std::vector<float> ours(static_cast<std::size_t>(file->getLength()));
        AudioAccessor reader(file.get(), 0, false);
        reader.setSampleType(AudioStream::floatSamples);
        reader.setBitsPerSample(32);
        ASSERT_EQ(reader.readFrames(file->getLength(), ours.data()), file->getLength());
        ASSERT_EQ(theirs.size(), ours.size());
        const double tolerance = c.bits == 32 ? 1e-6 : 1.0 / 16384;
        for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_NEAR(theirs[i], ours[i], tolerance) << "frame " << i;
        deck->setRecordEnable(0, false);
    }
}

namespace {

std::uint32_t littleEndianWordAt(const std::string& bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace

// While a take is written its header follows it, so a take cut off before its punch out
// (the program killed, a fault) reads up to the last update; once punched out it reads
// whole, in well-formed chunks.
TEST_F(DeckRecording, ATakesHeaderFollowsItWhileItIsWrittenPeer) {
    deck->setRecordFolder(folder.getPath().c_str());
    addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    const auto tenth = static_cast<std::int64_t>(deck->getSampleRate() / 10);
    render(static_cast<int>(4 * tenth / 64));

    FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    ASSERT_TRUE(file->isValid());
    const std::string bytes = testsupport::contentsOf(take);
    const auto offset = static_cast<std::size_t>(file->getDataOffset());
    const std::uint32_t dataSize = littleEndianWordAt(bytes, offset - 4);
    EXPECT_GE(dataSize, 3 * tenth * 2) << "the header counts what was written but a tenth of a second";
    EXPECT_LE(offset + dataSize, bytes.size());
    EXPECT_EQ(littleEndianWordAt(bytes, 4), offset - 8 + dataSize) << "the RIFF size ends with the data";
    const std::string info = testsupport::runCommand("sndfile-info '" + take + "' 2>&1");
    EXPECT_NE(info.find("Frames      : " + std::to_string(dataSize / 2)), std::string::npos) << info;
    const std::vector<double> read = testsupport::soxSamples(take);
    ASSERT_EQ(read.size(), dataSize / 2);
    const std::int64_t first = VE_getTrackRecordTriggerSamples(0);
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_NEAR(read[i], ramp(0, first + static_cast<std::int64_t>(i)), 1e-6) << "frame " << i;

    deck->punchOut(1.0);
    render(2);
    VE_stop();
    const std::string whole = testsupport::runCommand("sndfile-info '" + take + "' 2>&1");
    // sndfile-info reads the take whole; it remarks only on the Broadcast Wave's alignment
    // chunk, which it does not know, and on the cue room that holds no point yet.
    std::string remarks;
    std::istringstream lines(whole);
    for (std::string line; std::getline(lines, line);)
        if (line.find("***") != std::string::npos) remarks += line + "\n";
    EXPECT_EQ(remarks, "*** Fake : 2 (unknown marker)\n**** Chunk size weirdness (52 != 4)\n") << whole;
    EXPECT_EQ(testsupport::contentsOf(take).size(), 8 + littleEndianWordAt(testsupport::contentsOf(take), 4));
}

// A channel switched between mono and stereo after it was armed records a take of the width
// it has when recording starts: header and samples agree.
TEST_F(DeckRecording, ATakeHasTheChannelsWidthWhenRecordingStartsPeer) {
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    UValue* stereo = channel->getParameter(ZSPChannel::stereoId);
    const struct {
        const char* name;
        bool stereoWhenArmed;
        bool stereoWhenRecording;
    } cases[] {
        { "mono, switched to stereo", false, true },
        { "stereo, switched to mono", true, false },
        { "mono throughout", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stereo->userSetValue(c.stereoWhenArmed ? 1 : 0);
        ASSERT_EQ(channel->isStereo(), c.stereoWhenArmed);
        ASSERT_TRUE(deck->setRecordEnable(0, true));
        const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
        stereo->userSetValue(c.stereoWhenRecording ? 1 : 0);
        ASSERT_EQ(channel->isStereo(), c.stereoWhenRecording);
        VE_posit(0);
        VE_startNow();
        render(2);
        deck->punchIn(0.0);
        render(16);
        deck->punchOut(0.1);
        render(2);
        VE_stop();
        const int width = c.stereoWhenRecording ? 2 : 1;
        EXPECT_EQ(std::stoi(testsupport::runCommand("soxi -c '" + take + "' 2>&1")), width);
        FSharedHolder<FNPath> path(new FNPath(take.c_str(), FNPath::fileKind));
        FSharedHolder<AudioFile> file(new AudioFile(path.get()));
        ASSERT_TRUE(file->isValid());
        EXPECT_EQ(file->getChannelCount(), width);
        EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(take)),
                  file->getDataOffset() + file->getLength() * 2 * width)
            << "the header counts every frame on disk";
        // The first side holds the input's ramp frame after frame (not every other frame).
        const std::vector<double> left = testsupport::soxSamples(take);
        ASSERT_FALSE(left.empty());
        const auto first = static_cast<std::int64_t>(std::lround(left[0] * 2048.0)) + 2048;
        for (std::size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR(left[i], ramp(0, first + static_cast<std::int64_t>(i)), 1e-6) << "frame " << i;
        deck->setRecordEnable(0, false);
    }
}

TEST_F(DeckRecording, ArmingFailuresAreShownToTheUser) {
    addChannel(0, false);
    addChannel(1, false);
    ASSERT_TRUE(deck->activate());
    EXPECT_FALSE(deck->setRecordEnable(0, true));
    EXPECT_EQ(deck->alerts, std::vector<std::string> { ZSPDeck::noFileText }) << "no record folder";

    deck->setRecordFolder(folder.getPath().c_str());
    ports.active.clear();
    deck->alerts.clear();
    EXPECT_FALSE(deck->setRecordEnable(0, true));
    EXPECT_EQ(deck->alerts, std::vector<std::string> { ZSPDeck::noInputText });
    EXPECT_FALSE(deck->isRecordEnabled(0));

    ports.active = { 0, 1 };
    ports.inputs = { 0, 0 };
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    VE_posit(0);
    VE_startNow();
    deck->punchIn(0.0);
    render(2);
    deck->alerts.clear();
    EXPECT_FALSE(deck->setRecordEnable(1, true));
    EXPECT_EQ(deck->alerts, std::vector<std::string> { ZSPDeck::inputBusyText });
    deck->punchOut(0.1);
}

// The studio passes the change of the active project on: its "Audio" folder, made when
// missing, becomes the record folder and holds the takes. Other notices keep an armed
// channel's file; a project without a folder leaves the record folder as it was.
TEST_F(DeckRecording, TheActiveProjectsAudioFolderHoldsTheTakes) {
    struct InStudio {
        PStudio& studio;
        PDevice* device;
        ~InStudio() {
            studio.deactivateDevices();
            studio.removeDevice(device);
        }
    } inStudio { studio, deck };
    ASSERT_TRUE(studio.addDevice(deck, 0));
    addChannel(0, false);
    studio.activateDevices();
    ASSERT_TRUE(deck->isEngineOpen());
    MProject projects;
    FSharedHolder<MRoot> song(new MRoot("Song"));
    FSharedHolder<MRoot> loose(new MRoot("Loose"));
    FSharedHolder<FNPath> projectFolder(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
    song->setProjectFolder(projectFolder.get());
    projects.addRoot(loose.get());
    projects.addRoot(song.get());
    EXPECT_STREQ(deck->getRecordFolder().getChars(), "") << "no active project yet";

    ASSERT_TRUE(projects.setActiveRoot(song.get()));
    const std::string audio = folder.file("Audio");
    EXPECT_EQ(deck->getRecordFolder().getChars(), audio);
    EXPECT_TRUE(std::filesystem::is_directory(audio));
    ASSERT_TRUE(deck->setRecordEnable(0, true)) << (deck->alerts.empty() ? "" : deck->alerts.front());
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    EXPECT_EQ(take.rfind(audio + "/", 0), 0u) << take;
    EXPECT_TRUE(std::filesystem::exists(take));

    studio.update(nullptr, 1);
    EXPECT_EQ(deck->audioChannel(0)->getRecordPath().getChars(), take) << "the same folder renews nothing";
    ASSERT_TRUE(projects.setActiveRoot(loose.get()));
    EXPECT_EQ(deck->getRecordFolder().getChars(), audio);
    EXPECT_EQ(deck->audioChannel(0)->getRecordPath().getChars(), take);
    deck->setRecordEnable(0, false);
    loose->deactivate();
}

TEST_F(DeckRecording, RecordFormatsFollowBitsAndFileType) {
    ASSERT_TRUE(deck->activate());
    zsp::VeCallLog log;
    const struct {
        int bits;
        int bytes;
        bool isFloat;
    } cases[] { { 16, 2, false }, { 24, 3, false }, { 32, 4, true }, { 20, 4, true }, { 16, 2, false } };
    for (const auto& c : cases) {
        deck->setRecordBits(c.bits);
        EXPECT_EQ(deck->getRecordBytes(), c.bytes) << c.bits;
        EXPECT_EQ(deck->isRecordFloat(), c.isFloat) << c.bits;
        EXPECT_EQ(log.callsTo("VE_setRecordFormat").back().integer(0), c.bytes) << c.bits;
    }
    EXPECT_EQ(deck->getRecordBits(), 16);
    for (int type : { PAudioDevice::aiffFile, PAudioDevice::waveFile }) {
        deck->applyPreference(ZSPDeck::recordFileTypeKey, type);
        EXPECT_EQ(log.callsTo("VE_setRecordReverseEndian").back().integer(0), type == PAudioDevice::aiffFile ? 1 : 0);
    }
    deck->punchOut(0.0);
    EXPECT_FALSE(deck->hasRecordedSinceStart()) << "a punch out without armed channels";
}

// The mixer channel's switches show what the deck armed and monitors; the program's file
// operations have the engine let go of its files.
TEST_F(DeckRecording, ChannelSwitchesFollowTheArmingAndFilesCanBeReleased) {
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    deck->setAutoMonitoring(ZSPDeck::whileEnabled);
    EXPECT_FALSE(deck->hasRecordEnabledChannels());
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    EXPECT_TRUE(deck->hasRecordEnabledChannels());
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::recordEnableId), 1);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::monitorId), 1);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::meterInputId), 1);
    EXPECT_TRUE(deck->isRecordEnabled(0)) << "showing the switches does not call back into the arming";
    ASSERT_TRUE(deck->setRecordEnable(0, false));
    EXPECT_FALSE(deck->hasRecordEnabledChannels());
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::recordEnableId), 0);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::monitorId), 0);

    zsp::VeCallLog log;
    deck->releaseFiles();
    ASSERT_EQ(log.callsTo("VE_releaseFile").size(), 1u);
    EXPECT_EQ(log.callsTo("VE_releaseFile")[0].integer(0), 0);
    deck->reacquireFiles();
    EXPECT_NE(transport.getRequestedState(), TGTransport::running) << "a stopped transport stays stopped";
    ZSPMonitorState::instance().setPorts(nullptr);
}

// The user's Record Enable on a mixer channel arms through the deck, which makes the record
// file; a refusal sets the switch back to 0 and the switch off disarms.
TEST_F(DeckRecording, TheChannelsRecordEnableArmsThroughTheDeck) {
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    UValue* record = channel->getParameter(ZSPChannel::recordEnableId);
    ASSERT_NE(record, nullptr);
    record->userSetValue(1);
    EXPECT_EQ(record->getValue(), 0) << "no record folder";
    EXPECT_EQ(deck->alerts, std::vector<std::string> { ZSPDeck::noFileText });
    EXPECT_FALSE(deck->isRecordEnabled(0));

    deck->setRecordFolder(folder.getPath().c_str());
    record->userSetValue(1);
    EXPECT_EQ(record->getValue(), 1);
    EXPECT_TRUE(deck->isRecordEnabled(0));
    const std::string take = deck->audioChannel(0)->getRecordPath().getChars();
    EXPECT_EQ(take.rfind(folder.getPath() + "/", 0), 0u) << take;
    EXPECT_TRUE(std::filesystem::exists(take));
    record->userSetValue(0);
    EXPECT_FALSE(deck->isRecordEnabled(0));
    EXPECT_FALSE(deck->hasRecordEnabledChannels());
}

namespace {

// A track's audio input as the record callback sees it: what it was told.
class ListeningInput : public PInput, public PRecordImageBuilder {
public:
    bool setRecordTrigger(double seconds) override {
        triggers.push_back(seconds);
        return true;
    }
    bool onRecordedBlock(const float* samples, int count, FStream* file) override {
        if (samples != nullptr && count > 0) frames += count;
        if (file != nullptr) toldFile = true;
        return true;
    }
    std::vector<double> triggers;
    std::int64_t frames { 0 };
    bool toldFile { false };
};

}  // namespace

// The engine's record callback reaches the input connected to the channel's output: the
// trigger once, then the written blocks; with "Create Images During Record" off nothing.
TEST_F(DeckRecording, TheRecordCallbackTellsTheTracksInputTheTriggerAndTheBlocks) {
    deck->setRecordFolder(folder.getPath().c_str());
    ZSPChannel* channel = addChannel(0, false);
    ASSERT_TRUE(deck->activate());
    ListeningInput input;
    ASSERT_TRUE(channel->getOutputPort()->connect(&input));
    ASSERT_TRUE(deck->setRecordEnable(0, true));
    VE_posit(0);
    VE_startNow();
    render(2);
    deck->punchIn(0.0);
    render(16);
    deck->punchOut(1.0);
    render(2);
    ASSERT_EQ(input.triggers.size(), 1u) << "the trigger is told once";
    EXPECT_DOUBLE_EQ(input.triggers[0],
                     static_cast<double>(VE_getTrackRecordTriggerSamples(0)) / deck->getSampleRate());
    EXPECT_GT(input.frames, 64 * 12);
    EXPECT_TRUE(input.toldFile);

    const std::int64_t before = input.frames;
    deck->applyPreference(ZSPDeck::recordImagesKey, 0);
    EXPECT_EQ(deck->recordProgress(0, nullptr, 64), 0);
    EXPECT_EQ(input.frames, before);
    channel->getOutputPort()->disconnect(&input);
}
