#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/tests/MixerParameters.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "engine/MPlayContext.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, float>>;

// A track whose recordings land in its own point list, with the root's history.
struct Recording : ::testing::Test {
    Recording() {
        FSharedHolder<MPlayContext> top(new MPlayContext(&root));
        FSharedHolder<MPlayContext> context(new MPlayContext(top.get(), event.get()));
        track().setPlayContext(context.get());
    }
    ~Recording() override { track().setPlayContext(nullptr); }
    MAutomationTrack& track() { return *event->getAutomationTrack(); }
    MAutoListNode& list() { return *event->getPointList(); }
    Points pointsOf(std::int32_t tag) {
        Points points;
        for (const MParamEvent* p : MAutoReduction::pointsOf(list(), tag))
            points.emplace_back(p->getStart(), p->getValue());
        return points;
    }
    void seed(std::int32_t tag, const Points& points) {
        for (const auto& [time, value] : points) list().insertEvent(new MParamEvent(time, tag, value, false));
    }
    int undoSteps() const { return root.history()->getUndoCount(); }
    const char* topTitle() const { return root.history()->getUndoAt(0)->getTitle().getChars(); }

    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> event { new MAutomationTrackEvent(&root, deviceLink()) };
};

TEST_F(Recording, AValueWithoutTouchIsOneUndoStep) {
    track().recordValue(2.0, volume, 0.5f, false);
    EXPECT_EQ(pointsOf(volume), (Points { { 2.0, 0.5f } }));
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_STREQ(topTitle(), "Write Automation");
    EXPECT_TRUE(track().hasParameterData(volume));
    root.history()->undo();
    EXPECT_TRUE(pointsOf(volume).empty());
}

TEST_F(Recording, AValueAtTimeZeroOrEarlierIsTheEntryValue) {
    track().recordValue(0.0, volume, 0.25f, false);
    EXPECT_FLOAT_EQ(track().getParameterValue(volume), 0.25f);
    track().recordValue(3.0, volume, 0.75f, false);
    EXPECT_FLOAT_EQ(track().getParameterValue(volume), 0.25f) << "later values leave the entry value";
}

// A touch over an existing curve: its points replace those it passes, the anchor brings the
// old curve back where the touch ends, and the whole touch undoes at once.
TEST_F(Recording, ATouchIsOneUndoStepWithAnAnchor) {
    seed(volume, { { 0.0, 0.0f }, { 1.5, 0.3f }, { 2.5, 0.1f }, { 10.0, 1.0f } });
    seed(pan, { { 1.7, 0.9f } });
    track().recordValue(1.0, volume, 0.8f, true);
    track().recordValue(2.0, volume, 0.8f, true);
    track().recordValue(3.0, volume, 0.4f, false);
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_STREQ(topTitle(), "Write Automation");
    const Points after = pointsOf(volume);
    // The passed points at 1.5 and 2.5 are gone; the anchor at 3.0 carries the old curve
    // (0.1 at 2.5 rising to 1.0 at 10: 0.16 at 3.0) and the last touched value stays beside it.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after.front(), (std::pair<double, float> { 0.0, 0.0f }));
    for (const auto& [time, value] : after) EXPECT_FALSE(time == 1.5 || time == 2.5) << time;
    bool anchorAtEnd = false;
    for (const auto& [time, value] : after)
        anchorAtEnd = anchorAtEnd || (time == 3.0 && std::abs(value - 0.16f) < 1e-3);
    EXPECT_TRUE(anchorAtEnd);
    EXPECT_EQ(after.back(), (std::pair<double, float> { 10.0, 1.0f }));
    EXPECT_EQ(pointsOf(pan), (Points { { 1.7, 0.9f } })) << "other tags stay";

    root.history()->undo();
    EXPECT_EQ(pointsOf(volume), (Points { { 0.0, 0.0f }, { 1.5, 0.3f }, { 2.5, 0.1f }, { 10.0, 1.0f } }));
}

