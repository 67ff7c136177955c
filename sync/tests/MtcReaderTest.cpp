// The MTC reader through the loopback MIDI input: quarter frames and full
// frames built by mido, the lock after "LockFrames" timecodes, the drop-out
// counted in ticks of the fake clock (the test calls each tick), and machine
// control with its bounds.

#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/values/UValue.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "storage/FDefaultPool.h"
#include "sync/TMtcReader.h"
#include "testsupport/RunCommand.h"
#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "transport/TTimer.h"
#include "transport/TransportDevice.h"
#include "transport/tests/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> bytesOfHexLines(const std::string& text) {
    std::vector<Bytes> messages;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        Bytes bytes;
        std::string word;
        while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        if (!bytes.empty()) messages.push_back(bytes);
    }
    return messages;
}

// The quarter frames of count timecodes from h:m:s:f at 25 frames a second,
// each step frames after the last (MTC advances two frames a timecode), as
// mido builds them; a quarter frame listed in missing is left out of the timecode
// with that index.
std::vector<Bytes> quarterFramesByMido(int hours, int minutes, int seconds, int frames, int count, int step = 2,
                                       int missingTimecode = -1, int missingQuarter = -1) {
    const std::string script = "import mido,sys\n"
                               "h,m,s,f,n,st,mt,mp=map(int,sys.argv[1:])\n"
                               "fps=25\n"
                               "for k in range(n):\n"
                               " t=((h*60+m)*60+s)*fps+f+st*k\n"
                               " ff=t%fps;ss=t//fps%60;mm=t//fps//60%60;hh=t//fps//3600\n"
                               " v=[ff&15,ff>>4,ss&15,ss>>4,mm&15,mm>>4,hh&15,(hh>>4)|2]\n"
                               " for i in range(8):\n"
                               "  if k==mt and i==mp: continue\n"
                               "  print(mido.Message('quarter_frame',frame_type=i,frame_value=v[i]).hex())\n";
    std::ostringstream arguments;
    arguments << hours << ' ' << minutes << ' ' << seconds << ' ' << frames << ' ' << count << ' ' << step << ' '
              << missingTimecode << ' ' << missingQuarter;
    return bytesOfHexLines(
        testsupport::runCommand("/usr/bin/python3 -c \"" + script + "\" " + arguments.str() + " 2>&1"));
}

Bytes fullFrameByMido(int hoursByte, int minutes, int seconds, int frames) {
    std::ostringstream arguments;
    arguments << hoursByte << ' ' << minutes << ' ' << seconds << ' ' << frames;
    const std::string script = "import mido,sys\n"
                               "h,m,s,f=map(int,sys.argv[1:])\n"
                               "print(mido.Message('sysex',data=[0x7F,0x7F,1,1,h,m,s,f]).hex())\n";
    const std::vector<Bytes> messages =
        bytesOfHexLines(testsupport::runCommand("/usr/bin/python3 -c \"" + script + "\" " + arguments.str() + " 2>&1"));
    return messages.empty() ? Bytes {} : messages.front();
}

class MtcReaderTest : public miditest::MidiStudioTest {
protected:
    void SetUp() override {
        MidiStudioTest::SetUp();
        transport.setTimecodeKind(TTimeDomain::frames25);
        reader = new TMtcReader();
        studio->addDevice(reader, 0);
        reader->release();
        loopback->activate();
        PMidiDevice::storePort(reader->getNameText().getChars(), PMidiDevice::inputDeviceKey, PMidiDevice::inputPortKey,
                               loopback->getInSocket(0));
        keyboard = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
        settings(1, 25, 5);
    }
    void TearDown() override {
        reader->deactivate();
        MidiStudioTest::TearDown();
    }
    static void settings(int ignoreHours, int dropOutFrames, int lockFrames) {
        FDefaultPool* defaults = FDefaultPool::getGlobal();
        defaults->setInt(TMtcReader::settingsSection, TMtcReader::ignoreHoursKey, ignoreHours);
        defaults->setInt(TMtcReader::settingsSection, TMtcReader::dropOutFramesKey, dropOutFrames);
        defaults->setInt(TMtcReader::settingsSection, TMtcReader::lockFramesKey, lockFrames);
    }
    void switchOn() {
        FMessage on(TMtcReader::syncOnMessage);
        EXPECT_EQ(reader->handleMessage(&on), 0) << "the sync message stays for the other devices";
        ASSERT_TRUE(reader->activate());
        ASSERT_TRUE(reader->isWorking());
        ASSERT_EQ(reader->getStatusText(), "Idle");
    }
    // Each message a quarter frame (0.01 s at 25 frames a second) after the last.
    void feed(const std::vector<Bytes>& messages) {
        for (const Bytes& message : messages) {
            ASSERT_TRUE(keyboard->feed(now, message.data(), static_cast<int>(message.size())));
            now += 0.01;
        }
    }
    void feed(const Bytes& message) { feed(std::vector<Bytes> { message }); }
    // Straight to the reader, as a driver that does not close a message would hand it over.
    void receiveSysex(const Bytes& bytes) {
        auto* sysex = new PSysexEvent(bytes.data(), static_cast<int>(bytes.size()));
        reader->receive(*sysex);
        sysex->release();
    }
    bool running() const { return transport.getRequestedState() == TGTransport::running; }
    double startSong() const { return transport.getLocateTarget().getValueIn(TTimeDomain::secondsDomain); }
    // Locked at 01:00:00:00 + 2 frames per timecode; the first timecode is
    // always discarded, the second starts locking.
    void lockWithFrames(int lockFrames, int dropOutFrames) {
        settings(1, dropOutFrames, lockFrames);
        switchOn();
        feed(quarterFramesByMido(1, 0, 0, 0, lockFrames + 2));
        ASSERT_EQ(reader->getChaseState(), TMtcReader::locked);
        ASSERT_TRUE(running());
    }

