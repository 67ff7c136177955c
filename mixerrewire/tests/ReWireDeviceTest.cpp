// ReWire devices over the scripted library: channel ids, stereo pairs, what a block hands
// the device, the requests it sends back (hostile ones ignored), the stored settings and
// the block size changing under an open device.

#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PMultiOutput.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "platform/rewire/ReWire.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

rewire::Script::Device fourChannels() {
    return { "Drums", { "Kick", "Snare", "Hat L", "Hat R" }, { 1 } };
}

rewire::Event request(std::uint16_t type, std::int32_t value = 0, std::int32_t value2 = 0) {
    rewire::Event event;
    event.type = type;
    event.value = value;
    event.value2 = value2;
    return event;
}

double ticksOf(const TGTransport& transport, const TTime& time) {
    return transport.secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain));
}

// The first samples of a submixer bus right after the ReWire hook of the block filled it.
std::atomic<int> watchedSubmixer { -1 };
std::array<std::atomic<float>, 4> watchedSamples {};
void watchSubmixer(int) {
    const int submixer = watchedSubmixer.load();
    const float* bus = submixer >= 0 ? VE_getSubmixerChannelBus(submixer) : nullptr;
    for (std::size_t i = 0; i < watchedSamples.size(); ++i) watchedSamples[i].store(bus != nullptr ? bus[i] : -1.0f);
}

}  // namespace

TEST(ReWireDevice, EachChannelAsksForASubmixerChannelOfItsOwnId) {
    struct Case {
        int rewireIndex;
        int channel;
        std::uint32_t id;
    };
    const Case cases[] {
        { 0, 5, 0x86000005U },
        { 1, 0, 0x86010000U },
        { 2, 7, 0x86020007U },
    };
    ReWireSession session;
    for (int index = 0; index < 3; ++index) {
        rewire::Script::Device device { "Synth " + std::to_string(index), {} };
        for (int c = 0; c < 8; ++c) device.channels.push_back("Out " + std::to_string(c));
        session.addDevice(device);
    }
    for (const Case& c : cases) {
        session.channels.askedIds.clear();
        EXPECT_TRUE(session.devices[static_cast<std::size_t>(c.rewireIndex)]->openChannel(c.channel));
        ASSERT_EQ(session.channels.askedIds.size(), 1U);
        EXPECT_EQ(session.channels.askedIds[0], c.id) << c.rewireIndex << " " << c.channel;
        ZSPChannel* engine = session.devices[static_cast<std::size_t>(c.rewireIndex)]->getEngineChannel(c.channel);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->getChannelKind() >> 24, ZSPReWireDevice::channelKind);
        EXPECT_FALSE(engine->isStereo());
    }
}

// The mixer tells channels apart by their identity keys (settings files, links that outlive
// a restart): a ReWire channel's key names its device and channel, so the same channel of
// devices 0 and 2, whose indices or-ed onto the kind would meet, keeps a key of its own.
TEST(ReWireDevice, EachChannelsIdentityKeyNamesItsDeviceAndChannel) {
    struct Case {
        int rewireIndex;
        int channel;
        std::int32_t key;
    };
    const Case cases[] {
        { 0, 5, 0x0A000005 },
        { 1, 0, 0x0A000100 },
        { 2, 5, 0x0A000205 },
        { 3, 7, 0x0A000307 },
    };
    ReWireSession session;
    for (int index = 0; index < 4; ++index) {
        rewire::Script::Device device { "Synth " + std::to_string(index), {} };
        for (int c = 0; c < 8; ++c) device.channels.push_back("Out " + std::to_string(c));
        session.addDevice(device);
    }
    std::set<std::int32_t> keys;
    for (const Case& c : cases) {
        ZSPReWireDevice* device = session.devices[static_cast<std::size_t>(c.rewireIndex)];
        ASSERT_TRUE(device->openChannel(c.channel));
        const ZSPChannel* engine = device->getEngineChannel(c.channel);
        EXPECT_EQ(ZSPReWireDevice::lookUpChannel(engine), c.channel | (c.rewireIndex << 24));
        EXPECT_EQ(engine->getChannelKind(), c.key) << c.rewireIndex << " " << c.channel;
        keys.insert(engine->getChannelKind());
    }
    EXPECT_EQ(keys.size(), std::size(cases)) << "no two channels share a key";

    // A ReWire channel no active device has keeps only its kind.
    FSharedHolder<ZSPChannel> stranger(new ZSPChannel("Other", nullptr, ZSPChannel::firstSubmixer, false));
    stranger->setKind(ZSPReWireDevice::channelKind);
    EXPECT_EQ(stranger->getChannelKind(), ZSPReWireDevice::channelKind << 24);
}

