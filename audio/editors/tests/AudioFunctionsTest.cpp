// The audio functions of the audio lane: which selected events they work on,
// "To Origin", fades and their alert, crossfades of nearly touching,
// overlapping and nested events with their alert, the crossfade geometry,
// and the lane's routing of the Audio commands.

#include "audio/MAudioClipAccessor.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeUpdateChecker.h"
#include "audio/MFade.h"
#include "audio/MFadeIn.h"
#include "audio/MRegionMarker.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PCrossfadeAnalysis.h"
#include "audio/editors/PEventSubmenu.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "graphed/GSelection.h"
#include "gui/controls/UControl.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "testsupport/WaitUntil.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackListTVFinder.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double framesOf(double seconds) {
    return seconds * 44100.0;
}

class AudioFunctionsTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
        clip = soxClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 10 sine 200");
    }
    void TearDown() override {
        // The program-wide checker of moved crossfades would otherwise keep the root until exit.
        MCrossFadeUpdateChecker::get().clear();
        AudioLaneTest::TearDown();
    }

    // An event of the tone at start seconds, playing length seconds from offset seconds of the clip.
    MAudioEvent* place(double start, double length, double offset = 0.0) {
        return addAudioEvent(track, clip, start, framesOf(length), framesOf(offset));
    }

    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
    }

    class RangeTool : public GTool {
    public:
        int getSelectionKinds() const override { return GSelection::rangeKind; }
    };

    void selectRange(double start, double end) {
        FSharedHolder<RangeTool> tool(new RangeTool);
        list->setTool(tool.get());
        list->dropSelection();
        auto* range = dynamic_cast<PRangeSelection*>(list->getSelection());
        ASSERT_NE(range, nullptr);
        range->setRangeAndRows(TTime(TTimeDomain(), start), TTime(TTimeDomain(), end), 0, 0);
    }

    // An "Audio" request sent to the lane as the editor sends it; a filled action is then
    // performed by the root's history, as the editor's action processor does.
    int sendAudio(const char* name, bool query, const char* category = PAudioFunctions::audioCategory) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = audioLane(0)->handleMessage(&message);
        if (!query && action->getObjectAttribute(MCommand::commandAttribute)) root->getHistory()->perform(action.get());
        settle();
        return answer;
    }

    // The text of the alert the request raises (empty when none), answered with its first button.
    std::string alertOf(const std::function<void()>& request) {
        std::string text;
        ModalScript script(controller, [&](UWindow* window) {
            auto* alert = dynamic_cast<UAlert*>(window);
            if (!alert) return;
            text = alert->getText().getChars();
            alert->getButton(1)->getValueObject()->userSetValue(1);
        });
        request();
        return text;
    }

    std::string topUndoTitle() const {
        GAction* top = root->getHistory()->getUndoAt(0);
        return top ? top->getTitle().getChars() : "";
    }

    MEditContext* laneContext() const { return audioLane(0)->getContext(); }
    double startOf(MEvent* event) const { return laneContext()->getStart(event); }
    double endOf(MEvent* event) const { return laneContext()->getEnd(event); }

    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
};

TEST_F(AudioFunctionsTest, EventsThatOnlyTouchTheRangeAreNoTargets) {
    MAudioEvent* before = place(10.0, 2.0);
    MAudioEvent* inside = place(13.0, 2.0);
    MAudioEvent* crossing = place(19.0, 2.0);
    MAudioEvent* after = place(20.0, 2.0);
    MAudioEvent* locked = place(15.5, 1.0);
    locked->setFlag(MEvent::lockedForOthersFlag, true);
    selectRange(12.0, 20.0);
    PTrackListTVFinder finder(list);
    PAudioFunctions functions(list, &finder);
    PEventTargetList targets;
    ASSERT_TRUE(functions.collectTargets(targets, false, true));
    EXPECT_TRUE(functions.hasRangeSelection());
    EXPECT_DOUBLE_EQ(functions.getRangeStart(), 12.0);
    EXPECT_DOUBLE_EQ(functions.getRangeEnd(), 20.0);
    std::vector<MAudioEvent*> found;
    for (const PEventTarget& target : targets) found.push_back(target.getEvent());
    EXPECT_EQ(found, (std::vector<MAudioEvent*> { inside, crossing }))
        << "ending at the range start, starting at its end and the locked event are left out";
    EXPECT_EQ(targets.front().getContext(), laneContext()) << "the finder gives the lane's context";
    (void)before;
    (void)after;
    PEventTargetList first;
    EXPECT_TRUE(PAudioFunctions(list, &finder).collectTargets(first, true, true));
    EXPECT_EQ(first.size(), 1u) << "a query stops at the first target";
}

