// The synchronisation devices' shared start-up: the device made once and
// added to the studio with its flags, and nothing made without a studio.

#include "sync/SyncDeviceStartUp.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int startUpDevicesMade { 0 };

class StartUpDevice : public PDevice {
public:
    StartUpDevice() : PDevice("Start-up Device") { ++startUpDevicesMade; }
    CmObject* clone() const override { return nullptr; }
    static CmObject* make(CmObject*) { return new StartUpDevice(); }
};

TEST(SyncDeviceStartUp, TheDeviceJoinsTheStudioWithItsFlagsAndNoStudioMakesNone) {
    startUpDevicesMade = 0;
    EXPECT_TRUE(syncdevices::addToStudio("Start-up Device", &StartUpDevice::make, syncdevices::studioFlags));
    EXPECT_EQ(startUpDevicesMade, 0) << "no studio, no device";

    struct Case {
        const char* kind;
        std::uint32_t flags;
    };
    const Case cases[] { { "Start-up Device", syncdevices::studioFlags }, { nullptr, 0 } };
    for (const Case& entry : cases) {
        auto studio = std::make_unique<PStudio>();
        startUpDevicesMade = 0;
        EXPECT_TRUE(syncdevices::addToStudio(entry.kind, &StartUpDevice::make, entry.flags));
        EXPECT_EQ(startUpDevicesMade, 1);
        PDevice* added = studio->findDeviceByName("Start-up Device");
        ASSERT_NE(added, nullptr);
        int index = -1;
        for (int i = 0; i < studio->getDeviceCount(); ++i)
            if (studio->getDevice(i) == added) index = i;
        ASSERT_GE(index, 0);
        EXPECT_EQ(studio->getDeviceFlags(index), entry.flags);
    }
}

}  // namespace
