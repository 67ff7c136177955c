// Checks the drive layer on disc images against cd-info, which reads the same
// CUE files with libcdio's own tools.

#include "platform/cd/CdAudioReader.h"
#include "platform/cd/CdDriveList.h"
#include "platform/cd/CdioDrive.h"
#include "platform/cd/tests/CdImage.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

using cdtest::ListedTrack;

class CdioDrivePeerTest : public testing::Test {
protected:
    void SetUp() override {
        cue = cdtest::makeDiscImage(folder.getPath(), "disc");
        ASSERT_FALSE(cue.empty());
    }
    testsupport::TemporaryFolder folder;
    std::string cue;
};

TEST_F(CdioDrivePeerTest, TableOfContentsIsThatOfCdInfo) {
    int leadOut = -1;
    const std::vector<ListedTrack> listed = cdtest::cdInfoTracks(cue, leadOut);
    ASSERT_EQ(listed.size(), 4u);
    auto drive = CdioDrive::open(cue);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->isImage());
    EXPECT_TRUE(drive->hasMedium());
    ASSERT_EQ(drive->getTrackCount(), 4);
    for (std::size_t t = 0; t < listed.size(); ++t) {
        CdTrackInfo info;
        ASSERT_TRUE(drive->readTrack(static_cast<int>(t) + 1, info));
        const int end = t + 1 < listed.size() ? listed[t + 1].start : leadOut;
        EXPECT_EQ(info.start, listed[t].start) << t;
        EXPECT_EQ(info.length, end - listed[t].start) << t;
        EXPECT_EQ(info.audio, listed[t].audio) << t;
    }
    CdTrackInfo none;
    EXPECT_FALSE(drive->readTrack(0, none));
    EXPECT_FALSE(drive->readTrack(5, none));
}

TEST_F(CdioDrivePeerTest, ImageHasNoSpeedOrTray) {
    auto drive = CdioDrive::open(cue);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->getSpeeds().empty());
    EXPECT_FALSE(drive->setSpeed(CdDrive::singleSpeedBytes));
    EXPECT_FALSE(drive->eject());
    EXPECT_FALSE(drive->isTrayOpen());
    EXPECT_FALSE(CdioDrive::open(folder.file("missing.cue")));
}

TEST_F(CdioDrivePeerTest, ReaderDeliversTheTrackAsCdParanoiaDoes) {
    const std::string expected = cdtest::cdParanoiaTrack(cue, 2, folder.file("paranoia.wav"));
    ASSERT_EQ(expected.size(), 44u + 150u * CdDrive::bytesPerSector);
    auto drive = CdioDrive::open(cue);
    auto reader = drive->openReader();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->seek(2400));
    std::string read;
    for (int s = 0; s < 150; ++s) {
        const std::int16_t* sector = reader->readSector();
        ASSERT_NE(sector, nullptr);
        read.append(reinterpret_cast<const char*>(sector), CdDrive::bytesPerSector);
    }
    EXPECT_TRUE(read == expected.substr(44));
}

TEST_F(CdioDrivePeerTest, ImageFolderListsCueFilesAsTheyAppear) {
    CdDriveList list;
    list.setListsDevices(false);
    list.setImageFolder(folder.getPath());
    EXPECT_EQ(list.getDriveCount(), 1);
    ASSERT_FALSE(cdtest::makeDiscImage(folder.getPath(), "another", { { 75, true, "sine 300" } }).empty());
    ASSERT_EQ(list.getDriveCount(), 2);
    // In name order: "another.cue" before "disc.cue".
    auto first = list.openDrive(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getTrackCount(), 1);
    EXPECT_FALSE(list.openDrive(2));
}

}  // namespace
