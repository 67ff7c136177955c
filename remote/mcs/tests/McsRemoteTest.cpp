// The MCS-3000 driver against an engine mixer and a transport device: the
// surface's messages are fed to it at its idle tick, and what it sends is
// recorded with the start each message was given.

#include "remote/mcs/PMcsRemote.h"
#include "remote/mcs/POrbiterJoystick.h"
#include "testsupport/remote/RemoteFixture.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace remotetest;

namespace {

// A transport device with its switches and shown time.
class McsTransport : public PDevice {
public:
    McsTransport() : PDevice("Transport") {
        for (auto& value : switches) value.reset(new UIntValue(0, 1));
    }
    UValue* getParameter(std::int32_t id) const override {
        if (id == PMcsRemote::timeId) return time.get();
        const std::int32_t index = id - PMcsRemote::startId;
        return index >= 0 && index < 5 ? switches[static_cast<std::size_t>(index)].get() : nullptr;
    }

    std::array<FSharedHolder<UIntValue>, 5> switches;
    FSharedHolder<TTimeValue> time { new TTimeValue };
};

// The markers the keypad stores and locates to.
class MarkerLog : public TMarkerTarget {
public:
    void setMarker(int number, const TTime&) override { log.push_back("set " + std::to_string(number)); }
    void locateToMarker(int number) override { log.push_back("locate " + std::to_string(number)); }
    void locateNextMarker(const TTime&) override { }
    void locatePreviousMarker(const TTime&) override { }
    bool findNextMarker(const TTime&, TTime&) override { return false; }
    void insertMarker(const TTime&) override { }
    std::vector<std::string> log;
};

// Each message's bytes and its start.
class TimedWire : public PMidiReceiver {
public:
    struct Sent {
        std::vector<std::uint8_t> bytes;
        double start { -1.0 };
    };
    void receiveMidi(std::intptr_t, PMidiEvent* item) override {
        Sent sent;
        sent.start = item->getStart();
        if (item->isKindOf("PSysexEvent")) {
            const auto* sysex = static_cast<const PSysexEvent*>(item);
            for (int index = 0; index < sysex->getByteCount(); ++index) sent.bytes.push_back(sysex->byteAt(index));
        } else {
            std::uint8_t bytes[3] {};
            sent.bytes.assign(bytes, bytes + item->shortMessageBytes(bytes));
        }
        messages.push_back(std::move(sent));
    }
    std::vector<Sent> take() { return std::exchange(messages, {}); }
    Bytes takeBytes() {
        Bytes bytes;
        for (Sent& sent : take()) bytes.push_back(std::move(sent.bytes));
        return bytes;
    }

private:
    std::vector<Sent> messages;
};

class McsRemoteTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        desk->setName("Desk");
        mixer = new ZSPMixerDevice;
        for (int channel = 0; channel < 24; ++channel) mixer->createChannel(channel, false, false)->refreshParameters();
        studio->addDevice(mixer, 0);
        mixer->release();
        transport = new McsTransport;
        studio->addDevice(transport, 0);
        transport->release();
        markerDevice = std::make_unique<TransportDevice>();
        markerDevice->setMarkerTarget(&markers);
        mcs = new PMcsRemote;
        studio->addDevice(mcs, 0);
        mcs->release();
        mcsSurface = std::make_unique<PMidiInput>(nullptr, "MCS Surface", &timed);
        mcs->getMidiOutput()->connect(mcsSurface.get());
        mcs->activate();
        flush();
        timed.take();
    }
    void TearDown() override {
        mcs->deactivate();
        mcs->getMidiOutput()->disconnectAll();
        markerDevice.reset();
        RemoteTest::TearDown();
    }
    // The messages at one idle tick of the driver, notifications delivered.
    void surfaceSends(const Bytes& messages) {
        for (const auto& bytes : messages) {
            FSharedHolder<PMidiEvent> event;
            if (bytes[0] == PMidiEvent::sysexType)
                event.reset(new PSysexEvent(bytes.data(), static_cast<int>(bytes.size())));
            else
                event.reset(new PMidiEvent(bytes[0], bytes[1], bytes[2]));
            mcs->getMidiInput()->pushData(event.get());
        }
        FMessage idle(UController::idleTickMessage);
        mcs->handleMessage(&idle);
        flush();
    }
    static std::vector<std::uint8_t> key(int number) { return { 0xBF, 18, static_cast<std::uint8_t>(number) }; }
    static std::vector<std::uint8_t> configuration(int b8, int b9) {
        return {
            0xF0, 0x15, 0x25, 0x03, 0, 0, 0, 0, static_cast<std::uint8_t>(b8), static_cast<std::uint8_t>(b9), 0xF7
        };
    }
    UValue& volume(int channel) const { return *mixer->getChannel(channel)->getParameter(PMcsRemote::volumeId); }
    int orbiters() const {
        int count = 0;
        for (int index = 0; index < studio->getDeviceCount(); ++index)
            if (studio->getDevice(index)->isKindOf("POrbiterJoystick")) ++count;
        return count;
    }

    ZSPMixerDevice* mixer { nullptr };
    McsTransport* transport { nullptr };
    MarkerLog markers;
    std::unique_ptr<TransportDevice> markerDevice;
    PMcsRemote* mcs { nullptr };
    TimedWire timed;
    std::unique_ptr<PMidiInput> mcsSurface;
};