// A transport stop leaves the touch open until the idle tick ends it with its last value.
TEST_F(Recording, AnOpenTouchClosesAtTheIdleTickAfterAStop) {
    track().recordValue(1.0, volume, 0.2f, true);
    track().recordValue(1.5, volume, 0.6f, true);
    EXPECT_EQ(undoSteps(), 0) << "the touch is still open";
    track().finishTouches();
    EXPECT_EQ(undoSteps(), 0) << "no stop yet";
    track().stop();
    FSharedHolder<FMessage> idle(new FMessage(MAutomationTrack::idleMessage));
    EXPECT_EQ(track().handleMessage(idle.get()), 1);
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_STREQ(topTitle(), "Write Automation");
    const Points points = pointsOf(volume);
    ASSERT_FALSE(points.empty());
    EXPECT_FLOAT_EQ(points.back().second, 0.6f) << "closed with the last value";
    // A second tick does nothing more.
    track().handleMessage(idle.get());
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Recording, WithoutAPlayContextNothingIsRecorded) {
    track().setPlayContext(nullptr);
    track().recordValue(1.0, volume, 0.5f, false);
    EXPECT_TRUE(pointsOf(volume).empty());
    EXPECT_EQ(undoSteps(), 0);
}

// While cycling, a value past the right locator belongs to the next pass: its first value is
// written at the right locator, the later ones fold back by the cycle's length.
TEST_F(Recording, CycleRecordingFoldsAtTheRightLocator) {
    TGTransport transport;
    transport.setLocators(TTime(TTimeDomain::secondsDomain, 1.0), TTime(TTimeDomain::secondsDomain, 3.0));
    transport.setCycle(true);
    ASSERT_TRUE(transport.openClock());
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    ASSERT_TRUE(transport.isCycleActive());
    const struct {
        double time;
        float value;
    } values[] { { 2.0, 0.2f }, { 3.5, 0.4f }, { 3.75, 0.6f }, { 4.5, 0.8f } };
    for (const auto& v : values) track().recordValue(v.time, volume, v.value, false);
    EXPECT_EQ(pointsOf(volume), (Points { { 1.75, 0.6f }, { 2.0, 0.2f }, { 2.5, 0.8f }, { 3.0, 0.4f } }));
    transport.setCycle(false);
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    transport.waitForCommands();
    track().recordValue(4.5, volume, 0.1f, false);
    EXPECT_EQ(pointsOf(volume).back(), (std::pair<double, float> { 4.5, 0.1f })) << "without the cycle nothing folds";
    transport.closeClock();
}

// The same track with real modifier keys of the headless window system.
class RecordingWithKeys : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FSharedHolder<MPlayContext> top(new MPlayContext(&root));
        FSharedHolder<MPlayContext> context(new MPlayContext(top.get(), event.get()));
        track().setPlayContext(context.get());
    }
    void TearDown() override {
        track().setWriting(false);
        WindowTest::TearDown();
    }
    MAutomationTrack& track() { return *event->getAutomationTrack(); }
    std::size_t pointCount() { return MAutoReduction::pointsOf(*event->getPointList(), volume).size(); }

    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> event { new MAutomationTrackEvent(&root, deviceLink()) };
};

TEST_F(RecordingWithKeys, ShiftAndAltTogetherRecordWhileTheTransportStands) {
    track().addParameter(volume, 0.1f);
    track().getAutomation().setWrite(true);
    const struct {
        std::vector<int> keys;
        std::size_t points;
        const char* what;
    } cases[] {
        { {}, 0, "no keys" },
        { { win::VK_SHIFT }, 0, "Shift alone" },
        { { win::VK_MENU }, 0, "Alt alone" },
        { { win::VK_SHIFT, win::VK_MENU }, 1, "Shift and Alt" },
        { { win::VK_SHIFT, win::VK_MENU, win::VK_CONTROL }, 1, "Ctrl as well" },
    };
    double time = 1.0;
    for (const auto& row : cases) {
        for (int key : row.keys) backend->pressKey(key);
        pump();
        track().getAutomation().recordValue(time, volume, 0.5f, false);
        for (int key : row.keys) backend->releaseKey(key);
        pump();
        EXPECT_EQ(pointCount(), row.points) << row.what;
        time += 1.0;
    }
}