TEST_F(AudioFunctionsTest, ToOriginMovesEventsToTheirClipsOriginAndADayLaterBeforeTheProjectStart) {
    MAudioEvent* event = place(3.0, 1.0, 0.5);
    transport->setStartTime(TTime(TTimeDomain(), 10.0));
    struct Case {
        double origin;
        double start;
    };
    for (const Case& c : { Case { 30.0, 20.5 }, Case { 4.0, 86394.5 } }) {
        clip->setOriginTime(c.origin);
        select({ event });
        EXPECT_EQ(sendAudio(PAudioFunctions::toOriginName, true), 1);
        EXPECT_EQ(sendAudio(PAudioFunctions::toOriginName, false), 1);
        EXPECT_DOUBLE_EQ(startOf(event), c.start) << "origin " << c.origin << " plus the offset";
        EXPECT_EQ(topUndoTitle(), PAudioFunctions::moveToOriginTitle);
        root->getHistory()->undo();
        settle();
        EXPECT_DOUBLE_EQ(startOf(event), 3.0);
    }
    selectRange(0.0, 10.0);
    EXPECT_EQ(sendAudio(PAudioFunctions::toOriginName, true), -1) << "only on an event selection";
}

TEST_F(AudioFunctionsTest, OpeningFadeEditorsWithoutFadesAlerts) {
    MAudioEvent* event = place(3.0, 1.0);
    select({ event });
    EXPECT_EQ(sendAudio(PAudioFunctions::openFadeEditorsName, true), 1);
    EXPECT_EQ(alertOf([&] { sendAudio(PAudioFunctions::openFadeEditorsName, false); }),
              "Please select audio events with fade times > 0!");
    select({});
    EXPECT_EQ(sendAudio(PAudioFunctions::openFadeEditorsName, true), -1) << "no target";
}

TEST_F(AudioFunctionsTest, RemoveFadesIsOneStepAndOnlyForEventsWithFades) {
    MAudioEvent* faded = place(3.0, 1.0);
    MAudioEvent* plain = place(6.0, 1.0);
    faded->setFadeInLength(framesOf(0.2));
    faded->setFadeOutLength(framesOf(0.3));
    select({ plain });
    EXPECT_EQ(sendAudio(PAudioFunctions::removeFadesName, true), -1);
    select({ faded, plain });
    EXPECT_EQ(sendAudio(PAudioFunctions::removeFadesName, true), 1);
    const int steps = undoCount();
    EXPECT_EQ(sendAudio(PAudioFunctions::removeFadesName, false), 1);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoTitle(), PAudioFunctions::removeFadesTitle);
    EXPECT_EQ(faded->getFadeIn(), nullptr);
    EXPECT_EQ(faded->getFadeOut(), nullptr);
    root->getHistory()->undo();
    settle();
    EXPECT_DOUBLE_EQ(faded->getFadeInLength(), framesOf(0.2));
    EXPECT_DOUBLE_EQ(faded->getFadeOutLength(), framesOf(0.3));
    const PAudioFunctions::ExtraHandler processes =
        PAudioFunctions::getExtraHandler(PAudioFunctions::offlineProcessEntry);
    std::string reached;
    PAudioFunctions::setExtraHandler(PAudioFunctions::offlineProcessEntry,
                                     [&](PAudioFunctions&, GAction* action, bool, bool) {
                                         reached = action->getName().getChars();
                                         return 0;
                                     });
    EXPECT_EQ(sendAudio(PAudioFunctions::removeFadesName, true, "Process"), 0);
    PAudioFunctions::setExtraHandler(PAudioFunctions::offlineProcessEntry, processes);
    EXPECT_EQ(reached, PAudioFunctions::removeFadesName)
        << "outside the Audio category the name goes to the offline process entry";
}