TEST(ReWireDevice, AStereoPairOpensAndClosesAsOneOnOneEngineChannel) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->openChannel(3));
    EXPECT_TRUE(device->isChannelOpen(2));
    EXPECT_TRUE(device->isChannelOpen(3));
    EXPECT_EQ(device->getEngineChannel(2), device->getEngineChannel(3));
    EXPECT_EQ(device->getOpenChannelCount(), 1);
    EXPECT_EQ(session.channels.askedIds.back(), 0x86000002U) << "the pair goes by its left channel";
    EXPECT_TRUE(device->getEngineChannel(2)->isStereo());
    EXPECT_TRUE(rewire::testBit(device->getDriveIn().wanted, 2));
    EXPECT_TRUE(rewire::testBit(device->getDriveIn().wanted, 3));
    EXPECT_NE(device->getDriveIn().buffers[3], nullptr);

    EXPECT_TRUE(device->openChannel(0));
    EXPECT_FALSE(device->isChannelOpen(1)) << "mono channels open alone";
    EXPECT_EQ(device->getOpenChannelCount(), 2);

    device->closeChannel(2);
    EXPECT_FALSE(device->isChannelOpen(2));
    EXPECT_FALSE(device->isChannelOpen(3));
    EXPECT_EQ(device->getOpenChannelCount(), 1);
    EXPECT_FALSE(rewire::testBit(device->getDriveIn().wanted, 3));
    EXPECT_EQ(device->getDriveIn().buffers[3], nullptr);
    EXPECT_EQ(session.channels.removed, 1);

    session.channels.refuse = true;
    EXPECT_FALSE(device->openChannel(1)) << "no place left in the engine";
    EXPECT_FALSE(device->isChannelOpen(1));
}

TEST(ReWireDevice, ClosingKeepsTheChannelsSettingsForItsReopening) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    ASSERT_TRUE(device->openChannel(0));
    device->setChannelDisplayName(0, "Big Kick");
    EXPECT_EQ(device->getChannelDisplayName(0), "Big Kick");
    device->closeChannel(0);
    EXPECT_EQ(device->getChannelDisplayName(0), "Kick") << "closed: the device's own name";
    device->setChannelDisplayName(0, "Ignored");
    ASSERT_TRUE(device->openChannel(0));
    EXPECT_EQ(device->getChannelDisplayName(0), "Big Kick");
}

TEST(ReWireDevice, ABlockHandsTheDeviceTheSongPositionTempoAndSignature) {
    {
        ReWireSession session;
        ZSPReWireDevice* device = session.addDevice(fourChannels());
        session.transport->locate(TTime(TTimeDomain::secondsDomain, session.transport->ticksToSeconds(480.0)));
        session.stand(1);
        const rewire::Script::Block block = session.script.lastBlock(0);
        EXPECT_EQ(block.songPosition, 15360) << "480 ticks";
        EXPECT_EQ(block.tempo, 120000);
        EXPECT_EQ(block.numerator, 4);
        EXPECT_EQ(block.denominator, 4);
        EXPECT_EQ(block.frames, ReWireSession::blockSize);
        session.transport->getTempoTrack()->setFixedTempo(90.0f);
        session.transport->getTempoTrack()->setFixedMode(true);
        session.transport->getSignatureTrack()->setSignature(0, 3, 4);
        session.stand(1);
        EXPECT_EQ(session.script.lastBlock(0).tempo, 90000);
        EXPECT_EQ(session.script.lastBlock(0).numerator, 3);
        EXPECT_EQ(device->getBlockSize(), ReWireSession::blockSize);
        EXPECT_EQ(session.script.getAudioInfo().blockFrames, ReWireSession::blockSize);
        EXPECT_EQ(session.script.getAudioInfo().sampleRate, ReWireSession::rate);
    }
    {
        ReWireSession session(false);
        session.addDevice(fourChannels());
        session.stand(1);
        const rewire::Script::Block block = session.script.lastBlock(0);
        EXPECT_EQ(block.tempo, 120000) << "without a tempo track";
        EXPECT_EQ(block.numerator, 4) << "without a signature track";
        EXPECT_EQ(block.denominator, 4);
    }
}

