// What the sample editor plays through the studio's clip previewer: the Play
// button's rules for cursor, selection and event, the selection commands
// with their pre-roll, the looping toggle and the preview gain.

#include "audio/MAudioEvent.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "graphed/GManipulator.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "timeedit/PTimeEditor.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clip previewer that notes every play it is asked for and plays until stopped.
class SamplePreviewRecorder : public PPreviewer {
public:
    struct Play {
        CmObject* medium;
        std::int64_t start;
        std::int64_t count;
        CmObject* owner;
        float gain;
    };
    void play(CmObject* medium, std::int64_t start, std::int64_t count, CmObject* owner, float gain) override {
        plays.push_back({ medium, start, count, owner, gain });
        PPreviewer::play(medium, start, count, owner, gain);
    }
    void scrub(CmObject* medium, std::int64_t start, std::int64_t count, std::int64_t position) override {
        scrubs.push_back({ medium, start, count, nullptr, static_cast<float>(position) });
        PPreviewer::scrub(medium, start, count, position);
    }
    void stop() override {
        ++stops;
        PPreviewer::stop();
    }
    double getPosition() const override { return position; }
    // The preview runs out by itself at frame played: the owner stays, as the engine's does.
    void finish(double played) {
        position = played;
        setState(playing | scrubbing, false);
        changed(changeState);
    }
    double position { 0.0 };
    std::vector<Play> plays;
    std::vector<Play> scrubs;  // the gain field holds the starting position
    int stops { 0 };
};

class SampleEditorPreviewTest : public SampleEditorTest {
protected:
    void SetUp() override {
        SampleEditorTest::SetUp();
        ASSERT_EQ(PStudio::get(), &studio);
        if (PPreviewer* deck = studio.lookupPreviewer("PAudioClip")) studio.unregisterPreviewer(deck);
        ASSERT_TRUE(studio.registerPreviewer(player.get(), "PAudioClip"));
    }
    void TearDown() override {
        studio.unregisterPreviewer(player.get());
        SampleEditorTest::TearDown();
    }
    PSampleEditor* openSecond() {
        clip = poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
        return clip ? openClip(clip) : nullptr;
    }
    // A selection made while a preview runs only moves the cursor when it ends: stop first.
    void stopPreview() {
        if (player->isPlaying()) player->stop();
        settle();
    }
    void pressPlay(PSampleEditor* window) {
        window->switchPlay(true);
        settle();
    }
    void expectLastPlay(std::int64_t start, std::int64_t count, const char* why) {
        ASSERT_FALSE(player->plays.empty()) << why;
        EXPECT_EQ(player->plays.back().start, start) << why;
        EXPECT_EQ(player->plays.back().count, count) << why;
    }

    // The transport's "Return to Start Position on Stop" as its preference page sets it.
    static void setReturnToStart(bool on) {
        FSharedHolder<GPreferenceManager> manager(new GPreferenceManager);
        ASSERT_TRUE(TransportDevice::addPreferences(manager.get()));
        const char* const path[] = { TransportDevice::preferencePage, TransportDevice::returnToStartKey, nullptr };
        auto* preference = dynamic_cast<GPreferenceValue*>(manager->getPreference(path));
        ASSERT_NE(preference, nullptr);
        FSharedHolder<UIntValue> value(new UIntValue(0, 1));
        value->setTag(preference->getId());
        value->setValue(on ? 1 : 0);
        TransportDevice::applyPreference(value.get(), GPreferenceValue::applySetting);
        ASSERT_EQ(TransportDevice::get()->isReturnToStartOnStop(), on);
    }
    static bool previewing(PSampleEditor* window) {
        return window->getStateFlags() & PTimeEditor::autoScrollSuspendedFlag;
    }

    PStudio studio;
    FSharedHolder<SamplePreviewRecorder> player { new SamplePreviewRecorder };
    PAudioClip* clip { nullptr };
};

TEST_F(SampleEditorPreviewTest, PlayStartsAtTheCursorOrPlaysALongSelection) {
    PSampleEditor* window = openSecond();
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const std::int64_t frames = clip->getFrameCount();

    viewer->setRange(-1, 0, true);
    settle();
    window->setCursorFrame(frames - 10);
    pressPlay(window);
    expectLastPlay(0, frames, "a cursor 10 frames before the end plays all");
    EXPECT_EQ(player->plays.back().owner, window);
    EXPECT_FLOAT_EQ(player->plays.back().gain, 1.0f);
    EXPECT_EQ(window->getPlayValue()->getValue(), 1);

    stopPreview();
    viewer->setRange(10000, 150, true);
    settle();
    window->setCursorFrame(20000);
    pressPlay(window);
    expectLastPlay(20000, frames - 20000, "a short selection plays from the cursor");

    stopPreview();
    viewer->setRange(10000, 300, true);
    pressPlay(window);
    expectLastPlay(10000, 300, "a selection of 300 frames plays itself");
    EXPECT_EQ(window->getPreviewStart(), 10000);

    window->switchPlay(false);
    settle();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(window->getPlayValue()->getValue(), 0);
    close(window);
}

