// The 9-pin port device: replies cut from the bytes that arrive, split, broken
// or mixed with noise, and the line itself on a pseudo-terminal pair.

#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "sync/P2Device.h"
#include "sync/P2DeviceSetupView.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class RecordingP2Device : public P2Device {
public:
    RecordingP2Device() : P2Device("9-Pin Test") { }
    void handleFrame(const std::uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }
    std::vector<Bytes> frames;
};

void feed(RecordingP2Device& device, const Bytes& bytes) {
    device.receiveBytes(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(P2DeviceReplies, OnlyWholeKnownRepliesWithTheirDataAreHandedOn) {
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        std::vector<Bytes> frames;
    };
    const Case cases[] {
        { "a split acknowledge is joined", { { 0x10 }, { 0x01, 0x11 } }, { { 0x10, 0x01, 0x11 } } },
        { "a bad checksum is dropped", { { 0x10, 0x01, 0x12 } }, {} },
        { "noise before a reply is skipped", { { 0x00, 0x45, 0x10, 0x01, 0x11 } }, { { 0x10, 0x01, 0x11 } } },
        { "a device type with its two bytes",
          { { 0x12, 0x11, 0x21, 0x25, 0x69 } },
          { { 0x12, 0x11, 0x21, 0x25, 0x69 } } },
        { "a device type without them is no reply", { { 0x10, 0x11, 0x21 } }, {} },
        { "a timecode reply short of its four bytes", { { 0x72, 0x04, 0x01, 0x02, 0x79 } }, {} },
        { "an unknown command", { { 0x20, 0x01, 0x21 } }, {} },
        { "first bytes of 0x80 and above are no reply", { { 0x80, 0x00, 0x80 } }, {} },
    };
    for (const Case& c : cases) {
        RecordingP2Device device;
        for (const Bytes& chunk : c.chunks) feed(device, chunk);
        EXPECT_EQ(device.frames, c.frames) << c.name;
    }
}

TEST(P2DeviceReplies, UnparsedBytesKeepOnlyTheLast18) {
    RecordingP2Device device;
    feed(device, Bytes(30, 0x05));
    EXPECT_EQ(device.getFill(), 18);
    feed(device, { 0x10, 0x01, 0x11 });
    EXPECT_EQ(device.frames.size(), 1u);
    EXPECT_EQ(device.getFill(), 0) << "nothing after the reply";
}

TEST(P2DeviceReplies, ATimecodeCommandCarriesBcdAndTheDropFrameBit) {
    std::uint8_t frame[P2Device::timecodeFrameLength] {};
    // 01:02:03:04 at 25 fps.
    const double frames = ((3600 + 2 * 60 + 3) * 25.0) + 4;
    P2Device::buildTimecodeCommand(TTime(TTimeDomain::frames25, 1.0, frames), 0x24, 0x31, frame);
    EXPECT_EQ(Bytes(frame, frame + 7), (Bytes { 0x24, 0x31, 0x04, 0x03, 0x02, 0x01, 0x5F }));
    P2Device::buildTimecodeCommand(TTime(TTimeDomain::dropFrames30, 1.0, 0.0), 0x24, 0x31, frame);
    EXPECT_EQ(frame[2], 0x40);
}

// The master side of a pseudo-terminal that stands for the machine.
class MachineLine {
public:
    MachineLine() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        if (const char* name = ::ptsname(master)) path = name;
    }
    ~MachineLine() {
        if (master >= 0) ::close(master);
    }
    void send(const Bytes& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int master { -1 };
    std::string path;
};

class P2DevicePeer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        studio = std::make_unique<PStudio>();
        ASSERT_FALSE(line.path.empty());
        SerialPort::setPortPath(3, line.path);
        device = new RecordingP2Device();
        studio->addDevice(device, 0);
        device->release();
    }
    void TearDown() override {
        device->deactivate();
        studio.reset();
        SerialPort::setPortPath(3, "");
        WindowTest::TearDown();
    }

    MachineLine line;
    std::unique_ptr<PStudio> studio;
    RecordingP2Device* device { nullptr };
};

TEST_F(P2DevicePeer, TheStoredPortIsOpenedAndPolledAndAnIndexOutsideTheTableClamped) {
    studio->writeIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, 3);
    device->activate();
    EXPECT_EQ(device->getPortIndex(), 3);
    ASSERT_TRUE(device->openPort());
    line.send({ 0x10, 0x01 });
    device->pollPort();
    line.send({ 0x11 });
    for (int attempt = 0; attempt < 100 && device->frames.empty(); ++attempt) {
        device->pollPort();
        runFor(2 * ms);
    }
    EXPECT_EQ(device->frames, (std::vector<Bytes> { { 0x10, 0x01, 0x11 } }));
    device->closePort();

    studio->writeIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, 12);
    device->activate();
    EXPECT_EQ(device->getPortIndex(), SerialPort::portCount - 1);
    studio->writeIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, -2);
    device->activate();
    EXPECT_EQ(device->getPortIndex(), 0);
}

TEST_F(P2DevicePeer, TheSetupPageStoresThePortOnlyOnApplyAndReopensTheLine) {
    SerialPort::setPortPath(1, line.path);
    device->setPortIndex(1);
    ASSERT_TRUE(device->openPort());
    auto* page = static_cast<P2DeviceSetupView*>(device->openWindow(P2Device::setupViewKind));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPendingPort(), 1);
    auto* menu = static_cast<UControl*>(page->getFirstSubview());
    menu->getValueObject()->userSetValue(3);
    EXPECT_EQ(page->getPendingPort(), 3);
    std::int32_t stored = -1;
    EXPECT_FALSE(studio->readIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, stored));
    EXPECT_EQ(device->getPortIndex(), 1) << "nothing before Apply";
    FMessage apply("Apply");
    EXPECT_EQ(page->handleMessage(&apply), 1);
    ASSERT_TRUE(studio->readIntSetting(device->getNameText().getChars(), P2Device::serialPortKey, stored));
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(device->getPortIndex(), 3) << "the device was activated again on it";
    EXPECT_TRUE(device->isPortOpen()) << "open again, on the line of entry 3";
    page->release();
    SerialPort::setPortPath(1, "");
}

TEST_F(P2DevicePeer, ALineHeldElsewhereGivesTheAlert) {
    const int holder = ::open(line.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    device->setPortIndex(3);
    std::vector<std::string> alerts;
    {
        ModalScript answer(controller, [&alerts](UWindow* window) {
            if (window->isKindOf("UAlert")) alerts.emplace_back(static_cast<UAlert*>(window)->getText().getChars());
        });
        EXPECT_FALSE(device->openPort());
    }
    EXPECT_FALSE(device->isPortOpen());
    EXPECT_EQ(alerts, (std::vector<std::string> { "The serial port ttyS3 could not be opened." }));
    ::close(holder);
}

}  // namespace
