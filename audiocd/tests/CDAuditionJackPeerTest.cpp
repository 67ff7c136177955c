// A track of a disc image auditioned with the import dialog's Play button, heard
// through the engine on a dummy JACK server at the CD's rate and recorded by an
// independent JACK client: the recording holds the track sample for sample once the
// output latency has passed, and nothing of it is cut when the play ends.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audiocd/CdioCDGrabber.h"
#include "audiocd/PAudioCDGrabbingDialog.h"
#include "audiocd/tests/GrabberTestSupport.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "gui/grid/UMatrixView.h"
#include "platform/cd/tests/CdImage.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspdll/VE.h"
#include "zspinterfaces/APreviewerHost.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int cdRate { 44100 };
constexpr int trackSectors { 150 };
constexpr int framesPerSector { 588 };

class TwoOutputGraph : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
};

// The first sample that is audible, or -1.
std::int64_t onsetOf(const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.01f) return static_cast<std::int64_t>(i);
    return -1;
}

class CDAuditionJackPeer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.running()) << "jackd did not start";
        ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
        VE_OpenBlock block;
        block.channels = 2;
        ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
        engineOpen = true;
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
        AudioPreviewHost::install(&host);
        registerAudioHandlers();
        cue = cdtest::makeDiscImage(folder.getPath(), "disc", { { trackSectors, true, "sine 440 sine 660" } });
        ASSERT_FALSE(cue.empty());
        grabber = std::make_unique<CdioCDGrabber>(std::make_unique<audiocdtest::TestDrives>(cue, std::vector<int> {}));
    }
    void TearDown() override {
        if (dialog) dialog->destroy();
        pump();
        dialog.reset(nullptr);
        grabber.reset();
        AudioPreviewHost::install(nullptr);
        if (engineOpen) {
            destroyOperatorGraph();
            AGraphEnvironment::install(nullptr);
            VE_close();
        }
        WindowTest::TearDown();
    }

    // The left channel of the image's track as the program turns 16-bit samples into floats.
    std::vector<float> trackLeft() const {
        const std::string raw = testsupport::contentsOf(folder.file("disc.bin"));
        std::vector<float> left;
        for (std::size_t i = 0; i + 3 < raw.size(); i += 4) {
            std::int16_t sample = 0;
            std::memcpy(&sample, raw.data() + i, sizeof sample);
            left.push_back(static_cast<float>(sample) * (1.0f / 32767.0f));
        }
        return left;
    }

    testsupport::JackServer server { cdRate };
    testsupport::TemporaryFolder folder;
    TwoOutputGraph environment;
    APreviewerHost host;
    bool engineOpen { false };
    std::string cue;
    std::unique_ptr<CdioCDGrabber> grabber;
    FSharedHolder<PAudioCDGrabbingDialog> dialog;
};

TEST_F(CDAuditionJackPeer, ATrackPlayedFromTheDialogIsHeardSampleForSample) {
    const std::vector<float> expected = trackLeft();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(trackSectors * framesPerSector));
    testsupport::JackCapture capture(server.name(), static_cast<std::size_t>(cdRate) * 30);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));

    FNPath destination(folder.getPath().c_str(), FNPath::folderKind);
    dialog.reset(new PAudioCDGrabbingDialog(&destination));
    pump();
    ASSERT_EQ(dialog->getTrackList()->getRowCount(), 1);
    dialog->getTrackList()->selectRow(0);
    pump();
    dialog->playPressed();
    ASSERT_TRUE(grabber->isBusy()) << "the play did not start";
    EXPECT_EQ(dialog->getPlayedRow(), 0);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            pump();
            return !grabber->isBusy();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20)))
        << "the play never ended";
    pump();
    EXPECT_FALSE(dialog->isBusy()) << "the dialog is idle again after the play";

    // The capture runs on: it only has to have gone past the track.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const std::vector<float> heard = capture.samples();
            const std::int64_t onset = onsetOf(heard);
            return onset >= 0 && heard.size() >= static_cast<std::size_t>(onset) + expected.size();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(20)));
    const std::vector<float> heard = capture.samples();
    const std::int64_t shift = onsetOf(heard) - onsetOf(expected);
    ASSERT_GE(shift, 0);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(heard[static_cast<std::size_t>(shift) + i], expected[i]) << "frame " << i;
}

}  // namespace
