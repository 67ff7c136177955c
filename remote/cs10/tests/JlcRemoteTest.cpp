// The CS-10 driver against a mixer stand-in: faders, the null lamps under
// Shift, the strip modes, the bank following the mixer's selection and the
// reset's lamp test stamped into the output queue.

#include "remote/cs10/PJlcRemote.h"
#include "testsupport/remote/RemoteFixture.h"
#include "testsupport/remote/SurfaceMixer.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "program/PComponentRegistry.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

using namespace remotetest;

namespace {

constexpr double testClock { 100.0 };

class ClockedJlc : public PJlcRemote {
public:
    double clock { testClock };

protected:
    double clockNow() const override { return clock; }
};

// A transport with the five values the keys drive.
class KeyTransport : public PDevice {
public:
    KeyTransport() : PDevice("Transport") {
        for (std::int32_t tag = PJlcRemote::startTag; tag <= PJlcRemote::recordTag; ++tag)
            values[tag].reset(new UIntValue(0, 1));
    }
    UValue* getParameter(std::int32_t id) const override {
        const auto found = values.find(id);
        return found == values.end() ? nullptr : found->second.get();
    }
    UValue& value(std::int32_t tag) { return *values.at(tag); }

private:
    std::map<std::int32_t, FSharedHolder<UValue>> values;
};

// One message as the surface's port got it, with its start.
struct Stamped {
    std::vector<std::uint8_t> bytes;
    double start { 0.0 };
};

class StampRecorder : public PMidiReceiver {
public:
    void receiveMidi(std::intptr_t, PMidiEvent* item) override {
        Stamped got;
        if (item->isKindOf("PSysexEvent")) {
            const auto* sysex = static_cast<const PSysexEvent*>(item);
            for (int index = 0; index < sysex->getByteCount(); ++index) got.bytes.push_back(sysex->byteAt(index));
        } else {
            std::uint8_t shortBytes[3] {};
            got.bytes.assign(shortBytes, shortBytes + item->shortMessageBytes(shortBytes));
        }
        got.start = item->getStart();
        messages.push_back(std::move(got));
    }
    std::vector<Stamped> take() { return std::exchange(messages, {}); }

private:
    std::vector<Stamped> messages;
};

std::vector<std::uint8_t> lamp(int number, bool on) {
    return { 0xF0, 0x15, 0x15, 0x00, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(on ? 127 : 0), 0xF7 };
}

}  // namespace

class JlcRemoteTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // The generic remote of the fixture stays out of the way.
        remote->deactivate();
        remote->getMidiOutput()->disconnectAll();
        studio->removeDevice(desk);
        desk = nullptr;
        mixer = new SurfaceMixer("ZSP Mixer", 40);
        studio->addDevice(mixer, 0);
        mixer->release();
        transport = new KeyTransport;
        studio->addDevice(transport, 0);
        transport->release();
        jlc = new ClockedJlc;
        studio->addDevice(jlc, 0);
        jlc->release();
        lampPort = std::make_unique<PMidiInput>(nullptr, "Lamps", &recorder);
        jlc->getMidiOutput()->connect(lampPort.get());
        jlc->activate();
        jlc->refreshParameters();
        flush();
    }
    void TearDown() override {
        jlc->deactivate();
        jlc->getMidiOutput()->disconnectAll();
        RemoteTest::TearDown();
    }
    // Messages from the surface, handled at one idle tick, notifications delivered.
    void press(const Bytes& messages) {
        for (const auto& bytes : messages) {
            FSharedHolder<PMidiEvent> event(new PMidiEvent(bytes[0], bytes[1], bytes[2]));
            jlc->getMidiInput()->pushData(event.get());
        }
        FMessage idle(UController::idleTickMessage);
        jlc->handleMessage(&idle);
        flush();
    }
    std::vector<std::vector<std::uint8_t>> lamps() {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (Stamped& got : recorder.take()) bytes.push_back(std::move(got.bytes));
        return bytes;
    }
    UValue& channelValue(int channel, std::int32_t tag) { return mixer->channel(channel).value(tag); }

    SurfaceMixer* mixer { nullptr };
    KeyTransport* transport { nullptr };
    ClockedJlc* jlc { nullptr };
    StampRecorder recorder;
    std::unique_ptr<PMidiInput> lampPort;
};