TEST(ReWireDevice, ThePlayModeIsTwoForTheFirstRunningBlockThenOneAndZeroWhenStopped) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    const std::pair<bool, int> steps[] {
        { false, 0 }, { true, 2 }, { true, 1 }, { true, 1 }, { false, 0 }, { true, 2 }
    };
    int step = 0;
    for (const auto& [running, mode] : steps) {
        if (running)
            session.play(1);
        else
            session.stand(1);
        EXPECT_EQ(session.script.lastBlock(0).playMode, mode) << "step " << step;
        EXPECT_EQ(device->isPlaying(), running) << "step " << step;
        ++step;
    }
    // One block at 48 kHz in: 256 samples are 5.12 ticks at 120 beats per minute.
    EXPECT_EQ(session.script.lastBlock(0).songPosition, 0);
    session.play(1);
    EXPECT_EQ(session.script.lastBlock(0).songPosition, 164);
}

TEST(ReWireDevice, RenderedSamplesReachTheChannelsSubmixerBusses) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    ASSERT_TRUE(device->openChannel(1));
    ASSERT_TRUE(device->openChannel(2));
    const int right = device->getEngineChannel(3)->getChannelNumber() + 1 - ZSPReWireDevice::firstSubmixer;
    watchedSubmixer.store(right);
    ASSERT_EQ(VE_addProcess(&watchSubmixer), 1);
    session.play(1);
    VE_removeProcess(&watchSubmixer);
    EXPECT_FLOAT_EQ(watchedSamples[0].load(), rewire::Script::sampleValue(3, 0));
    EXPECT_FLOAT_EQ(watchedSamples[3].load(), rewire::Script::sampleValue(3, 3));
}

TEST(ReWireDevice, AChangedBlockSizeStopsTheDeviceUntilTheBuffersAreSetUpAgain) {
    ReWireSession session(true, 512);
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    ASSERT_TRUE(device->openChannel(0));
    session.play(1);
    EXPECT_EQ(session.script.blockCount(0), 1);
    session.engine.reset();
    testsupport::EngineSession::Options smaller;
    smaller.rate = ReWireSession::rate;
    smaller.blockSize = 256;
    session.engine = std::make_unique<testsupport::EngineSession>(smaller);
    session.play(2);
    EXPECT_EQ(session.script.blockCount(0), 1) << "not driven at another block size";
    ZSPReWireDevice::engineReconfigured();
    EXPECT_EQ(device->getBlockSize(), 256);
    session.play(1);
    EXPECT_EQ(session.script.blockCount(0), 2);
    EXPECT_EQ(session.script.lastBlock(0).frames, 256);
}