TEST_F(AudioFunctionsTest, EventsFiveHundredthsOfASecondApartGetACentredCrossfadeAndATenthApartNone) {
    const double length = MCrossFade::getDefaultLength();
    ASSERT_GT(length, 0.0);
    struct Case {
        double gap;
        bool made;
    };
    for (const Case& c : { Case { 0.05, true }, Case { 0.1, false } }) {
        SCOPED_TRACE(c.gap);
        MAudioEvent* left = place(1.0, 1.0);
        // The right event's content reaches back before its start, so it can grow to the left.
        MAudioEvent* right = place(2.0 + c.gap, 1.0, 2.0);
        select({ left, right });
        EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, true), c.made ? 1 : -1);
        const int steps = undoCount();
        std::string alert;
        if (c.made) {
            EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
        } else {
            alert = alertOf([&] { EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), -1); });
        }
        EXPECT_EQ(undoCount(), steps + (c.made ? 1 : 0));
        if (!c.made) {
            EXPECT_EQ(alert,
                      "You selected events that can not be crossfaded!\n\nThere is no overlapping audio material.");
            EXPECT_FALSE(left->hasCrossFade());
            continue;
        }
        EXPECT_EQ(topUndoTitle(), PCrossfadeAnalysis::crossfadeTitle);
        EXPECT_EQ(left->getCrossFadePartner(), right);
        EXPECT_EQ(right->getLeftEvent(), left);
        const double middle = 2.0 + c.gap / 2.0;
        EXPECT_NEAR(endOf(left), middle + length / 2.0, 1e-9);
        EXPECT_NEAR(startOf(right), middle - length / 2.0, 1e-9);
        EXPECT_NEAR(startOf(right) - laneContext()->getOffset(right), 2.0 + c.gap - 2.0, 1e-9)
            << "the right event's content stays in place";
        root->getHistory()->undo();
        settle();
        EXPECT_FALSE(left->hasCrossFade());
        EXPECT_DOUBLE_EQ(endOf(left), 2.0);
        EXPECT_NEAR(startOf(right), 2.0 + c.gap, 1e-12);
    }
}

TEST_F(AudioFunctionsTest, OverlappingEventsAreCrossfadedOverTheirOverlapAndANestedEventSplitsTheOuterOne) {
    MAudioEvent* left = place(1.0, 1.0);
    MAudioEvent* right = place(1.5, 1.0, 3.0);
    select({ left, right });
    EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    EXPECT_EQ(left->getCrossFadePartner(), right);
    EXPECT_DOUBLE_EQ(endOf(left), 2.0) << "an overlap is kept as it is";
    EXPECT_DOUBLE_EQ(startOf(right), 1.5);

    MAudioEvent* outer = place(10.0, 4.0);
    MAudioEvent* inner = place(11.0, 0.04, 6.0);
    inner->setNumber(outer->getNumber() + 10);
    select({ outer, inner });
    const int events = track->getAudioTrackEvent()->getNode()->getEventCount();
    EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    EXPECT_EQ(track->getAudioTrackEvent()->getNode()->getEventCount(), events + 1) << "the outer event is split";
    MAudioEvent* before = inner->getLeftEvent();
    MAudioEvent* behind = inner->getCrossFadePartner();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(behind, nullptr);
    EXPECT_LE(inner->getCrossFadeLength(laneContext()), 0.02 + 1e-9) << "at most half the inner event";
    EXPECT_LE(before->getCrossFadeLength(laneContext()), 0.02 + 1e-9);
    EXPECT_DOUBLE_EQ(startOf(before), 10.0);
    EXPECT_DOUBLE_EQ(endOf(behind), 14.0);
}

TEST_F(AudioFunctionsTest, AChainOfOverlappingEventsIsCrossfadedPairByPairInOneStep) {
    MAudioEvent* first = place(1.0, 1.0);
    MAudioEvent* second = place(1.8, 1.0, 3.0);
    MAudioEvent* third = place(2.6, 1.0, 5.0);
    select({ first, second, third });
    const int steps = undoCount();
    EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(first->getCrossFadePartner(), second);
    EXPECT_EQ(second->getCrossFadePartner(), third) << "the middle event ends one crossfade and starts the next";
    root->getHistory()->undo();
    settle();
    EXPECT_FALSE(first->hasCrossFade());
    EXPECT_FALSE(second->hasCrossFade());
}

TEST_F(AudioFunctionsTest, RemoveFadesTakesACrossfadeAwayFromEitherOfItsEventsOnce) {
    MAudioEvent* left = place(1.0, 1.0);
    MAudioEvent* right = place(1.5, 1.0, 3.0);
    select({ left, right });
    ASSERT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    for (const std::vector<MEvent*>& selected :
         { std::vector<MEvent*> { right }, std::vector<MEvent*> { left, right } }) {
        select(selected);
        const int steps = undoCount();
        EXPECT_EQ(sendAudio(PAudioFunctions::removeFadesName, false), 1);
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_FALSE(left->hasCrossFade()) << selected.size();
        EXPECT_EQ(right->getLeftEvent(), nullptr);
        root->getHistory()->undo();
        settle();
        EXPECT_EQ(left->getCrossFadePartner(), right) << "undone in one step";
    }
}