TEST_F(SampleEditorPreviewTest, SelectionCommandsPlayAroundTheSelection) {
    PSampleEditor* window = openSecond();
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    viewer->setRange(-1, 0, true);
    EXPECT_EQ(window->queryAction("Transport", "Play Selection Range"), -1);
    viewer->setRange(1000, 500, true);
    EXPECT_EQ(window->queryAction("Transport", "Play to Selection Start"), 1);

    EXPECT_EQ(window->sendAction("Transport", "Play to Selection Start"), 1);
    expectLastPlay(0, 1000, "the pre-roll reaches before the clip: from 0 to the selection");
    player->stop();
    settle();
    EXPECT_EQ(window->sendAction("Transport", "Play from Selection End"), 1);
    EXPECT_EQ(player->plays.back().start, 1500);
    EXPECT_LE(player->plays.back().start + player->plays.back().count, clip->getFrameCount());
    player->stop();
    settle();

    EXPECT_EQ(window->sendAction("Transport", "Loop Selection"), 1);
    expectLastPlay(1000, 500, "the selection loops");
    EXPECT_TRUE(player->isLooping());
    const int stops = player->stops;
    EXPECT_EQ(window->sendAction("Transport", "Loop Selection"), 1);
    EXPECT_EQ(player->stops, stops + 1) << "the second press stops";
    EXPECT_FALSE(player->isPlaying());
    settle();
    close(window);
}

TEST_F(SampleEditorPreviewTest, EventModePlaysTheEventAtItsVolumeButNotBelowAFifth) {
    clip = poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 4000, 2000);
    event->setVolume(0.05f);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    window->getShowAudioEventValue()->setValue(1);
    window->getViewer()->setRange(-1, 0, true);
    settle();
    pressPlay(window);
    expectLastPlay(2000, 4000, "the event's part of the clip");
    EXPECT_FLOAT_EQ(player->plays.back().gain, 0.2f);
    event->setVolume(0.5f);
    EXPECT_FLOAT_EQ(window->getPreviewGain(), 0.5f);
    close(window);
}

TEST_F(SampleEditorPreviewTest, SpeakerAndScrubPlayFromThePressAndStopAtTheRelease) {
    PSampleEditor* window = openSecond();
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const UPoint at(100, viewer->getHeight() - 5);
    const std::int64_t frame = viewer->frameUnder(at);
    FSharedHolder<PSpeakerTool> speaker(new PSpeakerTool);
    FSharedHolder<GManipulator> heard(viewer->createManipulatorFor(speaker.get(), at));
    expectLastPlay(frame, clip->getFrameCount() - frame, "the speaker plays from the press to the end");
    EXPECT_EQ(player->plays.back().owner, nullptr) << "an audition has no owner";
    EXPECT_FALSE(player->isPlaying()) << "the button is up: the audition ends";
    EXPECT_EQ(viewer->getPlayHighlightStart(), -1);

    FSharedHolder<PScrubTool> scrubber(new PScrubTool);
    FSharedHolder<GManipulator> scrubbed(viewer->createManipulatorFor(scrubber.get(), at));
    ASSERT_EQ(player->scrubs.size(), 1u);
    EXPECT_EQ(player->scrubs.back().count, clip->getFrameCount());
    EXPECT_FLOAT_EQ(player->scrubs.back().gain, static_cast<float>(frame));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(window->getStateFlags() & PSampleEditor::scrubbingFlag);
    EXPECT_EQ(window->getCursorFrame(), frame);
    close(window);
}

TEST_F(SampleEditorPreviewTest, AnEndedPreviewReturnsToItsStartOnlyWhenTheTransportSaysSo) {
    PSampleEditor* window = openSecond();
    ASSERT_NE(window, nullptr);
    window->getViewer()->setRange(-1, 0, true);
    settle();
    for (const bool returnToStart : { true, false }) {
        SCOPED_TRACE(returnToStart ? "return to start" : "stay");
        setReturnToStart(returnToStart);
        window->setCursorFrame(20000);
        pressPlay(window);
        expectLastPlay(20000, clip->getFrameCount() - 20000, "from the cursor");
        EXPECT_TRUE(previewing(window)) << "the time editor previews while the editor's preview plays";
        player->finish(5000);
        settle();
        EXPECT_FALSE(previewing(window));
        EXPECT_EQ(window->getPlayValue()->getValue(), 0);
        EXPECT_EQ(window->getCursorFrame(), returnToStart ? 20000 : 25000);
    }
    setReturnToStart(true);
    close(window);
}

TEST_F(SampleEditorPreviewTest, ReleasingTheScrubOfAnEventLocatesTheTransportThere) {
    clip = poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    // 4000 frames of the clip from frame 2000, at one second.
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 4000, 2000);
    struct Case {
        bool ofEvent;
        const char* why;
    };
    for (const Case& each : { Case { false, "a clip's scrub leaves the project alone" },
                              Case { true, "an event's scrub locates the project" } }) {
        SCOPED_TRACE(each.why);
        PSampleEditor* window = each.ofEvent ? openEvent(event) : openClip(clip);
        ASSERT_NE(window, nullptr);
        showFrames(window, 0, 8000);
        PSampleViewer* viewer = window->getViewer();
        device->setPosition(TTime(TTimeDomain(), 30.0));
        const UPoint at(viewer->getWidth() / 2, viewer->getHeight() - 5);
        const std::int64_t frame = viewer->frameUnder(at);
        FSharedHolder<PScrubTool> scrubber(new PScrubTool);
        FSharedHolder<GManipulator> scrubbed(viewer->createManipulatorFor(scrubber.get(), at));
        ASSERT_FALSE(player->scrubs.empty());
        settle();
        const double expected = each.ofEvent ? 1.0 + static_cast<double>(frame - 2000) / 44100.0 : 30.0;
        EXPECT_NEAR(device->getPosition().getValueIn(TTimeDomain()), expected, 1e-4);
        close(window);
    }
}

}  // namespace
