// The audio lane's scrub and speaker presses and the scrub tool's edge drags,
// on the headless window system: what the studio's clip player is handed (the
// segments, positions and clip range), where the editor's cursor and the
// transport end up, and which event the scrub leaves selected.

#include "audio/editors/PClipPreviewHook.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/CmContainer.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "graphed/GManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UCursorShapes.h"
#include "media/PMediaDescriptor.h"
#include "platform/win/Keys.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Span {
    double start;
    double length;
    double offset;
};

struct ClipScrub {
    CmObject* medium;
    std::int64_t first;
    std::int64_t count;
    std::int64_t position;
};

// A clip player that notes what it is handed. It plays until stopped; its position
// is the fixed answer when one is set, else the last position it was sent.
class NotingPlayer : public PPreviewer {
public:
    void playSegments(CmObject* segments, CmObject* owner) override {
        spans = spansOf(segments);
        PPreviewer::playSegments(segments, owner);
    }
    void scrubSegmentsAt(CmObject* segments, std::int64_t position) override {
        spans = spansOf(segments);
        scrubbedFrom = position;
        PPreviewer::scrubSegmentsAt(segments, position);
    }
    void scrub(CmObject* medium, std::int64_t first, std::int64_t count, std::int64_t position) override {
        clipScrubs.push_back({ medium, first, count, position });
        if (!refuses) PPreviewer::scrub(medium, first, count, position);
    }
    void stop() override {
        ++stops;
        PPreviewer::stop();
    }
    void setPosition(double position, int) override { sent.push_back(position); }
    double getPosition() const override { return answer >= 0.0 ? answer : (sent.empty() ? 0.0 : sent.back()); }

    static std::vector<Span> spansOf(CmObject* segments) {
        std::vector<Span> found;
        auto* list = dynamic_cast<CmContainer*>(segments);
        for (int i = 0; list && i < list->getCount(); ++i)
            if (auto* segment = dynamic_cast<PAudioSegment*>(list->at(i)))
                found.push_back({ segment->getStart(), segment->getLength(), segment->getOffset() });
        return found;
    }

    std::vector<Span> spans;
    std::int64_t scrubbedFrom { -1 };
    std::vector<ClipScrub> clipScrubs;
    std::vector<double> sent;
    double answer { -1.0 };
    bool refuses { false };
    int stops { 0 };
};

class AudioLanePreviewTest : public AudioLaneTest {
protected:
    static constexpr double clipSeconds { 1.0 };

    void SetUp() override {
        AudioLaneTest::SetUp();
        ASSERT_EQ(PStudio::get(), &studio);
        // The start-up hooks may have made the program's deck, whose player the test's replaces.
        if (PPreviewer* deckPlayer = studio.lookupPreviewer("PAudioClip")) studio.unregisterPreviewer(deckPlayer);
        ASSERT_TRUE(studio.registerPreviewer(player.get(), "PAudioClip"));
        track = addAudioTrack("Vox");
        clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
        // 10 columns a second: the events span columns 20..30 and 40..50.
        first = addAudioEvent(track, clip, 2.0);
        second = addAudioEvent(track, clip, 4.0);
    }
    void TearDown() override {
        studio.unregisterPreviewer(player.get());
        AudioLaneTest::TearDown();
    }

    template <class Tool>
    void useTool() {
        auto* tool = new Tool;
        list->setTool(tool);
        tool->release();
    }
    UPoint screenAt(int x, int y) const { return onScreen(0, x, y); }
    int bottomRow() const { return lane(0)->getFrame().getHeight() - 4; }
    double transportSeconds() const { return device->getPosition().getValueIn(TTimeDomain()); }
    static void expectSpans(const std::vector<Span>& got, const std::vector<Span>& wanted) {
        ASSERT_EQ(got.size(), wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            EXPECT_NEAR(got[i].start, wanted[i].start, 1e-6) << "segment " << i;
            EXPECT_NEAR(got[i].length, wanted[i].length, 1e-6) << "segment " << i;
            EXPECT_NEAR(got[i].offset, wanted[i].offset, 1e-6) << "segment " << i;
        }
    }

    PStudio studio;
    FSharedHolder<NotingPlayer> player { new NotingPlayer };
    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
    MAudioEvent* first { nullptr };
    MAudioEvent* second { nullptr };
};