TEST_F(AudioFunctionsTest, OnlyExistingCrossfadesSelectedChangeNothing) {
    MAudioEvent* left = place(1.0, 1.0);
    MAudioEvent* right = place(1.5, 1.0, 3.0);
    select({ left, right });
    ASSERT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    select({ right });
    const int steps = undoCount();
    EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, true), 1);
    EXPECT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1) << "the crossfade editor is asked for instead";
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(AudioFunctionsTest, CrossfadeBoundsAreCentredAndCutToTheRoomTheMaterialLeaves) {
    struct Case {
        const char* name;
        double leftStart, leftLength, rightStart, rightLength, rightOffset;
        double requested;
        bool succeeds;
        double length, leftEnd, rightStart_;
    };
    // The tone is 10 s long; the left event plays from its start, so it can end at most 10 s after it.
    const Case cases[] = {
        { "overlap longer than asked", 1.0, 1.0, 1.5, 1.0, 3.0, 0.2, true, 0.2, 1.85, 1.65 },
        { "overlap as asked", 1.0, 1.0, 1.5, 1.0, 3.0, 0.5, true, 0.5, 2.0, 1.5 },
        { "gap, centred", 1.0, 1.0, 2.05, 1.0, 2.0, 0.03, true, 0.03, 2.04, 2.01 },
        { "no content before the right event", 1.0, 1.0, 2.0, 1.0, 0.0, 0.4, true, 0.4, 2.4, 2.0 },
        { "room cut by the right end", 1.0, 1.0, 1.5, 0.2, 3.0, 1.0, true, 0.7, 1.7, 1.0 },
    };
    double base = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on its own stretch of the lane.
        base += 20.0;
        MAudioEvent* left = place(base + c.leftStart, c.leftLength);
        MAudioEvent* right = place(base + c.rightStart, c.rightLength, c.rightOffset);
        double length = c.requested;
        double leftEnd = 0.0;
        double rightStart = 0.0;
        EXPECT_EQ(PCrossfadeAnalysis::computeCrossfadeBounds(left, right, laneContext(), length, leftEnd, rightStart),
                  c.succeeds);
        EXPECT_NEAR(length, c.length, 1e-9) << "the length reached is written back";
        EXPECT_NEAR(leftEnd, base + c.leftEnd, 1e-9);
        EXPECT_NEAR(rightStart, base + c.rightStart_, 1e-9);
    }
}

TEST_F(AudioFunctionsTest, ApplyingACrossfadeLengthBeyondTheMaterialWritesBackWhatWasPossible) {
    MAudioEvent* left = place(1.0, 1.0);
    MAudioEvent* right = place(1.5, 1.0, 3.0);
    select({ left, right });
    ASSERT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    FSharedHolder<GAction> action(
        new GAction(PAudioFunctions::audioCategory, PAudioFunctions::applyCrossfadeLengthName));
    action->setTitle(PAudioFunctions::applyCrossfadeLengthName);
    action->addObjectAttribute(PAudioFunctions::eventAttribute, left, false);
    action->addObjectAttribute(PAudioFunctions::lengthAttribute, new TTime(TTimeDomain(), 2.0), true);
    PTrackListTVFinder finder(list);
    EXPECT_EQ(PAudioFunctions(list, &finder).doAction(action.get(), true, false), 1);
    settle();
    auto* length = dynamic_cast<TTime*>(action->getObjectAttribute(PAudioFunctions::lengthAttribute));
    ASSERT_NE(length, nullptr);
    EXPECT_NEAR(length->getValue(), 1.5, 1e-9) << "the right event's end and the left event's start bound it";
    EXPECT_NEAR(left->getCrossFadeLength(laneContext()), 1.5, 1e-9);
    EXPECT_NEAR(endOf(left), 2.5, 1e-9);
    EXPECT_NEAR(startOf(right), 1.0, 1e-9);
    EXPECT_EQ(topUndoTitle(), PAudioFunctions::applyCrossfadeLengthName);
}