TEST_F(McsRemoteTest, FaderBytesAndVolumesConvertBothWays) {
    struct Case {
        int fader;
        int volume;
    };
    for (const Case& row : { Case { 0, 0 }, Case { 1, 281 }, Case { 91, 25571 }, Case { 92, 25856 }, Case { 93, 26053 },
                             Case { 127, 32751 } }) {
        EXPECT_EQ(PMcsRemote::volumeFromFader(row.fader), row.volume) << "fader " << row.fader;
        EXPECT_EQ(PMcsRemote::faderFromVolume(row.volume), row.fader) << "volume " << row.volume;
    }
}

TEST_F(McsRemoteTest, AFaderMovesItsChannelsVolumeAndAVolumeMovesTheFader) {
    surfaceSends({ { 0xBF, 16, 2 }, { 0xBF, 32 + 2, 92 } });
    EXPECT_EQ(volume(2).getValue(), 25856);
    EXPECT_TRUE(volume(2).isUserEditLocked());
    surfaceSends({ { 0xBF, 32 + 8 + 2, 127 } });
    EXPECT_EQ(volume(2).getValue(), 32751) << "any controller of the strip in its group of eight";
    surfaceSends({ { 0xBF, 17, 2 } });
    EXPECT_FALSE(volume(2).isUserEditLocked());
    timed.take();

    volume(4).userSetValue(0);
    flush();
    volume(4).userSetValue(25856);
    flush();
    EXPECT_EQ(timed.takeBytes(), (Bytes { { 0xBF, 36, 0 }, { 0xBF, 36, 92 } }));
    volume(4).userSetValue(25900);
    flush();
    EXPECT_TRUE(timed.takeBytes().empty()) << "the same fader byte is not sent again";
}

TEST_F(McsRemoteTest, TheKeypadStoresAMarkerAndLocatesToIt) {
    surfaceSends({ key(53) });
    EXPECT_EQ(mcs->getKeypadMode(), PMcsRemote::keypadStore);
    Bytes blanked { { 0xBF, 103, 0 } };
    for (int digit = 0; digit < 8; ++digit) blanked.push_back({ 0xBF, 104, 0 });
    blanked.insert(blanked.end(), { { 0xBF, 103, 6 }, { 0xBF, 104, 0x57 }, { 0xBF, 104, 0x4F } });
    EXPECT_EQ(timed.takeBytes(), blanked);

    surfaceSends({ key(41) });
    surfaceSends({ key(42) });
    const Bytes entry = timed.takeBytes();
    ASSERT_EQ(entry.size(), 14u);
    EXPECT_EQ(entry[7], (std::vector<std::uint8_t> { 0xBF, 103, 0 }));
    EXPECT_EQ(entry[8], (std::vector<std::uint8_t> { 0xBF, 104, 0x37 })) << "the latest digit, 2, at position 0";
    EXPECT_EQ(entry[9], (std::vector<std::uint8_t> { 0xBF, 104, 0x28 }));

    surfaceSends({ key(51) });
    EXPECT_EQ(markers.log, (std::vector<std::string> { "set 12" }));
    EXPECT_EQ(mcs->getLastMarker(), 12);
    EXPECT_EQ(mcs->getKeypadMode(), PMcsRemote::keypadIdle);

    surfaceSends({ key(55) });
    EXPECT_EQ(markers.log, (std::vector<std::string> { "set 12", "locate 12" }));
}

TEST_F(McsRemoteTest, LocateEntryWithoutDigitsGoesToMarkerOne) {
    surfaceSends({ key(52), key(51) });
    surfaceSends({ key(53), key(41), key(54), key(41) });
    EXPECT_EQ(markers.log, (std::vector<std::string> { "locate 1" }));
    EXPECT_EQ(mcs->getKeypadMode(), PMcsRemote::keypadIdle) << "deleting the only digit ends the entry";
}

