// Grabs from disc images and compares with cd-info's table of contents and
// with the WAVE files cd-paranoia writes of the same tracks.

#include "audiocd/CdioCDGrabber.h"
#include "audiocd/GrabListener.h"
#include "audiocd/tests/GrabberTestSupport.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "collect/FInitializer.h"
#include "platform/cd/tests/CdImage.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::size_t waveHeader = 44;

// What the job reported, in order.
struct Reports {
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<int> startedTracks;
    int stopAtProgressOfTrack { -1 };
};

class RecordingListener : public GrabListener {
public:
    RecordingListener(Reports& reports, AudioCDGrabber& grabber) : reports(reports), grabber(grabber) { }
    // A listener that starts the next job on this report finds the grabber idle.
    void grabFinished() override { add(grabber.isBusy() ? "finished while busy" : "finished"); }
    void progress(float) override {
        bool stopNow = false;
        {
            std::lock_guard hold(reports.lock);
            stopNow = reports.stopAtProgressOfTrack >= 0 && grabber.getCurrentTrack() == reports.stopAtProgressOfTrack;
        }
        if (stopNow) grabber.stop();
    }
    void fileStarted(const FNPath& path, int track) override {
        add("started " + std::string(path.getNameText().getChars()));
        std::lock_guard hold(reports.lock);
        reports.startedTracks.push_back(track);
    }
    void fileGrabbed(const FNPath& path) override { add("grabbed " + std::string(path.getNameText().getChars())); }

private:
    void add(const std::string& event) {
        std::lock_guard hold(reports.lock);
        reports.events.push_back(event);
    }
    Reports& reports;
    AudioCDGrabber& grabber;
};

class CdioCDGrabberPeerTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        cue = cdtest::makeDiscImage(folder.getPath(), "disc");
        ASSERT_FALSE(cue.empty());
        std::filesystem::create_directory(out());
        grabber = std::make_unique<CdioCDGrabber>(std::make_unique<audiocdtest::TestDrives>(cue, std::vector<int> {}));
        grabber->initialize();
        grabber->setDestination(FNPath((out() + "/Track").c_str(), FNPath::fileKind));
        grabber->setListener(std::make_unique<RecordingListener>(reports, *grabber));
        ASSERT_EQ(grabber->readTrackCount(), 4);
    }
    std::string out() const { return folder.file("out"); }
    std::string grabbed(const char* name) const { return testsupport::contentsOf(out() + "/" + name); }
    bool exists(const char* name) const { return std::filesystem::exists(out() + "/" + name); }
    std::string paranoia(int number) {
        return cdtest::cdParanoiaTrack(cue, number, folder.file("paranoia" + std::to_string(number) + ".wav"));
    }
    void grab() {
        ASSERT_TRUE(grabber->startGrab());
        grabber->waitForJob();
        EXPECT_FALSE(grabber->isBusy());
        EXPECT_EQ(grabber->getCurrentTrack(), -1);
    }
    std::vector<std::string> events() {
        std::lock_guard hold(reports.lock);
        return reports.events;
    }

    testsupport::TemporaryFolder folder;
    FNFileSystem fileSystem;
    std::string cue;
    Reports reports;
    std::unique_ptr<CdioCDGrabber> grabber;
};

TEST_F(CdioCDGrabberPeerTest, TracksAreThoseCdInfoLists) {
    int leadOut = -1;
    const std::vector<cdtest::ListedTrack> listed = cdtest::cdInfoTracks(cue, leadOut);
    ASSERT_EQ(listed.size(), 4u);
    for (int t = 0; t < 4; ++t) {
        const std::size_t i = static_cast<std::size_t>(t);
        const int end = i + 1 < listed.size() ? listed[i + 1].start : leadOut;
        EXPECT_EQ(grabber->getTrackAddress(t), listed[i].start) << t;
        EXPECT_EQ(grabber->getTrackLength(t), end - listed[i].start) << t;
        EXPECT_EQ(grabber->isAudioTrack(t), listed[i].audio) << t;
    }
    CmText name;
    ASSERT_TRUE(grabber->getDriveName(0, name));
    EXPECT_STREQ(name.getChars(), "ID 0: libcdio CDRWIN");
    EXPECT_NE(grabber->getStateFlags() & AudioCDGrabber::noSpeedControlFlag, 0);
    EXPECT_EQ(grabber->getSpeedCount(), 0);
}

