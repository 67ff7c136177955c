#include "InstrumentTestSupport.h"

#include "collect/FSharedHolder.h"
#include "midi/PMidiEvent.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zsp::test {

namespace {

constexpr int block = InstrumentSession::blockSize;

std::vector<std::string> inputNames(const ZSPSynthDevice& device) {
    std::vector<std::string> names;
    for (int i = 0; i < device.getNumInputs(); ++i) names.emplace_back(device.getInput(i)->getNameText().getChars());
    return names;
}

void push(ZSPSynthInput* input, PMidiEvent* event) {
    FSharedHolder<PMidiEvent> held(event);
    input->pushData(event);
}

std::vector<std::string> allNotesOffLines() {
    std::vector<std::string> lines;
    static const char* const channels = "0123456789ABCDEF";
    for (int channel = 0; channel < 16; ++channel)
        lines.push_back(std::string("event 0 B") + channels[channel] + " 7B 00 00");
    return lines;
}

}  // namespace

TEST(ZSPSynthDevice, APluginAskingForMidiGetsOneInputNamedAfterItMadeUniqueOnTheDevice) {
    InstrumentSession session({ "TwoPairs" });
    ANEffect* first = session.loadInstrument(0, "TwoPairs");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(inputNames(*session.device), std::vector<std::string> { "TwoPairs" }) << "switching on asked for MIDI";
    EXPECT_EQ(AFxManager::hostCallback(first->getRecord(), ZspHostWantsMidi, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(session.device->getNumInputs(), 1) << "asking twice keeps one input";
    EXPECT_EQ(AFxManager::hostCallback(first->getRecord(), ZspHostMidiEventsOut, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(AFxManager::hostCallback(nullptr, ZspHostMidiEventsOut, 0, 0, nullptr, 0.0f), 0) << "unknown plug-in";

    // Three plug-ins named alike, in three slots.
    std::vector<ANEffect*> synths;
    for (int slot = 1; slot <= 3; ++slot) {
        ANEffect* effect = session.loadInstrument(slot, "TwoPairs", false);
        ASSERT_NE(effect, nullptr);
        effect->setName("Synth");
        EXPECT_TRUE(session.device->addInstrument(effect));
        synths.push_back(effect);
    }
    EXPECT_EQ(inputNames(*session.device), (std::vector<std::string> { "TwoPairs", "Synth", "Synth 2", "Synth 3" }));
    EXPECT_FALSE(session.device->addInstrument(nullptr));
    EXPECT_EQ(session.device->findInputByName("Synth 2")->getEffect(), synths[1]);

    // A new plug-in in slot 2 takes over the place of the old one's input.
    ANEffect* replacing = session.loadInstrument(2, "TwoPairs", false);
    ASSERT_NE(replacing, nullptr);
    EXPECT_EQ(session.device->findInput(replacing), nullptr);
    replacing->setName("Synth");
    EXPECT_TRUE(session.device->addInstrument(replacing));
    EXPECT_EQ(inputNames(*session.device), (std::vector<std::string> { "TwoPairs", "Synth", "Synth 3", "Synth 2" }));
    EXPECT_EQ(session.device->findInputByName("Synth 2")->getEffect(), replacing);

    // An emptied slot closes its plug-in and takes its input along.
    ASSERT_EQ((*session.manager)->setInstrumentEffect(0, -1), 1);
    EXPECT_EQ(inputNames(*session.device), (std::vector<std::string> { "Synth", "Synth 3", "Synth 2" }));
}

TEST(ZSPSynthDevice, EventsReachThePluginAtTheirSampleInsideTheBlock) {
    struct Case {
        const char* what;
        std::int64_t sample;
        std::uint8_t status;
        std::uint8_t data1;
        std::uint8_t data2;
        std::vector<std::string> firstBlock;
        std::vector<std::string> secondBlock;
    };
    const std::vector<Case> cases {
        { "a note on", 10, 0x90, 0x3C, 0x64, { "25 0 0", "event 10 90 3C 64 00" }, {} },
        { "the block's last sample", block - 1, 0x91, 0x3C, 0x64, { "25 0 0", "event 255 91 3C 64 00" }, {} },
        { "the next block's first", block, 0x90, 0x3C, 0x64, {}, { "25 0 0", "event 0 90 3C 64 00" } },
        { "a program change repeats its program", 20, 0xC3, 10, 0, { "25 0 0", "event 20 C3 0A 0A 00" }, {} },
        { "data bytes keep seven bits", 30, 0xB2, 0x87, 0xFF, { "25 0 0", "event 30 B2 07 7F 00" }, {} },
        { "a system message never arrives", 40, 0xF8, 0, 0, {}, {} },
    };
    for (const Case& c : cases) {
        InstrumentSession session({ "TwoPairs" });
        ANEffect* effect = session.loadInstrument(0, "TwoPairs");
        ASSERT_NE(effect, nullptr);
        session.start();
        push(session.device->findInput(effect), InstrumentSession::eventAt(c.sample, c.status, c.data1, c.data2));
        session.play(1);
        EXPECT_EQ(session.handed(), c.firstBlock) << c.what;
        session.play(1);
        EXPECT_EQ(session.handed(), c.secondBlock) << c.what;
    }
}

TEST(ZSPSynthDevice, ALateEventPlaysAtTheBlocksStartAndTimedEventsWaitWhileTheTransportStands) {
    InstrumentSession session({ "TwoPairs" });
    ANEffect* effect = session.loadInstrument(0, "TwoPairs");
    ASSERT_NE(effect, nullptr);
    ZSPSynthInput* input = session.device->findInput(effect);
    session.start();
    session.play(2);
    push(input, InstrumentSession::eventAt(100, 0x90, 0x40, 0x50));
    session.play(1);
    EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 0 90 40 50 00" }))
        << "due before the block";

    session.stop();
    session.stand(1);
    session.handed();
    push(input, InstrumentSession::eventAt(3, 0x90, 0x41, 0x50));
    push(input, InstrumentSession::eventNow(0x90, 0x42, 0x50));
    session.stand(1);
    EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 0 90 42 50 00" }))
        << "only the live note while the transport stands";
    session.stand(1);
    EXPECT_TRUE(session.handed().empty());
    session.start();
    session.play(1);
    EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 3 90 41 50 00" }))
        << "the timed note once it runs";
}

// A device with no input skips its blocks: the first block after a plug-in asks for MIDI,
// on a device that had none or had been emptied, hands the plug-in its live note.
TEST(ZSPSynthDevice, AnInstrumentComingToAnEmptyDeviceGetsItsNoteInTheFirstBlock) {
    InstrumentSession session({ "TwoPairs" });
    session.stand(3);
    for (const char* when : { "on a device that never had an input", "on a device emptied again" }) {
        ANEffect* effect = session.loadInstrument(0, "TwoPairs");
        ASSERT_NE(effect, nullptr) << when;
        ASSERT_EQ(session.device->getNumInputs(), 1) << when;
        push(session.device->findInput(effect), InstrumentSession::eventNow(0x90, 0x3C, 0x64));
        session.stand(1);
        EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 0 90 3C 64 00" })) << when;
        ASSERT_EQ((*session.manager)->setInstrumentEffect(0, -1), 1) << when;
        ASSERT_EQ(session.device->getNumInputs(), 0) << when;
        session.stand(3);
        EXPECT_TRUE(session.handed().empty()) << when;
    }
}

TEST(ZSPSynthDevice, FifteenHundredEventsOfOneBlockArriveAs1024AndThen476) {
    InstrumentSession session({ "TwoPairs" });
    ANEffect* effect = session.loadInstrument(0, "TwoPairs");
    ASSERT_NE(effect, nullptr);
    ZSPSynthInput* input = session.device->findInput(effect);
    session.start();
    // Both loads are due in the third block; the engine takes the first in before the
    // second arrives, as it would from a playing track.
    for (int i = 0; i < 900; ++i) push(input, InstrumentSession::eventAt(2 * block + 5, 0xB0, 7, i % 128));
    session.play(1);
    for (int i = 0; i < 600; ++i) push(input, InstrumentSession::eventAt(2 * block + 5, 0xB0, 7, i % 128));
    session.play(1);
    EXPECT_TRUE(session.handed().empty());
    session.play(1);
    const std::vector<std::string> third = session.handed();
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.size(), 1025u) << "one packet of 1024";
    EXPECT_EQ(third[1], "event 5 B0 07 00 00");
    session.play(1);
    const std::vector<std::string> fourth = session.handed();
    ASSERT_FALSE(fourth.empty());
    EXPECT_EQ(fourth.size(), 477u) << "the other 476 in the next block";
    EXPECT_EQ(fourth[1], "event 0 B0 07 7C 00") << "late, at the block's start";
    EXPECT_EQ(input->getQueue().droppedCount(), 0u);
}

TEST(ZSPSynthDevice, ANoteOfHalfASecondEndsHalfASecondLaterWithItsOffVelocityAndTheItemStaysANoteOn) {
    InstrumentSession session({ "TwoPairs" });
    ANEffect* effect = session.loadInstrument(0, "TwoPairs");
    ASSERT_NE(effect, nullptr);
    session.start();
    FSharedHolder<PMidiEvent> note(InstrumentSession::eventNow(0x92, 0x3C, 0x64));
    note->setLength(0.5);
    note->setOffVelocity(0x40);
    ASSERT_TRUE(session.device->findInput(effect)->pushData(note.get()));
    EXPECT_TRUE(note->isNoteOn());
    EXPECT_EQ(note->getStart(), -1.0);
    EXPECT_EQ(note->getData2(), 0x64);

    const double now = session.transport->getClockNow();
    const auto offSample = static_cast<std::int64_t>((now + 0.5) * InstrumentSession::rate);
    const int offBlock = static_cast<int>(offSample / block);
    session.play(1);
    EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 0 92 3C 64 00" }));
    session.play(offBlock - 1);
    EXPECT_TRUE(session.handed().empty());
    session.play(1);
    EXPECT_EQ(session.handed(),
              (std::vector<std::string> { "25 0 0", "event " + std::to_string(offSample % block) + " 82 3C 40 00" }));
}

TEST(ZSPSynthDevice, StoppingSendsVelocityZeroForWaitingNoteOffsAndAllNotesOffOnEveryChannel) {
    InstrumentSession session({ "TwoPairs" });
    ANEffect* effect = session.loadInstrument(0, "TwoPairs");
    ASSERT_NE(effect, nullptr);
    ZSPSynthInput* input = session.device->findInput(effect);
    session.start();
    FSharedHolder<PMidiEvent> note(InstrumentSession::eventAt(5, 0x95, 0x30, 0x64));
    note->setLength(10.0);
    input->pushData(note.get());
    session.play(1);
    EXPECT_EQ(session.handed(), (std::vector<std::string> { "25 0 0", "event 5 95 30 64 00" }));
    session.stop();
    session.stop();
    session.stand(1);
    std::vector<std::string> expected { "25 0 0", "event 0 95 30 00 00" };
    for (const std::string& line : allNotesOffLines()) expected.push_back(line);
    EXPECT_EQ(session.handed(), expected) << "once, however often stop came";
    session.start();
    session.play(2000);
    EXPECT_TRUE(session.handed().empty()) << "the note's end went with the stop";
}

TEST(ZSPSynthDevice, TheTimeInfoIsOneRecordPerBlockWhoseChangedBitFollowsTheTransportsState) {
    InstrumentSession session({});
    ZSPSynthDevice& device = *session.device;
    session.transport->setPlayMode(0);
    device.processBlock();
    ZspTimeInfo* first = device.getTimeInfo();
    ASSERT_NE(first, nullptr);
    const ZspTimeInfo copy = *first;
    EXPECT_EQ(device.getTimeInfo(), first);
    EXPECT_EQ(std::memcmp(device.getTimeInfo(), &copy, sizeof copy), 0) << "the second plug-in of the block";
    EXPECT_EQ(first->flags & ZspTimeChanged, ZspTimeChanged);
    EXPECT_EQ(first->flags & ZspTimePlaying, 0);
    EXPECT_EQ(first->sampleRate, InstrumentSession::rate);
    EXPECT_EQ(first->tempo, 120.0);
    EXPECT_EQ(first->signatureNumerator, 4);

    struct Step {
        const char* what;
        bool start;
        bool stop;
        std::int32_t changed;
        std::int32_t playing;
    };
    const std::vector<Step> steps {
        { "nothing changed", false, false, 0, 0 },
        { "started", true, false, ZspTimeChanged, ZspTimePlaying },
        { "still running", false, false, 0, ZspTimePlaying },
        { "stopped", false, true, ZspTimeChanged, 0 },
        { "still stopped", false, false, 0, 0 },
    };
    for (const Step& step : steps) {
        if (step.start) session.start();
        if (step.stop) session.stop();
        device.processBlock();
        const ZspTimeInfo* info = device.getTimeInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->flags & ZspTimeChanged, step.changed) << step.what;
        EXPECT_EQ(info->flags & ZspTimePlaying, step.playing) << step.what;
    }
    // A plug-in asking from another thread gets a record of its own.
    const ZspTimeInfo* engines = device.getTimeInfo();
    const ZspTimeInfo* other = nullptr;
    std::thread([&] { other = device.getTimeInfo(); }).join();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, engines);
    EXPECT_EQ(other->tempo, 120.0);
    EXPECT_EQ(AFxManager::hostCallback(nullptr, ZspHostTempoAt, 0, 48000, nullptr, 0.0f), 1200000);
    EXPECT_NE(AFxManager::hostCallback(nullptr, ZspHostTimeInfo, 0, 0, nullptr, 0.0f), 0);
}

TEST(ZSPSynthDevice, InsideAnActiveCycleThePositionFoldsBackByOneSampleMoreThanTheCycle) {
    InstrumentSession session({});
    TGTransport& transport = *session.transport;
    transport.setPlayMode(0);
    transport.setLocators(TTime(TTimeDomain::secondsDomain, 2.0), TTime(TTimeDomain::secondsDomain, 4.0));
    transport.setCycle(true);
    transport.locate(TTime(TTimeDomain::secondsDomain, 3.0));
    transport.processCommands();
    ASSERT_TRUE(transport.isCycleActive());
    session.play(1);
    VE_posit(200000);
    session.play(1);
    const auto engine = static_cast<double>(VE_getPosition());
    ASSERT_GE(engine, 200000.0);
    session.device->processBlock();
    const ZspTimeInfo* info = session.device->getTimeInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->samplePosition, engine - (4.0 * 48000 - 2.0 * 48000 + 1.0)) << "from " << engine;
    EXPECT_EQ(info->flags & ZspTimeCycle, ZspTimeCycle);
    EXPECT_DOUBLE_EQ(info->cycleStart, 4.0) << "2 s at 120 beats per minute";
    EXPECT_DOUBLE_EQ(info->cycleEnd, 8.0);
}

}  // namespace zsp::test