    TGTransport transport;
    TMtcReader* reader { nullptr };
    MidiLoopbackInput* keyboard { nullptr };
    double now { 10.0 };
};

TEST_F(MtcReaderTest, AFullFrameShowsTheSongTimeWithTheHoursFoldedWhenIgnored) {
    struct Case {
        const char* name;
        int ignoreHours;
        int hoursByte;
        double shown;
    };
    const Case cases[] {
        { "01:00:00:00 at 25 with IgnoreHours is 0", 1, 0x21, 0.0 },
        { "01:00:00:00 at 25 without IgnoreHours is an hour", 0, 0x21, 3600.0 },
        { "hours 20 are read as 20 hours", 0, 0x20 | 20, 20 * 3600.0 },
    };
    for (const Case& c : cases) {
        settings(c.ignoreHours, 25, 5);
        switchOn();
        const Bytes frame = fullFrameByMido(c.hoursByte, 0, 0, 0);
        ASSERT_EQ(frame.size(), 10u) << c.name;
        feed(frame);
        EXPECT_DOUBLE_EQ(reader->getShownSeconds(), c.shown) << c.name;
        EXPECT_EQ(transport.getTimecodeKind(), TTimeDomain::frames25) << c.name;
        reader->deactivate();
    }
}

TEST_F(MtcReaderTest, AReceivedPositionReachesTheTransportDeviceOnlyOnTheGuiThread) {
    auto* transportDevice = new TransportDevice;
    settings(1, 25, 5);
    switchOn();
    feed(fullFrameByMido(0x21, 0, 7, 0));
    EXPECT_DOUBLE_EQ(reader->getShownSeconds(), 7.0);
    EXPECT_NE(transportDevice->getDisplayTime().getValueIn(TTimeDomain::secondsDomain), 7.0)
        << "the input thread leaves the display alone";
    FMessenger::getGlobal()->dispatch();
    EXPECT_DOUBLE_EQ(transportDevice->getDisplayTime().getValueIn(TTimeDomain::secondsDomain), 7.0);
    reader->deactivate();
    FMessenger::getGlobal()->removePending(reader, nullptr);
    transportDevice->release();
}

TEST_F(MtcReaderTest, MachineControlReachesTheTransportDeviceOnlyOnTheGuiThread) {
    auto* transportDevice = new TransportDevice;
    switchOn();
    const struct {
        std::uint8_t command;
        std::int32_t tag;
    } cases[] { { 0x04, TransportDevice::tagForward }, { 0x05, TransportDevice::tagRewind } };
    for (const auto& c : cases) {
        feed(Bytes { 0xF0, 0x7F, 0x7F, 0x06, c.command, 0xF7 });
        EXPECT_EQ(transportDevice->getParameter(c.tag)->getValue(), 0) << "the input thread leaves the value alone";
        FMessenger::getGlobal()->dispatch();
        EXPECT_EQ(transportDevice->getParameter(c.tag)->getValue(), 1) << "command " << int(c.command);
    }
    reader->deactivate();
    FMessenger::getGlobal()->removePending(reader, nullptr);
    transportDevice->release();
}

TEST_F(MtcReaderTest, AMissingQuarterFrameDiscardsTheTimecodeItBelongsTo) {
    settings(1, 25, 1);
    for (const bool missing : { false, true }) {
        switchOn();
        // 00, 02 (starts locking), then 04, with its quarter frame 3 left out when missing.
        feed(quarterFramesByMido(1, 0, 0, 0, 3, 2, missing ? 2 : -1, 3));
        EXPECT_EQ(running(), !missing) << "missing " << missing;
        if (missing) {
            feed(quarterFramesByMido(1, 0, 0, 6, 1));
            EXPECT_TRUE(running()) << "the timecode after it counts again";
            EXPECT_NEAR(startSong(), 6 / 25.0, 1e-9);
        } else {
            EXPECT_NEAR(startSong(), 4 / 25.0, 1e-9);
        }
        reader->deactivate();
    }
}