// A writing track with nothing waiting takes no part in the idle tick; a first point and a
// stop each bring it back, and the next tick tells of the point and closes the open touch.
TEST_F(RecordingWithKeys, TheNextIdleTickSeesAFirstPointAndAStop) {
    track().addParameter(volume, 0.1f);
    track().addParameter(pan, 0.5f);
    track().getAutomation().setWrite(true);
    controller->onIdleTick();
    ChangeWatcher watcher;
    track().addDependent(&watcher);
    const auto told = [&] {
        return std::count(watcher.heard.begin(), watcher.heard.end(), MAutomationTrack::firstPointsMessage);
    };
    const auto recordHeld = [&](double time, std::int32_t tag, float value, bool touching) {
        backend->pressKey(win::VK_SHIFT);
        backend->pressKey(win::VK_MENU);
        pump();
        track().getAutomation().recordValue(time, tag, value, touching);
        backend->releaseKey(win::VK_MENU);
        backend->releaseKey(win::VK_SHIFT);
    };
    for (const auto& [tag, time] : { std::pair { volume, 1.0 }, std::pair { pan, 3.0 } }) {
        const auto before = told();
        const int steps = root.history()->getUndoCount();
        recordHeld(time, tag, 0.6f, true);
        recordHeld(time + 0.5, tag, 0.7f, true);
        EXPECT_EQ(root.history()->getUndoCount(), steps) << "the touch is open";
        controller->onIdleTick();
        EXPECT_EQ(told(), before + 1) << "a first point is told at the next tick";
        controller->onIdleTick();
        EXPECT_EQ(told(), before + 1) << "and once";
        track().stop();
        controller->onIdleTick();
        EXPECT_EQ(root.history()->getUndoCount(), steps + 1) << "the stop closed the touch at the next tick";
    }
    track().removeDependent(&watcher);
}

// Without Write (or a running transport, or Shift and Alt) only a parameter without points
// takes the value as its entry value.
TEST_F(Recording, TheAutomationRecordsOnlyWithWrite) {
    track().addParameter(volume, 0.1f);
    track().getAutomation().recordValue(1.0, volume, 0.9f, false);
    EXPECT_TRUE(pointsOf(volume).empty());
    EXPECT_FLOAT_EQ(track().getParameterValue(volume), 0.9f);
    track().getAutomation().setWrite(true);
    track().getAutomation().recordValue(1.0, volume, 0.7f, false);
    EXPECT_TRUE(pointsOf(volume).empty()) << "the transport stands and no keys are held";
}

// What playback makes of a tag's points: a straight line from each point to the next, the
// first point's value before it (its entry value) and the last one's after it.
float playedAt(const Points& points, double time) {
    if (points.empty()) return -1.0f;
    if (time < points.front().first) return points.front().second;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const auto& [from, fromValue] = points[k];
        const auto& [to, toValue] = points[k + 1];
        if (time >= from && time < to)
            return static_cast<float>(fromValue + (time - from) * (toValue - fromValue) / (to - from));
    }
    return points.back().second;
}

