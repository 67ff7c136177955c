// The audio lane in a track view list: lanes and headers from the registry,
// the waveform in the window, the empty part of a double-click between the
// locators, and "Replace Audio" on a clip several events share.

#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/editors/PAudioTrackControls.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/FMessage.h"
#include "engine/MDataNode.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "program/PViewClass.h"
#include "testsupport/WaitUntil.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

TTime at(double seconds) {
    return TTime(TTimeDomain(), seconds);
}

class AudioTrackViewTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
    }

    void doubleClick(int x) {
        const UPoint point = onScreen(0, x, 10);
        backend->click({ point.x, point.y }, win::MouseButton::left, 10 * ms);
        backend->click({ point.x, point.y }, win::MouseButton::left, 80 * ms);
        runFor(800 * ms);
        settle();
    }

    int eventCount() const { return track->getAudioTrackEvent()->getNode()->getEventCount(); }

    std::string topUndoTitle() const {
        GAction* top = root->getHistory()->getUndoAt(0);
        return top ? top->getTitle().getChars() : "";
    }

    MAudioTrackFolder* track { nullptr };
};

TEST_F(AudioTrackViewTest, AnAudioTrackGetsAnAudioLaneAndAnAudioHeaderFromTheRegistry) {
    ASSERT_EQ(list->countLanes(), 1);
    PAudioTrackView* view = audioLane(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTrack(), track->getAudioTrackEvent()) << "the lane shows the folder's audio track";
    EXPECT_EQ(view->getLaneFlags() & (PTrackView::sortedDrawingFlag | PTrackView::slipEditingFlag),
              PTrackView::sortedDrawingFlag | PTrackView::slipEditingFlag);
    FSharedHolder<CmObject> header(registry->createView(track, nullptr, PViewClass::trackControls, 0));
    auto* controls = dynamic_cast<PAudioTrackControls*>(header.get());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->getFolder(), track);
    EXPECT_EQ(controls->getTrack(), track->getAudioTrackEvent());
}

TEST_F(AudioTrackViewTest, SwitchingTheTrackBetweenMonoAndStereoRedrawsTheWholeLane) {
    for (const bool stereo : { true, false }) {
        list->redrawn.clear();
        track->setStereo(stereo);
        settle();
        URect whole = lane(0)->getClientRect();
        whole.offset(lane(0)->getFrame().left, lane(0)->getFrame().top);
        EXPECT_NE(std::find(list->redrawn.begin(), list->redrawn.end(), whole), list->redrawn.end()) << stereo;
    }
}

TEST_F(AudioTrackViewTest, TheLaneShowsTheWaveformOfItsEventsInTheWindow) {
    PAudioClip* clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 10 sine 200");
    addAudioEvent(track, clip, 20.0);
    editor->invalidate();
    settle();
    // The event spans columns 200..300; its box is grey, its waveform black (the new track's colour).
    const auto blackIn = [&](int x) {
        int count = 0;
        for (int y = 3; y < lane(0)->getFrame().getHeight() - 3; ++y) {
            UPoint point(x, y);
            lane(0)->localToWindow(point);
            if ((clientPixelAt(editor, point.x, point.y) & 0xFFFFFF) == 0) ++count;
        }
        return count;
    };
    EXPECT_GT(blackIn(250), 5) << "the waveform inside the event";
    EXPECT_EQ(blackIn(150), 0) << "nothing where there is no event";
}

TEST_F(AudioTrackViewTest, ADoubleClickBetweenTheLocatorsMakesAnEmptyAudioPart) {
    struct Case {
        double left;
        double right;
        int column;  // 10 columns a second
        bool creates;
    };
    for (const Case& c : { Case { 10.0, 10.0, 100, false }, Case { 10.0, 20.0, 300, false },
                           Case { 10.0, 20.0, 50, false }, Case { 10.0, 20.0, 150, true } }) {
        device->setLocators(at(c.left), at(c.right), false);
        settle();
        const int events = eventCount();
        const int steps = undoCount();
        doubleClick(c.column);
        ASSERT_EQ(eventCount(), events + (c.creates ? 1 : 0)) << c.left << ".." << c.right << " at " << c.column;
        if (!c.creates) continue;
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_EQ(topUndoTitle(), PAudioTrackView::createPartDescription);
        MEvent* part = track->getAudioTrackEvent()->getNode()->getEventAt(0);
        ASSERT_TRUE(part->isKindOf("MAudioPartEvent"));
        EXPECT_NEAR(lane(0)->eventStart(part), 10.0, 1e-9);
        EXPECT_NEAR(lane(0)->eventEnd(part), 20.0, 1e-9);
        EXPECT_TRUE(part->isSelected());
    }
}