TEST_F(MtcReaderTest, LockFramesFiveStartsOnTheSixthAdvancingTimecodeAtItsFirstQuarterFrame) {
    settings(1, 25, 5);
    switchOn();
    // The first timecode after switching on is discarded.
    feed(quarterFramesByMido(1, 0, 0, 0, 6));
    EXPECT_EQ(reader->getChaseState(), TMtcReader::locking);
    EXPECT_FALSE(running()) << "five advancing timecodes";
    const double sixthStamp = now;
    feed(quarterFramesByMido(1, 0, 0, 12, 1));
    EXPECT_EQ(reader->getChaseState(), TMtcReader::locked);
    EXPECT_TRUE(running());
    EXPECT_NEAR(startSong(), 12 / 25.0, 1e-9);
    EXPECT_NEAR(transport.getRefClock()->getReferenceStart(), sixthStamp, 1e-9);
    EXPECT_EQ(reader->getStatusText(), "Lock 25");
}

TEST_F(MtcReaderTest, DropOutFramesTenStopsTheTransportAfterHalfASecondWithoutTimecode) {
    lockWithFrames(1, 10);
    for (int tick = 1; tick < 10; ++tick) {
        reader->tick();
        ASSERT_TRUE(running()) << "after " << tick * TMtcReader::tickPeriod << " s";
    }
    reader->tick();
    EXPECT_FALSE(running()) << "after " << 10 * TMtcReader::tickPeriod << " s";
    EXPECT_EQ(reader->getChaseState(), TMtcReader::idle);
    EXPECT_EQ(reader->getStatusText(), "Idle");
}

// The transport's own timer on a fake time source drives the drop-out count.
TEST_F(MtcReaderTest, TheTransportsTimerCountsTheDropOutEveryTwentiethOfASecond) {
    FakeTimeSource clock;
    ASSERT_TRUE(TTimer::setTimeSource(&clock));
    ASSERT_TRUE(transport.openClock());
    ASSERT_TRUE(clock.waitForSleeper());
    lockWithFrames(1, 10);
    constexpr std::int64_t step = 10'000'000;  // the transport's 10 ms tick
    int elapsedSteps = 0;
    while (elapsedSteps < 100 && reader->getChaseState() == TMtcReader::locked) {
        clock.advance(step);
        ASSERT_TRUE(clock.waitForSleeper());
        ++elapsedSteps;
    }
    transport.closeClock();
    EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    EXPECT_EQ(reader->getChaseState(), TMtcReader::idle);
    EXPECT_EQ(reader->getStatusText(), "Idle");
    // Ten ticks of 0.05 s; each may fall one 10 ms step late, as the
    // transport fires a callback at the first step at or past its due time.
    EXPECT_GE(elapsedSteps, 45);
    EXPECT_LE(elapsedSteps, 60);
}

TEST_F(MtcReaderTest, AStandingTimecodeStopsAndShowsTwoFramesBack) {
    lockWithFrames(1, 25);
    // The last timecode sent was 01:00:00:04; fifteen more of it stand still.
    feed(quarterFramesByMido(1, 0, 0, 4, 15, 0));
    EXPECT_FALSE(running());
    EXPECT_EQ(reader->getChaseState(), TMtcReader::idle);
    EXPECT_NEAR(reader->getShownSeconds(), 2 / 25.0, 1e-9);
}

TEST_F(MtcReaderTest, MachineControlPlayIsIgnoredWhileChasingAndStopAlwaysStops) {
    const Bytes play { 0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7 };
    const Bytes stop { 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7 };
    switchOn();
    feed(quarterFramesByMido(1, 0, 0, 0, 2));
    ASSERT_EQ(reader->getChaseState(), TMtcReader::locking);
    feed(play);
    EXPECT_FALSE(running()) << "play while locking";
    reader->deactivate();

    switchOn();
    feed(play);
    EXPECT_TRUE(running()) << "play while idle";
    feed(stop);
    EXPECT_FALSE(running());
    reader->deactivate();

    lockWithFrames(1, 25);
    feed(stop);
    EXPECT_FALSE(running()) << "stop while locked";
}

TEST_F(MtcReaderTest, ACutMachineControlMessageIsIgnored) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool shows;
        bool plays;
    };
    const Case cases[] {
        { "a whole locate",
          { 0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x21, 0x00, 0x01, 0x00, 0x00, 0xF7 },
          true,
          false },
        { "a locate without its frames", { 0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x21, 0x00 }, false, false },
        { "a count byte cut off", { 0xF0, 0x7F, 0x7F, 0x06, 0x44 }, false, false },
        { "a count past the end hides a play", { 0xF0, 0x7F, 0x7F, 0x06, 0x47, 0x7F, 0x02 }, false, false },
        { "a play after a whole counted command",
          { 0xF0, 0x7F, 0x7F, 0x06, 0x47, 0x01, 0x00, 0x02, 0xF7 },
          false,
          true },
        { "a full frame too short", { 0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x22 }, false, false },
    };
    switchOn();
    for (const Case& c : cases) {
        const double shownBefore = reader->getShownSeconds();
        receiveSysex(c.bytes);
        if (c.shows)
            EXPECT_DOUBLE_EQ(reader->getShownSeconds(), 1.0) << c.name;
        else
            EXPECT_EQ(reader->getShownSeconds(), shownBefore) << c.name;
        EXPECT_EQ(running(), c.plays) << c.name;
        transport.stop();
    }
}

}  // namespace