TEST_F(JlcRemoteTest, AFaderByteSetsBothBytesOfTheVolume) {
    recorder.take();
    press({ { 0xB0, 0x40, 0x7F }, { 0xB0, 0x43, 0x01 } });
    EXPECT_EQ(channelValue(0, SurfaceChannel::volumeTag).getValue(), 0x7F7F);
    EXPECT_EQ(channelValue(3, SurfaceChannel::volumeTag).getValue(), 0x0101);
    EXPECT_TRUE(channelValue(0, SurfaceChannel::volumeTag).isUserEditLocked()) << "a moved fader holds its value";
    transport->value(PJlcRemote::stopTag).setValue(1);
    flush();
    EXPECT_FALSE(channelValue(0, SurfaceChannel::volumeTag).isUserEditLocked()) << "the transport's stop lets go";
}

TEST_F(JlcRemoteTest, WithShiftAFaderOnlyShowsTheNullLamps) {
    struct Case {
        int fader;
        bool below;
        bool above;
    };
    // The volume's high byte is 64.
    const Case cases[] {
        { 64, true, true }, { 63, true, true }, { 65, true, true }, { 66, false, true }, { 62, true, false },
    };
    UValue& volume = channelValue(2, SurfaceChannel::volumeTag);
    volume.setValue(0x4000);
    press({ { 0xB0, 0x09, 0x7F } });
    for (const Case& c : cases) {
        recorder.take();
        press({ { 0xB0, 0x42, static_cast<std::uint8_t>(c.fader) } });
        EXPECT_EQ(volume.getValue(), 0x4000) << c.fader;
        EXPECT_EQ(lamps(), (Bytes { lamp(12, c.below), lamp(13, c.above) })) << c.fader;
    }
    EXPECT_TRUE(UController::get()->getModifiers() & UController::shiftBit) << "the surface's Shift is the program's";
    press({ { 0xB0, 0x09, 0x00 } });
    EXPECT_EQ(lamps(), (Bytes { lamp(12, false), lamp(13, false) })) << "releasing Shift darkens the null lamps";
    EXPECT_FALSE(UController::get()->getModifiers() & UController::shiftBit);
}

TEST_F(JlcRemoteTest, TheModeKeyCyclesFourModesAndTheirLamps) {
    channelValue(1, SurfaceChannel::muteTag).setValue(1);
    recorder.take();
    const int expected[] { PJlcRemote::muteMode, PJlcRemote::recordMode, PJlcRemote::selectMode, PJlcRemote::soloMode };
    for (int mode : expected) {
        press({ { 0xB0, 0x08, 0x7F }, { 0xB0, 0x08, 0x00 } });
        EXPECT_EQ(jlc->getStripMode(), mode);
        const Bytes sent = lamps();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[1], lamp(11 - mode, true)) << mode;
        if (mode == PJlcRemote::muteMode) {
            EXPECT_EQ(sent[3], lamp(1, true)) << "the muted strip lights in mute mode";
        }
    }
    press({ { 0xB0, 0x00, 0x7F } });
    EXPECT_EQ(channelValue(0, SurfaceChannel::soloTag).getValue(), 1) << "solo mode again: the key solos";
    EXPECT_TRUE(channelValue(0, SurfaceChannel::soloTag).isUserEditLocked());
}

TEST_F(JlcRemoteTest, SelectingMixerChannel13MakesBank1Strip5Current) {
    mixer->selected().userSetValue(13);
    flush();
    EXPECT_EQ(jlc->getBank(), 1);
    EXPECT_EQ(jlc->getSelectedStrip(), 5);
    press({ { 0xB0, 0x40, 0x10 }, { 0xB0, 0x4D, 127 } });
    EXPECT_EQ(channelValue(8, SurfaceChannel::volumeTag).getValue(), 0x1010) << "fader 1 is channel 9";
    EXPECT_EQ(channelValue(13, SurfaceChannel::panTag).getValue(), SurfaceChannel::panMax) << "the pan knob";
    press({ { 0xB0, 0x0A, 0x7F } });
    EXPECT_EQ(jlc->getBank(), 0) << "F1 goes back to the first bank";
}

