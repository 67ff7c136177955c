#include "audiocd/AudioCDGrabber.h"
#include "audiocd/CdioCDGrabber.h"
#include "audiocd/GrabListener.h"
#include "audiocd/tests/GrabberTestSupport.h"
#include "storage/FDefaultPool.h"
#include "testsupport/EnvironmentScope.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EnvironmentScope;

TEST(AudioCDGrabberTest, ExistsAsTheProgramsGrabberWhileAlive) {
    EXPECT_FALSE(hasCDGrabber());
    {
        AudioCDGrabber grabber;
        EXPECT_TRUE(hasCDGrabber());
        EXPECT_EQ(AudioCDGrabber::getGlobal(), &grabber);
    }
    EXPECT_FALSE(hasCDGrabber());
}

TEST(AudioCDGrabberTest, TableGrowsToAnIndexAndNeverPastADisc) {
    AudioCDGrabber grabber;
    grabber.setGrabStart(-4, 30);
    EXPECT_EQ(grabber.getGrabStart(0), 30);
    grabber.selectTrack(6, true);
    EXPECT_TRUE(grabber.isTrackSelected(6));
    EXPECT_FALSE(grabber.isTrackSelected(5));
    EXPECT_EQ(grabber.getGrabLength(5), 0);  // to the end of a track the base has not
    grabber.setGrabLength(2, 1500);
    EXPECT_EQ(grabber.getGrabLength(2), 1500);
    grabber.resetGrabRange(2);
    EXPECT_EQ(grabber.getGrabLength(2), 0);

    const int pastDisc = AudioCDGrabber::maxTracks + 3;
    grabber.setGrabStart(pastDisc, 40);
    grabber.selectTrack(pastDisc, true);
    EXPECT_EQ(grabber.getGrabStart(pastDisc), 0);
    EXPECT_FALSE(grabber.isTrackSelected(pastDisc));
    grabber.selectAllTracks(false);
    EXPECT_FALSE(grabber.hasSelection());
}

struct NameCase {
    const char* given;
    const char* fileName;
};

TEST(AudioCDGrabberTest, TrackNamesStayOneFileName) {
    AudioCDGrabber grabber;
    grabber.setDestination(FNPath("/music/cds/Track.wav", FNPath::fileKind));
    CmText name;
    grabber.getTrackFileName(2, name);
    EXPECT_STREQ(name.getChars(), "Track 03");
    const NameCase cases[] = {
        { "Intro", "Intro" },        { "../../etc/passwd", ".._.._etc_passwd" }, { "..", "_" },     { ".", "_" },
        { "tab\there", "tab_here" }, { "line\nbreak\x7F", "line_break_" },       { "", "Track 01" }
    };
    for (const NameCase& c : cases) {
        grabber.setTrackName(0, c.given);
        grabber.getTrackFileName(0, name);
        EXPECT_STREQ(name.getChars(), c.fileName) << c.given;
    }
}

TEST(AudioCDGrabberTest, DefaultDestinationIsTheMusicFolderElseHome) {
    {
        EnvironmentScope music("XDG_MUSIC_DIR", "/srv/music");
        EXPECT_STREQ(AudioCDGrabber::defaultDestination().fullPath().getChars(), "/srv/music/CD Track.wav");
    }
    EnvironmentScope music("XDG_MUSIC_DIR", nullptr);
    EnvironmentScope config("XDG_CONFIG_HOME", "/nonexistent/config");
    EnvironmentScope home("HOME", "/home/someone");
    EXPECT_STREQ(AudioCDGrabber::defaultDestination().fullPath().getChars(), "/home/someone/CD Track.wav");
}

struct StoredSpeedCase {
    int stored;
    int chosenIndex;
};

TEST(AudioCDGrabberTest, StoredSpeedChoosesTheDrivesSpeedOrItsLast) {
    const StoredSpeedCase cases[] = { { -1, 3 }, { 1, 1 }, { 4, 3 }, { 0, 0 } };
    for (const StoredSpeedCase& c : cases) {
        FDefaultPool::getGlobal()->setInt(AudioCDGrabber::settingsSection, AudioCDGrabber::speedKey, c.stored);
        FDefaultPool::getGlobal()->setInt(AudioCDGrabber::settingsSection, AudioCDGrabber::driveKey, 0);
        CdioCDGrabber grabber(std::make_unique<audiocdtest::TestDrives>("", audiocdtest::fakeSpeeds()));
        grabber.initialize();
        EXPECT_EQ(grabber.getDriveIndex(), 0);
        EXPECT_EQ(grabber.getSpeedCount(), 4);
        EXPECT_EQ(grabber.getSpeedIndex(), c.chosenIndex) << c.stored;
        EXPECT_EQ(grabber.getStateFlags() & AudioCDGrabber::noSpeedControlFlag, 0);
        grabber.setSpeed(2);
        grabber.shutdown();
        std::int32_t stored = -5;
        ASSERT_TRUE(
            FDefaultPool::getGlobal()->readInt(AudioCDGrabber::settingsSection, AudioCDGrabber::speedKey, stored));
        EXPECT_EQ(stored, 2);
    }
}

TEST(AudioCDGrabberTest, FakeDriveEjectsAndClosesWithoutADiscToGrab) {
    CdioCDGrabber grabber(std::make_unique<audiocdtest::TestDrives>("", audiocdtest::fakeSpeeds()));
    grabber.initialize();
    EXPECT_FALSE(grabber.isTrayOpen());
    EXPECT_TRUE(grabber.eject());
    EXPECT_TRUE(grabber.isTrayOpen());
    EXPECT_TRUE(grabber.closeTray());
    EXPECT_FALSE(grabber.isTrayOpen());
    EXPECT_EQ(grabber.readTrackCount(), 0);
    EXPECT_FALSE(grabber.startGrab());
    EXPECT_FALSE(grabber.isBusy());
}

TEST(AudioCDGrabberTest, WithoutDrivesNothingStarts) {
    CdioCDGrabber grabber(std::make_unique<audiocdtest::TestDrives>("/nonexistent/disc.cue", std::vector<int> {}));
    grabber.initialize();
    EXPECT_EQ(grabber.getSpeedCount(), 0);
    EXPECT_EQ(grabber.readTrackCount(), 0);
    EXPECT_FALSE(grabber.isAudioTrack(0));
    EXPECT_FALSE(grabber.startGrab());
    EXPECT_FALSE(grabber.startPlay());
    EXPECT_EQ(grabber.getStateFlags() & AudioCDGrabber::busyFlag, 0);
}

}  // namespace