TEST_F(McsRemoteTest, TheConfigurationIsAnsweredAndSetsTheStripCount) {
    surfaceSends({ configuration(1, 0) });
    const Bytes sent = timed.takeBytes();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (std::vector<std::uint8_t> { 0xF0, 0x15, 0x25, 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7 }));
    EXPECT_EQ(mcs->getStripCount(), 16);
    EXPECT_EQ(mcs->getVolumeValue(15), &volume(15));

    mixer->getParameter(PMcsRemote::selectedChannelId)->userSetValue(19);
    flush();
    EXPECT_EQ(mcs->getBank(), 1);
    EXPECT_EQ(mcs->getSelectedStrip(), 3);
    EXPECT_EQ(mcs->getVolumeValue(3), &volume(19));
    EXPECT_EQ(mcs->getVolumeValue(8), nullptr) << "bank 1 holds channels 16 to 23 only";

    surfaceSends({ configuration(7, 0) });
    EXPECT_EQ(mcs->getStripCount(), 64);
    surfaceSends({ configuration(100, 0) });
    EXPECT_EQ(mcs->getStripCount(), 64) << "never more strips than the remote holds";
    timed.take();
    surfaceSends({ { 0xF0, 0x15, 0x25, 0x03, 0, 0, 0, 0, 0, 0xF7 } });
    EXPECT_TRUE(timed.take().empty()) << "without b9 it is no configuration";
    EXPECT_EQ(mcs->getStripCount(), 64);
}

TEST_F(McsRemoteTest, TheJoystickBitMakesOneOrbiterAcrossResets) {
    surfaceSends({ configuration(0, 4) });
    surfaceSends({ configuration(0, 4) });
    EXPECT_EQ(orbiters(), 1);
    timed.take();
    mcs->refreshParameters();
    EXPECT_EQ(orbiters(), 0);
    EXPECT_EQ(timed.takeBytes().back(), (std::vector<std::uint8_t> { 0xF0, 0x15, 0x25, 0x03, 0xF7 }));
    surfaceSends({ configuration(0, 4) });
    EXPECT_EQ(orbiters(), 1);
    EXPECT_EQ(studio->findDeviceByClass("PJoystickDevice"), mcs->getOrbiter());
}

TEST_F(McsRemoteTest, TheOrbiterMovesItsValuesFromChannel15AndSendsTheirChanges) {
    surfaceSends({ configuration(0, 4) });
    POrbiterJoystick* orbiter = mcs->getOrbiter();
    ASSERT_NE(orbiter, nullptr);
    UIntValue x(0, 127);
    UIntValue y(0, 254);
    y.setValue(254);
    timed.take();
    orbiter->bindAxes(&x, &y);
    EXPECT_EQ(timed.takeBytes(), (Bytes { { 0xBE, 2, 0 }, { 0xBE, 3, 127 } }));

    surfaceSends({ { 0xBE, 10, 127 }, { 0xBE, 2, 64 }, { 0xBE, 3, 0 } });
    EXPECT_TRUE(x.isUserEditLocked());
    EXPECT_EQ(x.getValue(), 64);
    EXPECT_EQ(y.getValue(), 0);
    EXPECT_TRUE(timed.takeBytes().empty()) << "a touched axis hears nothing back";
    surfaceSends({ { 0xBE, 10, 0 } });
    EXPECT_FALSE(x.isUserEditLocked());
    timed.take();
    x.setValue(100);
    flush();
    EXPECT_EQ(timed.takeBytes(), (Bytes { { 0xBE, 2, 100 } }));
    orbiter->bindAxes(nullptr, nullptr);
}

TEST_F(McsRemoteTest, DisplayCharactersLeaveOneMillisecondApart) {
    surfaceSends({ key(33) });
    EXPECT_EQ(mcs->getKnobMode(), 1);
    std::vector<double> starts;
    std::string row;
    for (const TimedWire::Sent& sent : timed.take()) {
        if (sent.bytes[1] != PMcsRemote::displayCharacter) continue;
        starts.push_back(sent.start);
        if (row.size() < 40) row.push_back(static_cast<char>(sent.bytes[2]));
    }
    EXPECT_EQ(row, "Gain1   Freq1   Q1                      ");
    ASSERT_EQ(starts.size(), 40u + 5 * 8);
    for (std::size_t index = 1; index < starts.size(); ++index)
        EXPECT_NEAR(starts[index] - starts[index - 1], 0.001, 1e-9) << "character " << index;
}