TEST(ReWireDevice, RequestsMoveTheTransportAndHostileOnesAreIgnored) {
    struct Case {
        const char* what;
        rewire::Event event;
        double tempo;
        bool fixed;
        double left;
        double right;
        bool cycle;
        double position;
        int numerator;
    };
    auto signature = [](int numerator, int denominator) {
        rewire::Event event = request(rewire::signatureRequest);
        rewire::setByteAt(event, 4, static_cast<std::uint8_t>(numerator));
        rewire::setByteAt(event, 5, static_cast<std::uint8_t>(denominator));
        return event;
    };
    auto loop = [](std::int32_t start, std::int32_t end, bool on) {
        rewire::Event event = request(rewire::loopRequest, start, end);
        rewire::setByteAt(event, 12, on ? 1 : 0);
        return event;
    };
    // Before each case: 120 BPM (not fixed), locators 0 and 3840 ticks, cycle off, at 0, 4/4.
    const Case cases[] {
        // The locators stay where they were in seconds: fewer ticks at the slower tempo.
        { "tempo 90000", request(rewire::tempoRequest, 90000), 90.0, true, 0, 2880, false, 0, 4 },
        { "reposition 30720", request(rewire::repositionRequest, 30720), 120.0, false, 0, 3840, false, 960, 4 },
        { "loop", loop(15360, 61440, true), 120.0, false, 480, 1920, true, 0, 4 },
        { "signature 7/8", signature(7, 8), 120.0, false, 0, 3840, false, 0, 7 },
        { "tempo 0", request(rewire::tempoRequest, 0), 120.0, false, 0, 3840, false, 0, 4 },
        { "tempo below 1 BPM", request(rewire::tempoRequest, 999), 120.0, false, 0, 3840, false, 0, 4 },
        { "tempo above 999 BPM", request(rewire::tempoRequest, 1000000), 120.0, false, 0, 3840, false, 0, 4 },
        { "a negative tempo", request(rewire::tempoRequest, -120000), 120.0, false, 0, 3840, false, 0, 4 },
        { "a negative position", request(rewire::repositionRequest, -32), 120.0, false, 0, 3840, false, 0, 4 },
        { "a loop ending before it starts", loop(61440, 15360, true), 120.0, false, 0, 3840, false, 0, 4 },
        { "an empty loop", loop(15360, 15360, true), 120.0, false, 0, 3840, false, 0, 4 },
        { "a loop from before zero", loop(-15360, 15360, true), 120.0, false, 0, 3840, false, 0, 4 },
        { "signature 0/4", signature(0, 4), 120.0, false, 0, 3840, false, 0, 4 },
        { "signature 3/0", signature(3, 0), 120.0, false, 0, 3840, false, 0, 4 },
        { "an unknown type", request(77, 5), 120.0, false, 0, 3840, false, 0, 4 },
    };
    for (const Case& c : cases) {
        ReWireSession session;
        TGTransport& transport = *session.transport;
        transport.setLocators(TTime(TTimeDomain::secondsDomain, 0.0),
                              TTime(TTimeDomain::secondsDomain, transport.ticksToSeconds(3840.0)));
        ZSPReWireDevice* device = session.addDevice(fourChannels());
        session.script.queueEvent(0, c.event);
        session.stand(1);
        device->workRequests();
        TTempoTrack* tempo = transport.getTempoTrack();
        EXPECT_NEAR(tempo->getTempoAt(0.0), c.tempo, 1e-3) << c.what;
        EXPECT_EQ(tempo->isFixedMode(), c.fixed) << c.what;
        EXPECT_NEAR(ticksOf(transport, transport.getLeftLocator()), c.left, 1e-6) << c.what;
        EXPECT_NEAR(ticksOf(transport, transport.getRightLocator()), c.right, 1e-6) << c.what;
        EXPECT_EQ(transport.isCycleOn(), c.cycle) << c.what;
        EXPECT_NEAR(ticksOf(transport, transport.getPosition()), c.position, 1e-6) << c.what;
        std::int16_t numerator = 0;
        std::int16_t denominator = 0;
        transport.getSignatureTrack()->getSignatureAt(0, numerator, denominator);
        EXPECT_EQ(numerator, c.numerator) << c.what;
    }
}

TEST(ReWireDevice, PlayAndStopRequestsStartAndStopTheTransportAndARepositionWhilePlayingStartsAgain) {
    ReWireSession session;
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    session.script.queueEvent(0, request(rewire::playRequest));
    session.stand(1);
    device->workRequests();
    EXPECT_EQ(session.transport->getRequestedState(), TGTransport::running);
    session.script.queueEvent(0, request(rewire::stopRequest));
    session.stand(1);
    device->workRequests();
    EXPECT_EQ(session.transport->getRequestedState(), TGTransport::stopped);
    session.play(1);
    ASSERT_TRUE(device->isPlaying());
    session.script.queueEvent(0, request(rewire::repositionRequest, 30720));
    session.play(1);
    device->workRequests();
    EXPECT_NEAR(ticksOf(*session.transport, session.transport->getPosition()), 960.0, 1e-6);
    EXPECT_EQ(session.transport->getRequestedState(), TGTransport::running);
}

TEST(ReWireDevice, StoredSettingsOpenTheListedChannelsAndRefuseDamagedOnes) {
    struct Entry {
        std::int8_t open;
        std::int32_t length;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool read;
        std::vector<bool> open;
    };
    const Case cases[] {
        { "a mono channel and a pair open",
          { { 1, 0 }, { 0, 0 }, { 1, 0 }, { 1, 0 } },
          true,
          { true, false, true, true } },
        { "a pair's right half stored closed closes the pair",
          { { 0, 0 }, { 0, 0 }, { 1, 0 }, { 0, 0 } },
          true,
          { false, false, false, false } },
        { "more entries than channels",
          { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 0 }, { 1, 0 } },
          true,
          { false, false, false, false } },
        { "a snapshot above 1000000 bytes", { { 1, 1000001 } }, false, { false, false, false, false } },
        { "a negative snapshot", { { 1, -1 } }, false, { false, false, false, false } },
    };
    for (const Case& c : cases) {
        ReWireSession session;
        ZSPReWireDevice* device = session.addDevice(fourChannels());
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeInt32(0);
        stream->writeInt32(static_cast<std::int32_t>(c.entries.size()));
        for (const Entry& entry : c.entries) {
            stream->writeInt8(entry.open);
            stream->writeInt32(entry.length);
            for (int k = 0; k < 4; ++k) stream->writeInt32(0);
        }
        stream->rewind();
        FStreamArchive archive(stream.get(), false);
        EXPECT_EQ(device->readFrom(&archive), c.read) << c.what;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(device->isChannelOpen(channel), c.open[static_cast<std::size_t>(channel)]) << c.what << channel;
    }
}