// A control reports its value only when it changes, so a touch that holds a value and
// moves on, or one that began before writing did, must be played as it was heard: each
// held value up to the move that ends it, and before the first point the value the
// control reported before writing began.
TEST_F(Recording, ATouchIsPlayedAsItWasHeard) {
    struct Report {
        double time;
        float value;
        bool touching;
    };
    const struct {
        const char* what;
        float before;
        std::vector<Report> reports;
        Points heard;
    } cases[] {
        { "held levels in one touch",
          0.6f,
          { { 1.0, 0.6f, true },
            { 1.01, 0.4f, true },
            { 1.02, 0.2f, true },
            { 2.0, 0.25f, true },
            { 2.01, 0.5f, true },
            { 3.0, 0.5f, false } },
          { { 0.5, 0.6f }, { 1.5, 0.2f }, { 1.99, 0.2f }, { 2.5, 0.5f }, { 2.99, 0.5f }, { 4.0, 0.5f } } },
        { "a touch that began before writing",
          0.6f,
          { { 1.0, 0.3f, true }, { 2.0, 0.3f, false } },
          { { 0.0, 0.6f }, { 0.99, 0.6f }, { 1.5, 0.3f }, { 3.0, 0.3f } } },
    };
    for (const auto& c : cases) {
        FSharedHolder<MAutomationTrackEvent> lane(new MAutomationTrackEvent(&root, deviceLink()));
        MAutomationTrack& written = *lane->getAutomationTrack();
        FSharedHolder<MPlayContext> top(new MPlayContext(&root));
        FSharedHolder<MPlayContext> context(new MPlayContext(top.get(), lane.get()));
        written.setPlayContext(context.get());
        // Reported before writing began: Write off.
        written.getAutomation().recordValue(0.0, volume, c.before, false);
        for (const Report& r : c.reports) written.recordValue(r.time, volume, r.value, r.touching);
        Points points;
        for (const MParamEvent* p : MAutoReduction::pointsOf(*lane->getPointList(), volume))
            points.emplace_back(p->getStart(), p->getValue());
        std::ostringstream shown;
        for (const auto& [time, value] : points) shown << " (" << time << ", " << value << ")";
        for (const auto& [time, value] : c.heard)
            EXPECT_NEAR(playedAt(points, time), value, 1e-6) << c.what << " at " << time << ":" << shown.str();
        written.setPlayContext(nullptr);
    }
}

struct ReductionCase {
    const char* name;
    int mode;
    Points points;
    Points kept;
};

TEST(AutomationReduction, ThinsWithinTheToleranceAndKeepsCorners) {
    const ReductionCase cases[] {
        { "a straight line loses its middle",
          1,
          { { 0, 0.0f }, { 1, 0.5f }, { 2, 1.0f } },
          { { 0, 0.0f }, { 2, 1.0f } } },
        { "a flat stretch then a slope keeps the corner",
          1,
          { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f }, { 3, 0.75f }, { 4, 1.0f } },
          { { 0, 0.5f }, { 2, 0.5f }, { 4, 1.0f } } },
        { "a point off the slope stays beside the corner",
          1,
          { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f }, { 3, 0.8f }, { 4, 1.0f } },
          { { 0, 0.5f }, { 2, 0.5f }, { 3, 0.8f }, { 4, 1.0f } } },
        { "a peak stays", 1, { { 0, 0.0f }, { 1, 1.0f }, { 2, 0.0f } }, { { 0, 0.0f }, { 1, 1.0f }, { 2, 0.0f } } },
        { "two points stay", 1, { { 0, 0.0f }, { 1, 1.0f } }, { { 0, 0.0f }, { 1, 1.0f } } },
        { "switch runs lose inner repeats",
          0,
          { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f }, { 3, 0.0f } },
          { { 0, 1.0f }, { 2, 1.0f }, { 3, 0.0f } } },
        { "a switch change stays", 0, { { 0, 0.0f }, { 1, 1.0f } }, { { 0, 0.0f }, { 1, 1.0f } } },
    };
    for (const ReductionCase& c : cases) {
        std::vector<FSharedHolder<MParamEvent>> owned;
        std::vector<MParamEvent*> points;
        for (const auto& [time, value] : c.points) {
            owned.emplace_back(new MParamEvent(time, volume, value, false));
            points.push_back(owned.back().get());
        }
        const std::vector<MParamEvent*> removed =
            MAutoReduction::thin(points, c.mode, MAutoReduction::defaultTolerance);
        Points kept;
        for (MParamEvent* p : points)
            if (std::find(removed.begin(), removed.end(), p) == removed.end())
                kept.emplace_back(p->getStart(), p->getValue());
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

TEST_F(Recording, ReduceIsOneUndoStep) {
    seed(volume, { { 0, 0.0f }, { 1, 0.25f }, { 2, 0.5f }, { 3, 0.75f }, { 4, 1.0f } });
    track().addParameter(volume, 0.0f);
    EXPECT_TRUE(event->reduce(volume, nullptr));
    EXPECT_EQ(pointsOf(volume), (Points { { 0, 0.0f }, { 4, 1.0f } }));
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_STREQ(topTitle(), "Reduce Automation");
    EXPECT_FALSE(event->reduce(volume, nullptr)) << "nothing left to thin";
}

}  // namespace
