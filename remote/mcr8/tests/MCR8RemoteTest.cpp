// The MCR8 driver against an engine mixer and a transport device, fed its
// messages as they arrive from the surface and handled at the idle tick.

#include "remote/mcr8/PMCR8Remote.h"
#include "testsupport/remote/RemoteFixture.h"

#include "collect/FMessage.h"
#include "midi/PMidiEvent.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace remotetest;

namespace {

// A transport device with its five switches.
class Mcr8Transport : public PDevice {
public:
    Mcr8Transport() : PDevice("Transport") {
        for (auto& value : values) value.reset(new UIntValue(0, 1));
    }
    UValue* getParameter(std::int32_t id) const override {
        const std::int32_t index = id - PMCR8Remote::startId;
        return index >= 0 && index < 5 ? values[static_cast<std::size_t>(index)].get() : nullptr;
    }
    UValue& value(std::int32_t id) const { return *getParameter(id); }

private:
    std::array<FSharedHolder<UIntValue>, 5> values;
};

class MCR8RemoteTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // The fixture's desk steps aside for a real engine mixer.
        desk->setName("Desk");
        mixer = new ZSPMixerDevice;
        for (int channel = 0; channel < 2; ++channel) mixer->createChannel(channel, false, false)->refreshParameters();
        studio->addDevice(mixer, 0);
        mixer->release();
        transport = new Mcr8Transport;
        studio->addDevice(transport, 0);
        transport->release();
        mcr8 = new PMCR8Remote;
        studio->addDevice(mcr8, 0);
        mcr8->release();
        mcr8->activate();
        flush();
    }
    void TearDown() override {
        mcr8->deactivate();
        RemoteTest::TearDown();
    }
    // The messages at one idle tick of the driver.
    void press(const Bytes& messages) {
        for (const auto& bytes : messages) {
            FSharedHolder<PMidiEvent> event(new PMidiEvent(bytes[0], bytes[1], bytes[2]));
            mcr8->getMidiInput()->pushData(event.get());
        }
        FMessage idle(UController::idleTickMessage);
        mcr8->handleMessage(&idle);
        flush();
    }
    UValue& strip(std::int32_t id, int channel = 0) const { return *mixer->getChannel(channel)->getParameter(id); }
    UValue& transportValue(std::int32_t id) const { return transport->value(id); }
    // Every value the driver may move, as text, to see that nothing moved.
    std::string snapshot() const {
        std::string all;
        for (int channel = 0; channel < 2; ++channel)
            for (std::int32_t id :
                 { PMCR8Remote::volumeId, PMCR8Remote::panId, PMCR8Remote::soloId, PMCR8Remote::muteId }) {
                const UValue& value = strip(id, channel);
                all += std::to_string(value.getValue()) + (value.isUserEditLocked() ? "L " : " ");
            }
        for (std::int32_t id = PMCR8Remote::startId; id <= PMCR8Remote::recordId; ++id)
            all += std::to_string(transportValue(id).getValue()) + " ";
        return all;
    }

    ZSPMixerDevice* mixer { nullptr };
    Mcr8Transport* transport { nullptr };
    PMCR8Remote* mcr8 { nullptr };
};

TEST_F(MCR8RemoteTest, FirstDataBytesChooseTheirControls) {
    struct Case {
        int firstByte;
        int control;
    };
    for (const Case& row :
         { Case { 0, 17 }, Case { 8, 8 }, Case { 9, 6 }, Case { 18, 7 }, Case { 19, 1 }, Case { 21, 4 }, Case { 22, 3 },
           Case { 30, 0 }, Case { 47, 41 }, Case { 64, 51 }, Case { 79, 75 }, Case { 83, 50 }, Case { 95, 49 },
           Case { 96, 89 }, Case { 97, 0 }, Case { 127, 0 } })
        EXPECT_EQ(PMCR8Remote::controlNumber(row.firstByte), row.control) << "first byte " << row.firstByte;
}

