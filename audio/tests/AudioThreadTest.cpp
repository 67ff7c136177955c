// The pull path between threads: the feeder pulls file segments through
// "Audio Out" while the global audio player locates and walks on another
// thread. Run under ThreadSanitizer as well.

#include "audio/MAudioEvent.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audiofile/WaveFileHandler.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "devices/PAudioSegment.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace {

// Only the WAVE handler is registered: the other start-up hooks start threads
// of the font libraries that this test has no business with.
class AudioThreadTest : public testing::Test {
protected:
    void SetUp() override {
        WaveFileHandler::registerWaveFileHandler();
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        std::vector<std::int16_t> samples(44100);
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<std::int16_t>((n % 100) * 300 - 15000);
        ASSERT_TRUE(writeWave(files.file("take.wav"), WaveFormat {}, samples.data(), 44100));
        clip.reset(new PAudioClip(nativePath(files.file("take.wav")).get()));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        auto* list = static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode());
        // Short events close together: every walk queues many segments.
        for (int index = 0; index < 200; ++index) {
            auto* event = new MAudioEvent(clip.get());
            event->setStart(index * 0.1);
            event->setOffset(index * 10.0);
            event->setLength(3000.0);
            list->insertEvent(event);
        }
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
        folder->activate();
    }
    void TearDown() override {
        folder->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
    }

    TemporaryFolder files;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FSharedHolder<PAudioClip> clip;
    MAudioTrackFolder* folder { nullptr };
};

}  // namespace

TEST_F(AudioThreadTest, TheFeederPullsWhileThePlayerLocatesAndWalks) {
    MAudioPlayer* player = MAudioPlayer::get();
    MAudioOutput* output = folder->getAudioTrack()->getAudioOutput();
    std::atomic<bool> done { false };
    auto walker = std::async(std::launch::async, [&] {
        for (int round = 0; round < 40; ++round) {
            player->prepareLocate(TTime(TTimeDomain::secondsDomain, (round % 4) * 2.0));
            player->advanceTo(25.0);
        }
        done = true;
    });
    int pulled = 0;
    while (!done.load()) {
        if (PAudioSegment* piece = output->pullSegmentAt(0.0)) {
            EXPECT_GT(piece->getLength(), 0.0);
            piece->release();
            ++pulled;
        }
    }
    walker.get();
    while (PAudioSegment* piece = output->pullSegmentAt(0.0)) {
        piece->release();
        ++pulled;
    }
    EXPECT_GT(pulled, 0);
}