TEST_F(JlcRemoteTest, TheLampTestLeavesThirtyMillisecondsApartByStartTime) {
    jlc->clock = testClock + 10.0;  // the set-up's lamp test is over
    recorder.take();
    jlc->refreshParameters();
    std::vector<Stamped> sent = recorder.take();
    const auto first = std::find_if(sent.begin(), sent.end(), [](const Stamped& got) { return got.start > 0.0; });
    ASSERT_GE(sent.end() - first, 42);
    for (int step = 0; step < 42; ++step) {
        const Stamped& got = first[step];
        EXPECT_EQ(got.bytes, lamp(step / 2, step % 2 == 0)) << step;
        EXPECT_NEAR(got.start, jlc->clock + 0.030 * step, 1e-9) << step;
    }
    const double end = jlc->clock + 0.030 * 42;
    for (auto after = first + 42; after != sent.end(); ++after)
        EXPECT_GE(after->start, end) << "what the reset lights after the test waits for its end";
    const bool soloLampLit =
        std::any_of(first + 42, sent.end(), [](const Stamped& got) { return got.bytes == lamp(11, true); });
    EXPECT_TRUE(soloLampLit) << "solo mode after the test";
}

TEST_F(JlcRemoteTest, RecordTogglesAndLightsItsLamp) {
    recorder.take();
    press({ { 0xB0, 0x17, 0x7F }, { 0xB0, 0x17, 0x00 } });
    EXPECT_EQ(transport->value(PJlcRemote::recordTag).getValue(), 1);
    EXPECT_EQ(lamps(), (Bytes { lamp(18, true) }));
    press({ { 0xB0, 0x17, 0x7F } });
    EXPECT_EQ(transport->value(PJlcRemote::recordTag).getValue(), 0);
}

TEST(JlcStartUpTest, TheStartUpHookRegistersTheSurfaceOnce) {
    PComponentRegistry registry;
    EXPECT_TRUE(PJlcRemote::startUp());
    EXPECT_TRUE(PJlcRemote::startUp());
    ASSERT_TRUE(registry.contains(0, "JLCooper CS-10"));
    FSharedHolder<CmObject> made(registry.createByName(nullptr, 0, "JLCooper CS-10"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isKindOf("PJlcRemote"));
    const auto* remote = static_cast<PJlcRemote*>(made.get());
    ASSERT_EQ(remote->getCommandButtonCount(), 31);
    EXPECT_STREQ(remote->getCommandButton(0)->getCommand().getChars(), "Cut");
    EXPECT_STREQ(remote->getCommandButton(26)->getName().getChars(), "Rewind+Shift");
    EXPECT_STREQ(remote->getCommandButton(26)->getCommand().getChars(), "Return to Zero");
}

TEST_F(JlcRemoteTest, TheJogWheelShowsThePositionMovedByItsStepSquared) {
    FSharedHolder<TransportDevice> device(new TransportDevice);
    auto* position = static_cast<TTimeValue*>(device->getParameter(TransportDevice::tagPosition));
    struct Case {
        int wheel;
        double from;
        double shown;
    };
    const Case cases[] {
        { 3, 10.0, 10.0 + 9 * 0.02 },
        { 125, 10.0, 10.0 - 9 * 0.02 },
        { 64, 10.0, 0.0 },  // 64 steps back: never below the start
        { 1, 0.0, 0.02 },
    };
    for (const Case& c : cases) {
        position->setTime(TTime(TTimeDomain::secondsDomain, c.from));
        press({ { 0xB0, 0x60, static_cast<std::uint8_t>(c.wheel) } });
        EXPECT_NEAR(device->getDisplayTime().getValueIn(TTimeDomain::secondsDomain), c.shown, 1e-9) << c.wheel;
        EXPECT_DOUBLE_EQ(device->getPosition().getValue(), c.from) << "only shown: " << c.wheel;
    }
}