TEST(ReWireDevice, WrittenSettingsReadBackIntoAnotherDevice) {
    ReWireSession session;
    ZSPReWireDevice* first = session.addDevice(fourChannels());
    ASSERT_TRUE(first->openChannel(2));
    first->setChannelDisplayName(2, "Hats");
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(first->writeTo(&archive));
    }
    first->closeChannel(2);
    ZSPReWireDevice* second = session.addDevice(fourChannels());
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(second->readFrom(&archive));
    EXPECT_FALSE(second->isChannelOpen(0));
    EXPECT_TRUE(second->isChannelOpen(3));
    EXPECT_EQ(second->getChannelDisplayName(2), "Hats");
}

TEST(ReWireDevice, AHostileDeviceRecordIsMadeSafeBeforeAnythingIsSizedByIt) {
    ReWireSession session;
    rewire::Script::Device hostile { "A name far longer than thirty-one characters", { "One", "Two" } };
    hostile.reportedChannelCount = 100000;
    hostile.maxEventsOut = 1 << 30;
    hostile.unterminatedNames = true;
    ZSPReWireDevice* device = session.addDevice(hostile);
    EXPECT_EQ(device->getChannelCount(), rewire::maxChannels);
    EXPECT_EQ(device->getInfo().maxEventsOut, ZSPReWireDevice::largestEventCount);
    EXPECT_EQ(std::strlen(device->getInfo().name), 31U);
    EXPECT_EQ(device->getChannelName(0).size(), 31U);
    hostile.reportedChannelCount = -4;
    ZSPReWireDevice* negative = session.addDevice(hostile);
    EXPECT_EQ(negative->getChannelCount(), 0);
    EXPECT_FALSE(negative->openChannel(0));
}

TEST(ReWireDevice, SoloMessagesSoloTheOpenChannelsAndTheMixerFindsItsChannels) {
    PStudio studio;
    ReWireSession session;
    session.addDevice(fourChannels());
    ZSPReWireDevice* device = session.addDevice(fourChannels());
    ASSERT_TRUE(device->openChannel(2));
    ZSPChannel* pair = device->getEngineChannel(2);
    EXPECT_EQ(ZSPReWireDevice::lookUpChannel(pair), 2 | (1 << 24));
    FSharedHolder<ZSPChannel> stranger(new ZSPChannel("Other", nullptr, 0, false));
    EXPECT_EQ(ZSPReWireDevice::lookUpChannel(stranger.get()), -1);
    EXPECT_FALSE(ZSPReWireDevice::soloChanged(stranger.get(), true));
    EXPECT_TRUE(ZSPReWireDevice::soloChanged(pair, true));

    FSharedHolder<FMessage> on(new FMessage(ZSPReWireDevice::soloOnMessage));
    EXPECT_EQ(device->handleMessage(on.get()), 1);
    EXPECT_TRUE(studio.isSoloActive());
    FSharedHolder<FMessage> off(new FMessage(ZSPReWireDevice::soloOffMessage));
    EXPECT_EQ(device->handleMessage(off.get()), 1);
    EXPECT_FALSE(studio.isSoloActive());
    FSharedHolder<FMessage> other(new FMessage("Unknown"));
    EXPECT_EQ(device->handleMessage(other.get()), 0);
}