TEST_F(CdioCDGrabberPeerTest, GrabbedTracksEqualCdParanoiasFilesAndSkipData) {
    grabber->selectAllTracks(true);
    grab();
    EXPECT_EQ(reports.startedTracks, (std::vector<int> { 0, 1, 2 }));
    const char* names[] = { "Track 01.wav", "Track 02.wav", "Track 03.wav" };
    for (int t = 0; t < 3; ++t) {
        const std::string expected = paranoia(t + 1);
        ASSERT_GT(expected.size(), waveHeader) << t;
        EXPECT_TRUE(grabbed(names[t]) == expected) << names[t];
    }
    EXPECT_FALSE(exists("Track 04.wav"));
    const std::vector<std::string> expectedEvents = { "started Track 01.wav",
                                                      "grabbed Track 01.wav",
                                                      "started Track 02.wav",
                                                      "grabbed Track 02.wav",
                                                      "started Track 03.wav",
                                                      "grabbed Track 03.wav",
                                                      "finished" };
    EXPECT_EQ(events(), expectedEvents);
}

TEST_F(CdioCDGrabberPeerTest, GrabRangeCopiesItsSectors) {
    const std::string track = paranoia(1).substr(waveHeader);
    const std::size_t sector = CdDrive::bytesPerSector;
    struct RangeCase {
        int length;
        std::size_t sectors;
    };
    for (const RangeCase& c : { RangeCase { 1500, 1500 }, RangeCase { -1, 2400 - 750 } }) {
        grabber->selectAllTracks(false);
        grabber->selectTrack(0, true);
        grabber->setGrabStart(0, 750);
        grabber->setGrabLength(0, c.length);
        grabber->setTrackName(0, ("range" + std::to_string(c.length)).c_str());
        grab();
        const std::string data = grabbed(("range" + std::to_string(c.length) + ".wav").c_str());
        ASSERT_EQ(data.size(), waveHeader + c.sectors * sector) << c.length;
        EXPECT_TRUE(data.substr(waveHeader) == track.substr(750 * sector, c.sectors * sector)) << c.length;
    }
}

TEST_F(CdioCDGrabberPeerTest, ExistingFilesAreNeverReplaced) {
    grabber->selectTrack(2, true);
    for (int i = 0; i < 3; ++i) grab();
    EXPECT_TRUE(exists("Track 03.wav"));
    EXPECT_TRUE(exists("Track 03-1.wav"));
    EXPECT_TRUE(exists("Track 03-02.wav"));
    EXPECT_EQ(grabbed("Track 03-1.wav"), grabbed("Track 03.wav"));
}

TEST_F(CdioCDGrabberPeerTest, StopDeletesThePartialFileAndKeepsFinishedOnes) {
    grabber->selectTrack(1, true);
    grabber->selectTrack(0, true);
    grabber->selectTrack(2, true);
    reports.stopAtProgressOfTrack = 1;
    grab();
    EXPECT_TRUE(exists("Track 01.wav"));
    EXPECT_FALSE(exists("Track 02.wav"));
    EXPECT_FALSE(exists("Track 03.wav"));
    const std::vector<std::string> expectedEvents = { "started Track 01.wav", "grabbed Track 01.wav",
                                                      "started Track 02.wav", "finished" };
    EXPECT_EQ(events(), expectedEvents);
}

// Each track's end lets its last frames be heard and aborts the player; the next track
// of the job is heard all the same.
TEST_F(CdioCDGrabberPeerTest, EveryTrackOfAPlayJobIsHeard) {
    audiofile::test::FakePreviewHost host;
    host.engineThread = true;
    host.latency = CdDrive::framesPerSector;
    grabber->selectTrack(1, true);
    grabber->selectTrack(2, true);
    ASSERT_TRUE(grabber->startPlay());
    grabber->waitForJob();
    const std::vector<float>& heard = host.heard[0];
    const std::size_t trackFrames[] = { 150 * CdDrive::framesPerSector, 225 * CdDrive::framesPerSector };
    ASSERT_GE(heard.size(), trackFrames[0] + trackFrames[1]);
    // The last of the third track (a tone) before the closing silence.
    const auto audible = [](float sample) { return sample > 0.01F || sample < -0.01F; };
    const auto lastSound = std::find_if(heard.rbegin(), heard.rend(), audible);
    EXPECT_GE(static_cast<std::size_t>(heard.rend() - lastSound), trackFrames[0] + trackFrames[1] - 1024);
    EXPECT_EQ(events(), std::vector<std::string> { "finished" });
}

TEST_F(CdioCDGrabberPeerTest, PlayJobReadsTheSelectionWithoutFiles) {
    grabber->selectTrack(1, true);
    grabber->selectTrack(3, true);
    EXPECT_EQ(grabber->getPlayPosition(), -1);
    ASSERT_TRUE(grabber->startPlay());
    grabber->waitForJob();
    EXPECT_EQ(grabber->getModeFlags() & AudioCDGrabber::playModeFlag, 0);
    EXPECT_EQ(grabber->getStateFlags() & (AudioCDGrabber::busyFlag | AudioCDGrabber::playDataFlag), 0);
    EXPECT_EQ(grabber->getPlayPosition(), -1);
    EXPECT_EQ(events(), std::vector<std::string> { "finished" });
    EXPECT_TRUE(std::filesystem::is_empty(out()));
}

}  // namespace
