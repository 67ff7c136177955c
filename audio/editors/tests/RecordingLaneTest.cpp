// A take's lane while it records, on the headless window system: the waveform of the
// frames recorded so far and nothing past them though the event already reaches further,
// the take drawn again when more pairs arrive with the clock standing, and the whole
// waveform once the take ends.

#include "audio/MAudioInput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"
#include "engine/MContext.h"
#include "engine/MProject.h"
#include "storage/FFileStream.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

// The fixture's project rate.
constexpr int rate { 44100 };
// The clock stands at 3 s while the take records from 0 s: its event covers 0..3 s.
constexpr double clockSeconds { 3.0 };
constexpr int blockFrames { 4410 };

class RecordingLaneTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        track = addAudioTrack("Vox");
        rootContext.reset(new MContext(root.get()));
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
        // An active project delivers the changes of its nodes to their views.
        ASSERT_TRUE(root->activate());
        // The record file as the engine leaves it; the blocks it is fed are its samples.
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + file("take.wav") +
                                "' synth 4 sine 300 vol 0.3 2>/dev/null");
        for (const std::int16_t sample : soxSamples(file("take.wav")))
            samples.push_back(static_cast<float>(sample) / 32768.0f);
        ASSERT_GE(samples.size(), static_cast<std::size_t>(rate));
        editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 4.0), true);
        transport->locate(TTime(TTimeDomain::secondsDomain, clockSeconds));
        // The fixture's ticker, not a clock, carries the locate out: wait for it rather than for a clock.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return std::abs(transport->getClockPositionSeconds() - clockSeconds) < 1e-9; },
                                   std::chrono::seconds(10), std::chrono::milliseconds(2)))
            << "the clock stands at the take's reach";
        settle();
    }
    void TearDown() override {
        recorder()->setRecordArmed(false);
        root->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        AudioLaneTest::TearDown();
    }

    MAudioTrack* recorder() const { return track->getAudioTrack(); }
    FSharedHolder<PAudioSegment> startTake() {
        recorder()->setRecordArmed(true);
        FSharedHolder<FFileStream> stream(new FFileStream(nativePath(file("take.wav")).get(), FFileStream::readAccess));
        FSharedHolder<PAudioSegment> take(new PAudioSegment(stream.get()));
        take->setStart(0.0);
        take->setFlag(PAudioSegment::recordingFlag, true);
        EXPECT_TRUE(recorder()->getAudioInput()->pushData(take.get()));
        return take;
    }
    // The engine writes frames [from, to) of the file; then the idle tick and the paint.
    void record(int from, int to) {
        for (int f = from; f < to; f += blockFrames)
            ASSERT_TRUE(recorder()->getAudioInput()->onRecordedBlock(samples.data() + f, blockFrames, nullptr));
        FSharedHolder<FMessage> idle(new FMessage(MAudioTrack::idleMessage));
        recorder()->handleMessage(idle.get());
        settle();
    }
    // The lane's pixel column x, top to bottom, as the window shows it.
    std::vector<std::uint32_t> columnAt(int x) const {
        std::vector<std::uint32_t> column;
        const URect frame = lane(0)->getFrame();
        for (int y = 2; y < frame.getHeight() - 2; ++y) {
            UPoint point = inList(0, x, y);
            list->localToWindow(point);
            column.push_back(clientPixelAt(editor, point.x, point.y));
        }
        return column;
    }
    // Rows where column x differs from a column of the event's body with nothing drawn.
    int inkAt(int x, const std::vector<std::uint32_t>& empty) const {
        const std::vector<std::uint32_t> column = columnAt(x);
        int differing = 0;
        for (std::size_t y = 0; y < column.size(); ++y) differing += column[y] != empty[y] ? 1 : 0;
        return differing;
    }
    int columnOfSeconds(double seconds) const { return lane(0)->columnOf(seconds); }
    // Every column of the event's body from its start to recordedSeconds shows the waveform,
    // and every one from just past there to the event's end looks like an empty one.
    void expectWaveformUpTo(double recordedSeconds, const char* when) {
        const int edge = columnOfSeconds(recordedSeconds);
        const int end = columnOfSeconds(clockSeconds);
        const std::vector<std::uint32_t> empty = columnAt(end - 10);
        for (int x = columnOfSeconds(0.0) + 2; x < edge - 2; ++x)
            ASSERT_GE(inkAt(x, empty), 4) << when << ": no waveform in column " << x << " (edge " << edge << ")";
        for (int x = edge + 2; x < end - 2; ++x)
            ASSERT_EQ(inkAt(x, empty), 0) << when << ": something drawn past the recorded part in column " << x;
    }

    MProject project;
    FSharedHolder<MContext> rootContext;
    MAudioTrackFolder* track { nullptr };
    std::vector<float> samples;
};

TEST_F(RecordingLaneTest, ATakeShowsItsWaveformAsFarAsItRecordedAndGrowsAsPairsArrive) {
    FSharedHolder<PAudioSegment> take = startTake();
    record(0, rate / 2);
    ASSERT_TRUE(recorder()->isRecordingTake());
    FSharedHolder<MAudioEvent> event(recorder()->copyRecordEvent());
    ASSERT_TRUE(event);
    ASSERT_EQ(columnOfSeconds(lane(0)->eventEnd(event.get())), columnOfSeconds(clockSeconds)) << "the clock's reach";
    // Whole peaks only: the frames of an unfinished peak wait for the next block.
    expectWaveformUpTo(static_cast<double>(rate / 2 / 256 * 256) / rate, "half a second");

    // The clock stands: only the pairs that arrived make the lane draw the take again.
    list->redrawn.clear();
    record(rate / 2, rate);
    EXPECT_FALSE(list->redrawn.empty());
    expectWaveformUpTo(static_cast<double>(rate / 256 * 256) / rate, "a second");

    take->setEnd(clockSeconds);
    take->setFlag(PAudioSegment::recordingFlag, false);
    ASSERT_TRUE(recorder()->getAudioInput()->pushData(take.get()));
    settle();
    // The ended take's image is complete: its waveform reaches the event's end, as even as the
    // tone, where the recording had drawn nothing.
    const std::vector<std::uint32_t> recorded = columnAt(columnOfSeconds(0.5));
    for (const double seconds : { 1.2, 2.2, 2.8 })
        EXPECT_LE(inkAt(columnOfSeconds(seconds), recorded), 2) << "after the take, at " << seconds << " s";
}

}  // namespace