TEST_F(AudioFunctionsTest, FunctionsCarriedElsewhereAnswerZeroUntilAHandlerIsRegistered) {
    MAudioEvent* event = place(3.0, 1.0);
    select({ event });
    // The program's handlers are put aside, and back at the end.
    const std::vector<const char*> names { PAudioFunctions::bounceName,
                                           PAudioFunctions::freezeEditsName,
                                           "Events to Part",
                                           "Strip Silence",
                                           PAudioFunctions::openProcessHistoryName,
                                           PAudioFunctions::offlineProcessEntry };
    std::vector<PAudioFunctions::ExtraHandler> registered;
    for (const char* name : names) {
        registered.push_back(PAudioFunctions::getExtraHandler(name));
        PAudioFunctions::setExtraHandler(name, nullptr);
    }
    for (const char* name : names)
        if (name != PAudioFunctions::offlineProcessEntry) {
            EXPECT_EQ(sendAudio(name, true), 0) << name;
        }
    EXPECT_EQ(sendAudio("Normalize", true, "Process"), 0);
    int calls = 0;
    PAudioFunctions::setExtraHandler(PAudioFunctions::bounceName,
                                     [&](PAudioFunctions& functions, GAction*, bool perform, bool query) {
                                         ++calls;
                                         EXPECT_FALSE(perform) << "the lane lets the editor perform";
                                         PEventTargetList targets;
                                         return functions.collectTargets(targets, query, true) ? 1 : -1;
                                     });
    EXPECT_EQ(sendAudio(PAudioFunctions::bounceName, true), 1);
    PAudioFunctions::setExtraHandler(PAudioFunctions::bounceName, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sendAudio(PAudioFunctions::bounceName, true), 0);
    for (std::size_t i = 0; i < names.size(); ++i) PAudioFunctions::setExtraHandler(names[i], registered[i]);
    EXPECT_NE(sendAudio(PAudioFunctions::bounceName, true), 0) << "the program's bounce answers again";
}

TEST_F(AudioFunctionsTest, SyncPointToCursorSetsTheSyncPointOfEventsUnderTheSongPosition) {
    MAudioEvent* event = place(10.0, 4.0, 1.0);
    select({ event });
    for (const double position : { 12.0, 30.0 }) {
        device->setPosition(TTime(TTimeDomain(), position));
        ASSERT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == position; },
                                           std::chrono::seconds(5), std::chrono::milliseconds(2)));
        const bool under = position == 12.0;
        EXPECT_EQ(sendAudio(PAudioFunctions::syncPointToCursorName, true), under ? 1 : -1) << position;
        if (!under) continue;
        EXPECT_EQ(sendAudio(PAudioFunctions::syncPointToCursorName, false), 1);
        EXPECT_DOUBLE_EQ(event->getSnapPoint(), framesOf(3.0)) << "the cursor less the content start, in frames";
        EXPECT_EQ(topUndoTitle(), PAudioFunctions::syncPointTitle);
    }
}

TEST_F(AudioFunctionsTest, AdjustingFadesToARangeInsideAnEventSetsBothFadesInOneStep) {
    MAudioEvent* event = place(10.0, 10.0);
    MAudioEvent* outside = place(30.0, 2.0);
    selectRange(11.0, 13.0);
    EXPECT_EQ(sendAudio(PAudioFunctions::adjustFadesToRangeName, true), 1);
    const int steps = undoCount();
    EXPECT_EQ(sendAudio(PAudioFunctions::adjustFadesToRangeName, false), 1);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoTitle(), PAudioFunctions::adjustFadesTitle);
    EXPECT_DOUBLE_EQ(event->getFadeInLength(), framesOf(1.0));
    EXPECT_DOUBLE_EQ(event->getFadeOutLength(), framesOf(7.0));
    EXPECT_DOUBLE_EQ(outside->getFadeInLength(), 0.0);
    EXPECT_EQ(sendAudio(PAudioFunctions::adjustFadesToRangeName, false), 1);
    EXPECT_EQ(undoCount(), steps + 1) << "fades already as long as the range asks make no step";
    select({});
    list->setTool(nullptr);
}