TEST_F(MCR8RemoteTest, EachControlActsAsTheTableSays) {
    using Check = std::function<void()>;
    struct Case {
        const char* what;
        Bytes messages;
        Check check;
    };
    const std::vector<Case> table {
        { "volume 1 at full: 127 x 257, touched",
          { { 0xB0, 64, 127 } },
          [&] {
              EXPECT_EQ(strip(PMCR8Remote::volumeId).getValue(), 32639);
              EXPECT_TRUE(strip(PMCR8Remote::volumeId).isUserEditLocked());
          } },
        { "the touch lasts past further moves",
          { { 0xB0, 64, 10 } },
          [&] {
              EXPECT_EQ(strip(PMCR8Remote::volumeId).getValue(), 2570);
              EXPECT_TRUE(strip(PMCR8Remote::volumeId).isUserEditLocked());
          } },
        { "rewind held",
          { { 0xB0, 19, 100 } },
          [&] { EXPECT_EQ(transportValue(PMCR8Remote::rewindId).getValue(), 1); } },
        { "rewind let go",
          { { 0xB0, 19, 0 } },
          [&] { EXPECT_EQ(transportValue(PMCR8Remote::rewindId).getValue(), 0); } },
        { "stop with 0 does nothing",
          { { 0xB0, 21, 0 } },
          [&] {
              EXPECT_EQ(transportValue(PMCR8Remote::stopId).getValue(), 0);
              EXPECT_TRUE(strip(PMCR8Remote::volumeId).isUserEditLocked());
          } },
        { "stop pressed: Stop and every touch released",
          { { 0xB0, 21, 1 } },
          [&] {
              EXPECT_EQ(transportValue(PMCR8Remote::stopId).getValue(), 1);
              EXPECT_FALSE(strip(PMCR8Remote::volumeId).isUserEditLocked());
              EXPECT_EQ(strip(PMCR8Remote::volumeId).getValue(), 2570);
          } },
        { "record pressed once",
          { { 0xB0, 23, 127 } },
          [&] { EXPECT_EQ(transportValue(PMCR8Remote::recordId).getValue(), 1); } },
        { "record pressed again",
          { { 0xB0, 23, 127 } },
          [&] { EXPECT_EQ(transportValue(PMCR8Remote::recordId).getValue(), 0); } },
        { "mute 2 toggled (before a solo, which the mixer lets override mutes)",
          { { 0xB0, 41, 1 } },
          [&] { EXPECT_EQ(strip(PMCR8Remote::muteId, 1).getValue(), 1); } },
        { "a note-off with a velocity presses solo 1",
          { { 0x80, 0, 64 } },
          [&] {
              EXPECT_EQ(strip(PMCR8Remote::soloId).getValue(), 1);
              EXPECT_TRUE(strip(PMCR8Remote::soloId).isUserEditLocked());
          } },
        { "pan 2 at 0", { { 0xB0, 73, 0 } }, [&] { EXPECT_EQ(strip(PMCR8Remote::panId, 1).getValue(), 0); } },
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        press(row.messages);
        row.check();
    }
}

TEST_F(MCR8RemoteTest, UnassignedControlsAndReleasedKeysChangeNothing) {
    const std::string before = snapshot();
    for (const Bytes& messages :
         { Bytes { { 0xB0, 8, 127 } }, Bytes { { 0xB0, 30, 127 } }, Bytes { { 0x90, 0, 0 } }, Bytes { { 0xB0, 22, 0 } },
           Bytes { { 0xB0, 97, 127 } }, Bytes { { 0xB0, 82, 127 } }, Bytes { { 0xB0, 80, 127 } } }) {
        press(messages);
        EXPECT_EQ(snapshot(), before) << "first byte " << int(messages[0][1]);
    }
}

TEST_F(MCR8RemoteTest, StripsBeyondTheMixersChannelsStayEmpty) {
    EXPECT_NE(mcr8->getStripValue(PMCR8Remote::volumeId, 1), nullptr);
    EXPECT_EQ(mcr8->getStripValue(PMCR8Remote::volumeId, 2), nullptr);
    const std::string before = snapshot();
    press({ { 0xB0, 66, 127 }, { 0xB0, 2, 127 }, { 0xB0, 42, 127 }, { 0xB0, 74, 127 } });
    EXPECT_EQ(snapshot(), before) << "volume, solo, mute and pan of strip 3";
}

TEST_F(MCR8RemoteTest, AChangeOfTheMixerEndsTheTouchesAndBindsItsChannelsAgain) {
    press({ { 0xB0, 64, 127 } });
    ASSERT_TRUE(strip(PMCR8Remote::volumeId).isUserEditLocked());
    mixer->createChannel(2, false, false);
    flush();
    EXPECT_FALSE(strip(PMCR8Remote::volumeId).isUserEditLocked());
    EXPECT_EQ(mcr8->getStripValue(PMCR8Remote::volumeId, 2), &strip(PMCR8Remote::volumeId, 2));
}

TEST_F(MCR8RemoteTest, TheTransportsStopValueEndsTheTouches) {
    press({ { 0xB0, 72, 100 } });
    ASSERT_TRUE(strip(PMCR8Remote::panId).isUserEditLocked());
    transportValue(PMCR8Remote::stopId).setValue(1);
    flush();
    EXPECT_FALSE(strip(PMCR8Remote::panId).isUserEditLocked());
}

TEST_F(MCR8RemoteTest, DeactivationEndsTheTouchesAndLetsTheStripsGo) {
    press({ { 0xB0, 64, 127 }, { 0xB0, 40, 1 } });
    ASSERT_TRUE(strip(PMCR8Remote::volumeId).isUserEditLocked());
    mcr8->deactivate();
    EXPECT_FALSE(strip(PMCR8Remote::volumeId).isUserEditLocked());
    EXPECT_FALSE(strip(PMCR8Remote::muteId).isUserEditLocked());
    EXPECT_EQ(mcr8->getStripValue(PMCR8Remote::volumeId, 0), nullptr);
}

TEST_F(MCR8RemoteTest, WithoutMixerOrTransportItsControlsAreInert) {
    mcr8->deactivate();
    PMCR8Remote alone;
    // A remote activated in a studio with neither device: every control does nothing.
    mixer->setName("Mixer");
    transport->setName("Transporter");
    alone.activate();
    const std::string before = snapshot();
    for (int firstByte = 0; firstByte <= PMCR8Remote::lastFirstByte; ++firstByte) {
        FSharedHolder<PMidiEvent> event(new PMidiEvent(0xB0, static_cast<std::uint8_t>(firstByte), 127));
        alone.handleMidiInput(event.get());
    }
    flush();
    EXPECT_EQ(snapshot(), before);
    alone.deactivate();
}

}  // namespace