TEST_F(AudioLanePreviewTest, TheSpeakerPlaysTheTrackFromThePressUntilReleaseAndLocatesWhereItGot) {
    useTool<PSpeakerTool>();
    // A quarter of a second played.
    player->answer = 0.25 * sampleRate;
    gesture({ screenAt(25, 10) });
    // From 2.5 s: the rest of the first event, then the second one at 1.5 s.
    expectSpans(player->spans, { { 0.0, 0.5, 0.5 }, { 1.5, 1.0, 0.0 } });
    EXPECT_EQ(player->getOwner(), nullptr) << "stopped at the release";
    EXPECT_GE(player->stops, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(transportSeconds(), 2.75, 1e-6) << "the pressed time plus what was played";
    EXPECT_NEAR(editor->getCursorTime().getValueIn(TTimeDomain()), 2.75, 1e-6);
    EXPECT_EQ(editor->getStateFlags() & PTimeEditor::autoScrollSuspendedFlag, 0u) << "preview mode ended";
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(AudioLanePreviewTest, WithoutAClipPlayerTheSpeakerAndScrubPressesDoNothing) {
    studio.unregisterPreviewer(player.get());
    device->setPosition(TTime(TTimeDomain(), 7.0));
    settle();
    useTool<PSpeakerTool>();
    gesture({ screenAt(25, 10) });
    useTool<PScrubTool>();
    gesture({ screenAt(25, 10), screenAt(45, 10) });
    EXPECT_TRUE(player->spans.empty());
    EXPECT_EQ(player->scrubbedFrom, -1);
    EXPECT_NEAR(transportSeconds(), 7.0, 1e-6);
}

TEST_F(AudioLanePreviewTest, AScrubFollowsThePointerAndLeavesTheEventUnderItSelected) {
    useTool<PScrubTool>();
    list->getSelection()->add(first);
    gesture({ screenAt(25, 10), screenAt(35, 10), screenAt(45, 10) });
    EXPECT_EQ(player->scrubbedFrom, std::llround(2.5 * sampleRate)) << "the pressed time, in samples of the track";
    expectSpans(player->spans, { { 2.0, 1.0, 0.0 }, { 4.0, 1.0, 0.0 } });
    ASSERT_FALSE(player->sent.empty());
    EXPECT_DOUBLE_EQ(player->sent.back(), std::llround(4.5 * sampleRate));
    EXPECT_FALSE(player->isPlaying());
    GSelection* selection = list->getSelection();
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_TRUE(selection->includes(second)) << "the event under the last scrub position";
    EXPECT_NEAR(transportSeconds(), 4.5, 1e-6);
}

TEST_F(AudioLanePreviewTest, SizingAnEventsEndWithTheScrubToolScrubsTheClipAtTheDraggedEdge) {
    useTool<PScrubTool>();
    // Pressed a column left of the end, which the drag keeps: the end goes to 2.8 s.
    gesture({ screenAt(29, bottomRow()), screenAt(28, bottomRow()), screenAt(27, bottomRow()) });
    ASSERT_EQ(player->clipScrubs.size(), 1u);
    const ClipScrub& began = player->clipScrubs.front();
    EXPECT_EQ(began.medium, clip);
    EXPECT_EQ(began.first, 0);
    EXPECT_EQ(began.count, clip->getFrameCount());
    EXPECT_EQ(began.position, std::llround(clipSeconds * sampleRate)) << "the event's end";
    ASSERT_FALSE(player->sent.empty());
    // The clip's frame at the dragged end, which is where the event ends after the drag.
    EXPECT_NEAR(player->sent.back(), 0.8 * sampleRate, 1e-6);
    EXPECT_FALSE(player->isPlaying()) << "stopped when the drag ended";
    EXPECT_NEAR(first->getLength(), 0.8 * sampleRate, 1e-6);
    EXPECT_EQ(player->scrubbedFrom, -1) << "no scrub of the track";
}

// Lets the content slip by up to half a second, as audio events of a half-second clip range may.
class HalfSecondSlip : public MEventEditHandler {
public:
    bool getOffsetLimits(MContext*, MEvent*, double& minimum, double& maximum) override {
        minimum = 0.0;
        maximum = 0.5;
        return true;
    }
};

TEST_F(AudioLanePreviewTest, ASlipWithTheScrubToolPreviewsTheOffsetItCommits) {
    first->setOffset(0.5 * sampleRate);
    first->setLength(0.5 * sampleRate);
    lane(0)->getContext()->setEditHandler(std::make_unique<HalfSecondSlip>());
    settle();
    useTool<PScrubTool>();
    holding(win::VK_LCONTROL, [&] {
        holding(win::VK_LSHIFT, [&] { gesture({ screenAt(22, 10), screenAt(23, 10), screenAt(24, 10) }); });
    });
    ASSERT_EQ(player->clipScrubs.size(), 1u);
    EXPECT_EQ(player->clipScrubs.front().position, std::llround(0.5 * sampleRate)) << "the event's offset";
    ASSERT_FALSE(player->sent.empty());
    EXPECT_NEAR(first->getOffset(), 0.3 * sampleRate, 1e-6) << "the content moved with the mouse";
    EXPECT_DOUBLE_EQ(player->sent.back(), first->getOffset());
    EXPECT_FALSE(player->isPlaying());
}

// The track's own edit rules: the content slips inside its clip, no further, as one undo step.
TEST_F(AudioLanePreviewTest, ASlipWithTheTracksOwnRulesStaysInsideTheClipAndUndoes) {
    first->setLength(0.5 * sampleRate);
    settle();
    useTool<GSelectTool>();
    // Two columns left: the content moves 0.2 s earlier under the event.
    holding(win::VK_LCONTROL, [&] {
        holding(win::VK_LSHIFT, [&] { gesture({ screenAt(22, 10), screenAt(21, 10), screenAt(20, 10) }); });
    });
    EXPECT_NEAR(first->getOffset(), 0.2 * sampleRate, 1e-6);
    EXPECT_EQ(undoCount(), 1);
    // Far past the clip's end: held where the clip ends with the event's end.
    holding(win::VK_LCONTROL, [&] {
        holding(win::VK_LSHIFT, [&] { gesture({ screenAt(24, 10), screenAt(14, 10), screenAt(4, 10) }); });
    });
    EXPECT_NEAR(first->getOffset(), 0.5 * sampleRate, 1e-6);
    EXPECT_NEAR(first->getStart(), 2.0, 1e-9) << "the event stays in place";
    root->getHistory()->undo();
    EXPECT_NEAR(first->getOffset(), 0.2 * sampleRate, 1e-6);
    root->getHistory()->undo();
    EXPECT_NEAR(first->getOffset(), 0.0, 1e-6);
}

TEST_F(AudioLanePreviewTest, TheScrubToolShowsTheSizeCursorOverASizeHandle) {
    useTool<PScrubTool>();
    const auto hovering = [&](const UPoint& at) {
        backend->moveMouse({ at.x, at.y });
        // The hover follows the mouse on the frame timer's tick.
        runFor(50 * ms);
        return (lane(0)->getLaneFlags() & PAudioTrackView::scrubSizeHoverFlag) != 0;
    };
    EXPECT_FALSE(hovering(screenAt(25, 10))) << "inside the event";
    EXPECT_TRUE(hovering(screenAt(29, bottomRow())));
    const FSharedHolder<UCursor> sizer(getCursorForId(UCursorShapes::timeEdgeSizer));
    EXPECT_EQ(UController::get()->getCursor(), sizer.get());
    EXPECT_FALSE(hovering(screenAt(25, 10)));
    const FSharedHolder<UCursor> own(list->getTool()->getCursor(UPoint()));
    EXPECT_EQ(UController::get()->getCursor(), own.get());
}

TEST_F(AudioLanePreviewTest, APlayerThatRefusesTheClipIsForgottenForTheRestOfTheDrag) {
    player->refuses = true;
    auto hook = std::make_unique<PClipPreviewHook>(first, true);
    EXPECT_EQ(hook->getPlayer(), player.get());
    GManipulator manipulator(list, UPoint(), nullptr);
    manipulator.notifyPhase(UPoint(), GManipulator::phaseBegin, false);
    hook->onPhase(&manipulator, UPoint());
    EXPECT_EQ(hook->getPlayer(), nullptr);
    manipulator.notifyPhase(UPoint(), GManipulator::phaseMove, false);
    hook->onPhase(&manipulator, UPoint());
    EXPECT_TRUE(player->sent.empty());

    // A clip that is not available gets no player at all.
    clip->setCheckMode(PMediaDescriptor::alwaysMissing);
    clip->updateMediaStatus();
    EXPECT_EQ(PClipPreviewHook(first, false).getPlayer(), nullptr);
}

}  // namespace