TEST_F(AudioFunctionsTest, ACurveEqualToTheEventsOwnMakesNoStep) {
    MAudioEvent* event = place(10.0, 4.0);
    event->setFadeInLength(framesOf(1.0));
    select({ event });
    auto apply = [&](MInterpolator* curve) {
        FSharedHolder<GAction> action(new GAction(PAudioFunctions::audioCategory, PAudioFunctions::applyFadeCurveName));
        action->setTitle("Modify Fade In");
        action->addObjectAttribute(PAudioFunctions::eventAttribute, event, false);
        action->addObjectAttribute(PAudioFunctions::curveAttribute, curve, false);
        PTrackListTVFinder finder(list);
        const int answer = PAudioFunctions(list, &finder).doAction(action.get(), true, false);
        settle();
        return answer;
    };
    const int steps = undoCount();
    FSharedHolder<MInterpolator> same(static_cast<MInterpolator*>(event->getFadeInCurve()->clone()));
    EXPECT_EQ(apply(same.get()), 1);
    EXPECT_EQ(undoCount(), steps) << "nothing changes, nothing is recorded";
    FSharedHolder<MInterpolator> other(static_cast<MInterpolator*>(event->getFadeInCurve()->clone()));
    other->addPoint(MPoint(0.5 * (other->getMinX() + other->getMaxX()), other->getMinY()));
    other->update();
    EXPECT_EQ(apply(other.get()), 1);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoTitle(), "Modify Fade In");
    EXPECT_TRUE(event->getFadeInCurve()->isEqual(other.get()));
}

TEST_F(AudioFunctionsTest, ADoubleClickOpensAFadeEditorOnlyAboveAFadesCurve) {
    MAudioEvent* event = place(10.0, 10.0);
    event->setFadeInLength(framesOf(3.0));
    event->setFadeOutLength(framesOf(3.0));
    PAudioTrackView* view = audioLane(0);
    URect box;
    ASSERT_TRUE(view->getObjectRect(event, box));
    const int top = box.top + 3;
    const int bottom = box.bottom - 3;
    struct Case {
        const char* where;
        double seconds;
        int y;
        bool opens;
    };
    const Case cases[] = {
        { "fade-in, above the curve", 10.5, top, true },      { "fade-in, below the curve", 12.5, bottom, false },
        { "middle of the event", 15.0, top, false },          { "fade-out, above the curve", 19.5, top, true },
        { "fade-out, below the curve", 17.5, bottom, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAudioFunctions(view, nullptr).openFadeEditorAt(event, UPoint(view->columnOf(c.seconds), c.y), true),
                  c.opens)
            << c.where;
    }
    MAudioEvent* plain = place(30.0, 2.0);
    EXPECT_FALSE(PAudioFunctions(view, nullptr).openFadeEditorAt(plain, UPoint(view->columnOf(30.1), top), true))
        << "no fade, no crossfade";
}

// The submenu of the context menu with that title, or null.
UMenu* submenuTitled(GContextMenu& menu, const char* title) {
    for (int index = 0; index < menu.getMenu()->getItemCount(); ++index)
        if (UMenu* sub = menu.getMenu()->getItemAt(index)->getSubMenu(); sub && sub->getTitle() == title) return sub;
    return nullptr;
}