TEST_F(McsRemoteTest, StripKeysSelectAndToggleMuteAndSolo) {
    surfaceSends({ { 0xBF, 0, 5 + 24 } });
    EXPECT_EQ(mcs->getSelectedStrip(), 5);
    EXPECT_EQ(mixer->getParameter(PMcsRemote::selectedChannelId)->getValue(), 5);
    EXPECT_EQ(mcs->getKnobValue(0), mixer->getChannel(5)->getParameter(PMcsRemote::panId));

    UValue& mute = *mixer->getChannel(1)->getParameter(PMcsRemote::muteId);
    UValue& solo = *mixer->getChannel(9)->getParameter(PMcsRemote::soloId);
    surfaceSends({ { 0xBF, 0, 1 + 0 } });
    EXPECT_EQ(mute.getValue(), 1);
    EXPECT_TRUE(mute.isUserEditLocked());
    // Strip 9: the second group of eight, in the key's bits 5 and 6.
    surfaceSends({ { 0xBF, 0, 0x20 + 1 + 8 } });
    EXPECT_EQ(solo.getValue(), 0) << "eight strips: strip 9 has no channel";
    surfaceSends({ configuration(1, 0), { 0xBF, 0, 0x20 + 1 + 8 } });
    EXPECT_EQ(solo.getValue(), 1);
    EXPECT_TRUE(solo.isUserEditLocked());
    transport->switches[1]->setValue(1);
    flush();
    EXPECT_FALSE(solo.isUserEditLocked()) << "a stop ends the touches";
}

TEST_F(McsRemoteTest, ShiftSetsTheProgramsShiftModifierWhileHeld) {
    UController* controller = UController::get();
    ASSERT_NE(controller, nullptr);
    surfaceSends({ key(20) });
    EXPECT_NE(controller->getModifiers() & UController::shiftBit, 0);
    surfaceSends({ { 0xBF, 19, 20 } });
    EXPECT_EQ(controller->getModifiers() & UController::shiftBit, 0);
}

TEST_F(McsRemoteTest, TransportKeysSetTheirValuesAndTheValuesLightTheirLamps) {
    const auto value = [&](int slot) { return transport->switches[static_cast<std::size_t>(slot)]->getValue(); };
    surfaceSends({ key(56) });
    EXPECT_EQ(value(3), 1) << "rewind while held";
    surfaceSends({ { 0xBF, 19, 56 } });
    EXPECT_EQ(value(3), 0);
    surfaceSends({ key(60) });
    EXPECT_EQ(value(4), 1);
    surfaceSends({ key(60) });
    EXPECT_EQ(value(4), 0) << "record toggles";
    timed.take();
    surfaceSends({ key(59) });
    EXPECT_EQ(value(0), 1);
    EXPECT_EQ(timed.takeBytes(), (Bytes { { 0xBF, 18, 59 } })) << "the start lamp follows the value";
}

TEST_F(McsRemoteTest, KnobsStepByA96thOfTheRangeAndTheJogMovesTheShownTime) {
    UValue* pan = mcs->getKnobValue(0);
    ASSERT_NE(pan, nullptr);
    pan->setValue(pan->getMin() + 1000);
    const int step = (pan->getMax() - pan->getMin()) / 96;
    surfaceSends({ { 0xBF, 96, 3 } });
    EXPECT_EQ(pan->getValue(), pan->getMin() + 1000 + 3 * step);
    EXPECT_TRUE(pan->isUserEditLocked());
    surfaceSends({ { 0xBF, 96, 126 } });
    EXPECT_EQ(pan->getValue(), pan->getMin() + 1000 + step);

    // Steps 10 up (100 x 0.02 s = 2 s), then 2 down (4 x 0.02 s), never below 0.
    surfaceSends({ { 0xBF, 101, 10 } });
    EXPECT_DOUBLE_EQ(transport->time->getTime().getValue(), 2.0);
    surfaceSends({ { 0xBF, 101, 126 } });
    EXPECT_DOUBLE_EQ(transport->time->getTime().getValue(), 1.92);
    surfaceSends({ { 0xBF, 101, 64 } });
    EXPECT_DOUBLE_EQ(transport->time->getTime().getValue(), 0.0);
}

TEST_F(McsRemoteTest, TheTimeDisplayShowsTheTransportsDigitsLastFirst) {
    surfaceSends({ { 0xBF, 101, 10 } });
    const Bytes sent = timed.takeBytes();
    ASSERT_FALSE(sent.empty());
    CmText shown;
    transport->time->toString(shown);
    std::string digits;
    for (const char* character = shown.getChars(); *character; ++character)
        if (*character >= '0' && *character <= '9') digits.push_back(*character);
    ASSERT_FALSE(digits.empty());
    Bytes expected { { 0xBF, 103, 0 } };
    for (auto digit = digits.rbegin(); digit != digits.rend() && expected.size() <= 8; ++digit)
        expected.push_back({ 0xBF, 104, PMcsRemote::digitPatterns[static_cast<std::size_t>(*digit - '0')] });
    EXPECT_EQ(Bytes(sent.end() - static_cast<std::ptrdiff_t>(expected.size()), sent.end()), expected)
        << shown.getChars();
}

}  // namespace
