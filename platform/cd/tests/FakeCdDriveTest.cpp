#include "platform/cd/FakeCdDrive.h"
#include "platform/cd/CdAudioReader.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeCdDriveTest, TakesOnlyItsOwnSpeedsAndHidesTheDiscWhileOpen) {
    const int single = CdDrive::singleSpeedBytes;
    FakeCdDrive drive(nullptr, { single, 4 * single, 16 * single });
    EXPECT_EQ(drive.getCurrentSpeed(), 16 * single);
    EXPECT_FALSE(drive.setSpeed(2 * single));
    EXPECT_TRUE(drive.setSpeed(4 * single));
    EXPECT_EQ(drive.getCurrentSpeed(), 4 * single);

    EXPECT_TRUE(drive.eject());
    EXPECT_TRUE(drive.isTrayOpen());
    EXPECT_EQ(drive.getEjectCount(), 1);
    EXPECT_EQ(drive.getTrackCount(), 0);
    EXPECT_FALSE(drive.hasMedium());
    EXPECT_EQ(drive.openReader(), nullptr);
    EXPECT_TRUE(drive.closeTray());
    EXPECT_FALSE(drive.isTrayOpen());
}

}  // namespace