TEST_F(AudioFunctionsTest, TheContextMenuBringsCoveredEventsToTheFrontAndSetsEventsToClipRegions) {
    MAudioEvent* outer = place(10.0, 10.0);
    MAudioEvent* inner = place(14.0, 2.0, 1.0);
    for (const auto& [name, start, length] : { std::tuple { "Verse", 0.0, 10.0 }, std::tuple { "", 1.0, 0.5 } }) {
        auto* region = new MRegionMarker(name);
        region->setStart(framesOf(start));
        region->setLength(framesOf(length));
        MAudioClipAccessor accessor(clip, MAccessor::writeMode);
        accessor.insert(region);
    }
    PAudioTrackView* view = audioLane(0);
    GContextMenu menu("Events", nullptr);
    FMessage message(PAudioFunctions::contextMenuMessage);
    message.addObjectAttribute(UContextMenu::whereAttribute,
                               new UPoint(view->columnOf(11.0), view->getFrame().getHeight() / 2), true);
    message.addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
    view->handleMessage(&message);

    UMenu* toFront = submenuTitled(menu, PAudioFunctions::toFrontTitle);
    ASSERT_NE(toFront, nullptr);
    ASSERT_EQ(toFront->getItemCount(), 1) << "the clicked event itself is not listed";
    EXPECT_EQ(toFront->getItemAt(0)->getTag(), PAudioFunctions::firstToFrontTag);
    ASSERT_NE(dynamic_cast<PEventSubmenu*>(toFront), nullptr);
    EXPECT_EQ(static_cast<PEventSubmenu*>(toFront)->getEvent(), outer) << "the items act on the clicked event";
    UMenu* regions = submenuTitled(menu, PAudioFunctions::setToRegionTitle);
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(regions->getItemCount(), 2);
    EXPECT_EQ(regions->getItemAt(0)->getText(), "Verse");
    EXPECT_EQ(regions->getItemAt(1)->getText(), "Region 2") << "an unnamed region is numbered from 1";
    EXPECT_EQ(regions->getItemAt(0)->getTag(), PAudioFunctions::firstRegionTag);
    EXPECT_EQ(regions->getItemAt(1)->getTag(), PAudioFunctions::firstRegionTag + 1);
    EXPECT_TRUE(regions->getItemAt(0)->isChecked()) << "the event plays exactly that region";
    EXPECT_FALSE(regions->getItemAt(1)->isChecked());

    auto choose = [&](UMenuItem* item) {
        FMessage chosen(PAudioFunctions::menuItemMessage);
        chosen.addIntAttribute(PAudioFunctions::tagAttribute, item->getTag());
        chosen.addObjectAttribute(PAudioFunctions::menuItemAttribute, item, false);
        const int answer = view->handleMessage(&chosen);
        settle();
        return answer;
    };
    const std::int32_t before = inner->getPriority();
    EXPECT_EQ(choose(toFront->getItemAt(0)), 1);
    EXPECT_GT(inner->getPriority(), before);
    EXPECT_EQ(topUndoTitle(), PAudioFunctions::toFrontTitle);
    EXPECT_TRUE(inner->isSelected()) << "the selection becomes the event brought to the front";
    EXPECT_FALSE(outer->isSelected());

    EXPECT_EQ(choose(regions->getItemAt(1)), 1);
    EXPECT_DOUBLE_EQ(outer->getOffset(), framesOf(1.0));
    EXPECT_DOUBLE_EQ(outer->getLength(), framesOf(0.5));
    EXPECT_DOUBLE_EQ(startOf(outer), 10.0) << "the start stays";
    ASSERT_NE(outer->getDescription(), nullptr);
    EXPECT_STREQ(outer->getDescription()->getChars(), "Region 2");
    EXPECT_EQ(topUndoTitle(), PAudioFunctions::selectRegionTitle);
    root->getHistory()->undo();
    settle();
    EXPECT_DOUBLE_EQ(outer->getLength(), framesOf(10.0)) << "one step";
}

}  // namespace

TEST_F(AudioFunctionsTest, EventsToPartLeavesItsPartSelectedAndNotTheEventsItTookOffTheTrack) {
    MAudioEvent* first = place(1.0, 1.0);
    MAudioEvent* second = place(3.0, 1.0);
    select({ first, second });
    ASSERT_EQ(sendAudio("Events to Part", true), 1) << "offered for two selected events";
    ASSERT_EQ(sendAudio("Events to Part", false), 1);
    std::vector<CmObject*> selected;
    for (auto walk = list->getSelection()->createIterator(); !walk->isDone();) selected.push_back(walk->next());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NE(dynamic_cast<MAudioPartEvent*>(selected.front()), nullptr) << "the new part";
    EXPECT_EQ(sendAudio("Events to Part", true), -1) << "no event of the track is selected any more";
    EXPECT_EQ(sendAudio("Dissolve Part", true), 1) << "offered for the selected part";
}

// Every event a part held comes back onto the track where it played, overlapping ones too.
TEST_F(AudioFunctionsTest, DissolvePartGivesBackEveryEventWhereItPlayed) {
    struct Placed {
        double start;
        double length;
        double offset;
    };
    const std::vector<Placed> placed { { 1.0, 1.0, 0.0 }, { 1.5, 2.0, 0.25 }, { 5.0, 0.5, 3.0 } };
    std::vector<MEvent*> events;
    for (const Placed& p : placed) events.push_back(place(p.start, p.length, p.offset));
    select(events);
    ASSERT_EQ(sendAudio("Events to Part", false), 1);
    MDataNode* node = track->getAudioTrackEvent()->getNode();
    ASSERT_EQ(node->getEventCount(), 1) << "the part alone";
    ASSERT_EQ(sendAudio("Dissolve Part", false), 1);
    std::vector<std::tuple<double, double, double>> back;
    for (int index = 0; index < node->getEventCount(); ++index) {
        auto* event = dynamic_cast<MAudioEvent*>(node->getEventAt(index));
        ASSERT_NE(event, nullptr) << "no part is left";
        back.emplace_back(startOf(event), endOf(event), event->getOffset());
    }
    std::sort(back.begin(), back.end());
    ASSERT_EQ(back.size(), placed.size());
    for (std::size_t n = 0; n < placed.size(); ++n) {
        EXPECT_NEAR(std::get<0>(back[n]), placed[n].start, 1e-9) << n;
        EXPECT_NEAR(std::get<1>(back[n]), placed[n].start + placed[n].length, 1e-9) << n;
        EXPECT_NEAR(std::get<2>(back[n]), framesOf(placed[n].offset), 1e-6) << n;
    }
}

