// The RWM2 calls over the scripted library: what fails before the library is open, the
// records' sizes checked, and the device records as a device describes itself.

#include "platform/rewire/ReWire.h"
#include "platform/rewire/ReWireScript.h"
#include "testsupport/EnvironmentScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace rewire {

namespace {

class ReWireCalls : public testing::Test {
protected:
    ReWireCalls() { Library::install(&script); }
    ~ReWireCalls() override {
        RWM2Close();
        Library::install(nullptr);
    }

    bool openLibrary() {
        OpenInfo info;
        return RWM2Open(&info) == 1;
    }

    Script script;
};

}  // namespace

TEST_F(ReWireCalls, EveryCallFailsUntilTheLibraryIsOpen) {
    int value = 0;
    DeviceInfo info;
    EXPECT_EQ(RWM2GetDeviceCount(&value), 0);
    EXPECT_EQ(RWM2GetDeviceInfo(0, &info), 0);
    EXPECT_EQ(RWM2OpenDevice(0, &value), 0);
    EXPECT_EQ(RWM2Idle(), 0);
    EXPECT_EQ(RWM2Close(), 0);
    ASSERT_TRUE(openLibrary());
    EXPECT_EQ(RWM2GetDeviceCount(&value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(openLibrary()) << "opened once only";
}

TEST_F(ReWireCalls, ARefusingLibraryAndNoServerLeaveReWireClosed) {
    script.setOpenFails(true);
    EXPECT_FALSE(openLibrary());
    Library::install(nullptr);
    // No server of that name: the bridge finds nothing to talk to.
    testsupport::EnvironmentScope noServer("JACK_DEFAULT_SERVER", "tarvex-no-such-server");
    testsupport::EnvironmentScope noStart("JACK_NO_START_SERVER", "1");
    EXPECT_FALSE(openLibrary());
    int count = 0;
    EXPECT_EQ(RWM2GetDeviceCount(&count), 0);
}

TEST_F(ReWireCalls, RecordsOfAnotherSizeAreRefused) {
    ASSERT_TRUE(openLibrary());
    script.addDevice({ "Synth", { "L", "R" }, { 0 } });
    DeviceInfo info;
    info.size = 8284;
    EXPECT_EQ(RWM2GetDeviceInfo(0, &info), 0);
    EXPECT_EQ(RWM2GetDeviceInfo(0, nullptr), 0);
    AudioInfo audio;
    audio.size = 16;
    EXPECT_EQ(RWM2SetAudioInfo(&audio), 0);
    OpenInfo open;
    open.size = 12;
    RWM2Close();
    EXPECT_EQ(RWM2Open(&open), 0);
}

TEST_F(ReWireCalls, TheDeviceRecordCarriesNamesAndStereoPairs) {
    ASSERT_TRUE(openLibrary());
    Script::Device device { "Bass Station", { "Mix L", "Mix R", "Kick", "Snare" }, { 0 } };
    device.maxEventsOut = 33;
    script.addDevice(device);
    auto info = std::make_unique<DeviceInfo>();
    ASSERT_EQ(RWM2GetDeviceInfo(0, info.get()), 1);
    EXPECT_STREQ(info->name, "Bass Station");
    EXPECT_EQ(info->channelCount, 4);
    EXPECT_STREQ(info->channelNames[3], "Snare");
    EXPECT_TRUE(testBit(info->stereoPairs, 0));
    EXPECT_FALSE(testBit(info->stereoPairs, 1));
    EXPECT_EQ(info->maxEventsOut, 33);
    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(0, &handle), 1);
    ASSERT_EQ(RWM2GetDeviceInfoByHandle(handle, info.get()), 1);
    EXPECT_STREQ(info->name, "Bass Station");
}

TEST_F(ReWireCalls, ADriveRendersTheWantedChannelsAndSendsTheQueuedEvents) {
    ASSERT_TRUE(openLibrary());
    script.addDevice({ "Synth", { "L", "R", "Aux" }, { 0 } });
    int handle = 0;
    ASSERT_EQ(RWM2OpenDevice(0, &handle), 1);
    Event request;
    request.type = playRequest;
    script.queueEvent(0, request);
    auto in = std::make_unique<DriveIn>();
    auto out = std::make_unique<DriveOut>();
    float left[8] {};
    float aux[8] {};
    in->frames = 8;
    in->buffers[0] = left;
    in->buffers[2] = aux;
    setBit(in->wanted, 0, true);
    Event records[4];
    out->events.capacity = 4;
    out->events.records = records;
    ASSERT_EQ(RWM2DriveAudio(handle, in.get(), out.get()), 1);
    EXPECT_TRUE(testBit(out->rendered, 0));
    EXPECT_FALSE(testBit(out->rendered, 2)) << "not wanted";
    EXPECT_FLOAT_EQ(left[7], Script::sampleValue(0, 7));
    EXPECT_EQ(aux[0], 0.0f);
    ASSERT_EQ(out->events.count, 1);
    EXPECT_EQ(records[0].type, playRequest);
}

}  // namespace rewire