TEST_F(AudioTrackViewTest, ReplacingAudioOfAClipUsedThreeTimesAsksAndReplacesAllInOneStep) {
    PAudioClip* first = soxClip("first.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 200");
    PAudioClip* second = soxClip("second.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 400");
    MAudioEvent* events[] = { addAudioEvent(track, first, 0.0), addAudioEvent(track, first, 5.0),
                              addAudioEvent(track, first, 10.0) };
    struct Case {
        int button;
        int replaced;
    };
    for (const Case& c : { Case { 3, 0 }, Case { 2, 1 }, Case { 1, 3 } }) {
        for (MAudioEvent* event : events) event->setClip(first);
        const int steps = undoCount();
        std::string question;
        ModalScript script(controller, [&](UWindow* window) {
            auto* alert = dynamic_cast<UAlert*>(window);
            if (!alert) return;
            question = PAudioTrackView::replaceAllQuestion;
            alert->getButton(c.button)->getValueObject()->userSetValue(1);
        });
        EXPECT_EQ(audioLane(0)->dropOntoEvent(events[1], second), c.replaced > 0) << c.button;
        settle();
        EXPECT_EQ(question, PAudioTrackView::replaceAllQuestion) << "asked with three users";
        int replaced = 0;
        for (MAudioEvent* event : events) replaced += event->getClip() == second ? 1 : 0;
        EXPECT_EQ(replaced, c.replaced) << c.button;
        EXPECT_EQ(events[1]->getClip() == second, c.replaced > 0);
        EXPECT_EQ(undoCount(), steps + (c.replaced > 0 ? 1 : 0));
        if (c.replaced == 0) continue;
        EXPECT_EQ(topUndoTitle(), PAudioTrackView::replaceAudioDescription);
        root->getHistory()->undo();
        settle();
        for (MAudioEvent* event : events) EXPECT_EQ(event->getClip(), first) << "one undo step gives all back";
    }
}

TEST_F(AudioTrackViewTest, AClipUsedOnceIsReplacedWithoutAQuestionButNotOnALockedTrack) {
    PAudioClip* first = soxClip("first.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 200");
    PAudioClip* second = soxClip("second.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 400");
    MAudioEvent* event = addAudioEvent(track, first, 0.0);
    track->getAudioTrackEvent()->setFlag(MEvent::lockFlagsMask, true);
    EXPECT_FALSE(audioLane(0)->dropOntoEvent(event, second));
    track->getAudioTrackEvent()->setFlag(MEvent::lockFlagsMask, false);
    EXPECT_FALSE(audioLane(0)->dropOntoEvent(event, event)) << "an event is no clip";
    EXPECT_TRUE(audioLane(0)->dropOntoEvent(event, second));
    EXPECT_EQ(event->getClip(), second);
    EXPECT_EQ(topUndoTitle(), PAudioTrackView::replaceAudioDescription);
}

// "Crossfade" without a selection is disabled (-1); the same name in the processing categories goes
// to the offline processes, which have no event to work on (-1); "Audiofile" is not theirs (0).
TEST_F(AudioTrackViewTest, TheAudioFunctionsAnswerDisabledWithoutASelection) {
    struct Case {
        const char* category;
        int answer;
    };
    for (const Case& c :
         { Case { "Audio", -1 }, Case { "Process", -1 }, Case { "Audiofile", 0 }, Case { "Analyze", -1 } }) {
        FSharedHolder<GAction> action(new GAction(c.category, "Crossfade"));
        FMessage query(GAction::canPerformMessage);
        query.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        EXPECT_EQ(audioLane(0)->handleMessage(&query), c.answer) << c.category;
    }
}

// Copy then Paste at the song position, and Duplicate, make whole copies of an audio event on
// its clip: the event's length counts in frames, the paste position in seconds.
TEST_F(AudioTrackViewTest, CopiesOfAnAudioEventPastedOrDuplicatedKeepItsWholeLength) {
    PAudioClip* clip = soxClip("take.wav", "-r 44100 -b 16 -c 1", "synth 7 sine 300");
    const double frames = static_cast<double>(clip->getFrameCount());
    ASSERT_EQ(frames, 7 * sampleRate);
    MAudioEvent* original = addAudioEvent(track, clip, 2.0);
    const struct {
        const char* action;
        double start;
    } cases[] { { "Paste", 20.0 }, { "Duplicate", 9.0 } };
    device->setPosition(at(20.0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == 20.0; },
                                       std::chrono::seconds(5), std::chrono::milliseconds(2)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        GSelection* selection = list->getSelection();
        selection->removeAll();
        selection->add(original);
        ASSERT_EQ(sendAction("Copy", false), 1);
        ASSERT_EQ(sendAction(c.action, false), 1);
        settle();
        ASSERT_EQ(eventCount(), 2);
        const MDataNode* events = track->getAudioTrackEvent()->getNode();
        const auto* copy =
            static_cast<const MAudioEvent*>(events->getEventAt(events->getEventAt(0) == original ? 1 : 0));
        EXPECT_EQ(copy->getStart(), c.start);
        EXPECT_EQ(copy->getLength(), frames);
        EXPECT_EQ(copy->getOffset(), 0.0);
        EXPECT_EQ(copy->getClip(), clip);
        EXPECT_EQ(original->getLength(), frames);
        root->getHistory()->undo();
        settle();
    }
}

}  // namespace