// The info line shows the one part Events to Part leaves selected, as it shows any one object.
TEST_F(AudioFunctionsTest, TheInfoLineShowsThePartEventsToPartMade) {
    // An open project delivers its changes to the lanes, as the program's does.
    root->activate();
    struct Activation {
        MRoot* root;
        ~Activation() { root->deactivate(); }
    } activation { root.get() };
    auto* strip = new PArrangeInfoView(URect(0, 440, 1000, 468));
    editor->addSubview(strip);
    list->setSelectionInfo(strip);
    select({ place(1.0, 1.0), place(3.0, 1.0) });
    list->refreshSelectionInfo();
    ASSERT_STREQ(strip->getMessage(), "Multiple Objects Selected");
    ASSERT_EQ(sendAudio("Events to Part", false), 1);
    MEvent* part = track->getAudioTrackEvent()->getNode()->getEventAt(0);
    ASSERT_NE(dynamic_cast<MAudioPartEvent*>(part), nullptr);
    EXPECT_EQ(strip->getShownObject(), part);
    EXPECT_EQ(strip->getShownView(), audioLane(0));
    list->setSelectionInfo(nullptr);
}

// The crossfade editor shapes its curves over 0..100 both ways; applied, they take the frame of
// the curves they replace, so the crossfade's gains stay within 0..1.
TEST_F(AudioFunctionsTest, CrossfadeCurvesFromTheEditorTakeTheFrameOfTheCurvesTheyReplace) {
    MAudioEvent* left = place(1.0, 2.0);
    MAudioEvent* right = place(2.5, 2.0, 3.0);
    select({ left, right });
    ASSERT_EQ(sendAudio(PAudioFunctions::crossfadeName, false), 1);
    MCrossFade* crossFade = left->getCrossFade();
    ASSERT_NE(crossFade, nullptr);
    const MInterpolator* present = crossFade->getLeftCurve();
    const double minX = present->getMinX();
    const double maxX = present->getMaxX();
    const double minY = present->getMinY();
    const double maxY = present->getMaxY();
    // The editor's pair: falling through (50, 25), rising through (50, 75).
    FSharedHolder<MInterpolator> falling(static_cast<MInterpolator*>(present->clone()));
    FSharedHolder<MInterpolator> rising(static_cast<MInterpolator*>(crossFade->getRightCurve()->clone()));
    falling->setRanges(0.0, 100.0, 0.0, 100.0);
    rising->setRanges(0.0, 100.0, 0.0, 100.0);
    falling->addPoint(MPoint(50.0, 25.0));
    rising->addPoint(MPoint(50.0, 75.0));
    falling->update();
    rising->update();
    FSharedHolder<GAction> action(
        new GAction(PAudioFunctions::audioCategory, PAudioFunctions::applyCrossfadeCurvesName));
    action->addObjectAttribute(PAudioFunctions::eventAttribute, left, false);
    action->addObjectAttribute(PAudioFunctions::leftCurveAttribute, falling.get(), false);
    action->addObjectAttribute(PAudioFunctions::rightCurveAttribute, rising.get(), false);
    PTrackListTVFinder finder(list);
    EXPECT_EQ(PAudioFunctions(list, &finder).doAction(action.get(), true, false), 1);
    settle();
    for (MInterpolator* applied : { crossFade->getLeftCurve(), crossFade->getRightCurve() }) {
        EXPECT_DOUBLE_EQ(applied->getMinX(), minX);
        EXPECT_DOUBLE_EQ(applied->getMaxX(), maxX);
        EXPECT_DOUBLE_EQ(applied->getMinY(), minY);
        EXPECT_DOUBLE_EQ(applied->getMaxY(), maxY);
    }
    const double middle = 0.5 * (minX + maxX);
    EXPECT_NEAR(crossFade->getLeftCurve()->getValue(middle), minY + 0.25 * (maxY - minY), 1e-9);
    EXPECT_NEAR(crossFade->getRightCurve()->getValue(middle), minY + 0.75 * (maxY - minY), 1e-9);
}