TEST(ReWireDevice, AnApplicationStartedAfterTheProgramJoinsTheStudioOnce) {
    PStudio studio;
    ReWireSession session;
    session.script.addDevice(fourChannels());
    // The program's start opens the library itself.
    RWM2Close();
    ASSERT_TRUE(ZSPReWireDevice::startUp());
    ASSERT_TRUE(ZSPReWireDevice::isReWireOpen());
    ASSERT_EQ(studio.getDeviceCount(), 1);
    EXPECT_EQ(ZSPReWireDevice::discoverNew(), 0) << "nothing new";
    session.script.addDevice({ "Bass", { "Left", "Right" }, { 1 } });
    EXPECT_EQ(ZSPReWireDevice::discoverNew(), 1);
    ASSERT_EQ(studio.getDeviceCount(), 2);
    auto* bass = dynamic_cast<ZSPReWireDevice*>(studio.getDevice(1));
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->getReWireIndex(), 1);
    EXPECT_EQ(bass->getChannelCount(), 2);
    EXPECT_EQ(ZSPReWireDevice::discoverNew(), 0) << "each device joins once";
    EXPECT_TRUE(ZSPReWireDevice::shutDown());
    EXPECT_EQ(ZSPReWireDevice::discoverNew(), 0) << "not after the library closed";
    rewire::OpenInfo reopen;
    RWM2Open(&reopen);
}

// The next start reads the device list the last one stored: a device found while the last
// one ran, whose application has gone since, is not in it to be reported as unknown (an
// alert over the starting program), and the devices the start finds come as they are.
TEST(ReWireDevice, ADeviceFoundWhileRunningLeavesTheNextStartNothingToReport) {
    static std::vector<std::string> reported;
    reported.clear();
    const PStudio::Report previous = PStudio::setReport([](const char* text) { reported.emplace_back(text); });
    const auto start = [](const std::vector<rewire::Script::Device>& running, const auto& body) {
        PStudio studio;
        ReWireSession session;
        for (const auto& device : running) session.script.addDevice(device);
        RWM2Close();
        ASSERT_TRUE(ZSPReWireDevice::startUp());
        studio.applyStoredSetup();
        body(studio, session);
        studio.storeDeviceList();
        studio.deactivateDevices();
        EXPECT_TRUE(ZSPReWireDevice::shutDown());
        rewire::OpenInfo reopen;
        RWM2Open(&reopen);
    };
    start(std::vector { fourChannels() }, [](PStudio& studio, ReWireSession& session) {
        session.script.addDevice({ "Bass", { "Left", "Right" }, { 1 } });
        EXPECT_EQ(ZSPReWireDevice::discoverNew(), 1);
        EXPECT_NE(studio.findDeviceByName("Bass"), nullptr);
    });
    start(std::vector { fourChannels() }, [](PStudio& studio, ReWireSession&) {
        EXPECT_NE(studio.findDeviceByName("Drums"), nullptr);
        EXPECT_EQ(studio.findDeviceByName("Bass"), nullptr) << "gone with its application";
        EXPECT_TRUE(studio.getUnavailableDevices().empty());
    });
    PStudio::setReport(previous);
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// A track playing into the device hears the user's solo of the device's channel in the mixer.
TEST(ReWireDevice, AUsersSoloOfItsChannelReachesTheTracksPlayingIntoTheDevice) {
    class HeardTrack : public PMultiOutput {
    public:
        int handleMessage(FMessage* message) override {
            if (message->isNamed(ZSPReWireDevice::soloOnMessage)) heard.emplace_back("on");
            if (message->isNamed(ZSPReWireDevice::soloOffMessage)) heard.emplace_back("off");
            return 1;
        }
        std::vector<std::string> heard;
    };
    PStudio studio;
    ReWireSession session;
    rewire::Script::Device keys = fourChannels();
    keys.eventChannels[0][3] = "Piano";
    ZSPReWireDevice* device = session.addDevice(keys);
    ASSERT_TRUE(device->openChannel(0));
    ASSERT_EQ(device->getNumInputs(), 1);
    FSharedHolder<HeardTrack> track(new HeardTrack);
    ASSERT_TRUE(device->getInput(0)->connect(track.get()));
    UValue* solo = device->getEngineChannel(0)->getParameter(ZSPChannel::soloId);
    ASSERT_NE(solo, nullptr);
    solo->userSetValue(1);
    solo->userSetValue(0);
    EXPECT_EQ(track->heard, (std::vector<std::string> { "on", "off" }));
    device->getInput(0)->disconnect(track.get());
}

TEST(ReWireDevice, ADeviceThatCannotBeOpenedStaysInactiveAndSilent) {
    ReWireSession session;
    rewire::Script::Device closed = fourChannels();
    closed.openFails = true;
    ZSPReWireDevice* device = session.addDevice(closed);
    EXPECT_EQ(device->getHandle(), 0);
    EXPECT_EQ(ZSPReWireDevice::getActiveCount(), 0);
    session.play(2);
    EXPECT_EQ(session.script.blockCount(0), 0);
}

}  // namespace zsp::test
