// The Beat Calculator and its tapping dialog on the headless window system,
// timed on its virtual clock.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UTextView.h"
#include "gui/windows/UAlert.h"
#include "tempo/MBeatCalculator.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"
#include "tempo/TapTempoModalDialog.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/MTimeEditor.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A time editor whose selection the test sets, in seconds.
class SelectionEditor : public MTimeEditor {
public:
    explicit SelectionEditor(MEditContext* context) : MTimeEditor(URect(50, 50, 650, 450), 0, context) { }
    bool getSelectionTimeRange(TTime& start, TTime& end) override {
        if (!selected) return false;
        start = TTime(TTimeDomain::secondsDomain, from);
        end = TTime(TTimeDomain::secondsDomain, to);
        return true;
    }
    void select(double start, double end) {
        selected = true;
        from = start;
        to = end;
    }

    bool selected { false };
    double from { 0.0 };
    double to { 0.0 };
};

class BeatCalculatorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        root.reset(new MRoot("Song"));
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        editor = new SelectionEditor(context.get());
        editor->show();
        pump();
    }
    void TearDown() override {
        desktop->closeAllWindows();
        pump();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        root.reset();
        WindowTest::TearDown();
    }
    MBeatCalculator* open() {
        MBeatCalculator* panel = MBeatCalculator::showBeatCalculator();
        pump();
        return panel;
    }
    static void press(MBeatCalculator* panel, std::int32_t tag) { panel->getButtonValue(tag)->userSetValue(1); }
    static bool insertEnabled(MBeatCalculator* panel) {
        return panel->getTempoValue()->isEnabled() && panel->getButtonValue(MBeatCalculator::atStartTag)->isEnabled() &&
               panel->getButtonValue(MBeatCalculator::atSelectionTag)->isEnabled();
    }
    TTempoTrack* track() const { return root->getTempoTrack(); }

    FSharedHolder<MRoot> root;
    SelectionEditor* editor { nullptr };
};

TEST_F(BeatCalculatorTest, TheSelectionAndTheBeatsGiveTheTempo) {
    struct Case {
        double seconds;
        int beats;
        bool valid;
        float shown;  // the old number stays when the tempo is out of range
    };
    editor->select(10.0, 12.0);
    MBeatCalculator* panel = open();
    ASSERT_EQ(panel->getTarget(), editor);
    EXPECT_FLOAT_EQ(panel->getTempoValue()->getFloat(), 120.0f) << "computed when built";
    for (const Case& check :
         { Case { 2.0, 4, true, 120.0f }, Case { 2.0, 8, true, 240.0f }, Case { 2.0, 1, true, 30.0f },
           Case { 0.1, 4, false, 30.0f }, Case { 2.0, 5000, false, 30.0f } }) {
        editor->select(10.0, 10.0 + check.seconds);
        panel->getBeatsValue()->userSetValue(check.beats);
        EXPECT_EQ(insertEnabled(panel), check.valid) << check.seconds << " s, " << check.beats;
        EXPECT_FLOAT_EQ(panel->getTempoValue()->getFloat(), check.shown) << check.seconds << " s, " << check.beats;
    }
    CmText shown;
    editor->select(0.0, 2.0);
    panel->getBeatsValue()->userSetValue(4);
    panel->getTempoValue()->toString(shown);
    EXPECT_STREQ(shown.getChars(), "120.00");
}

TEST_F(BeatCalculatorTest, WithoutASelectionTheControlsAreDisabled) {
    MBeatCalculator* panel = open();
    EXPECT_FALSE(insertEnabled(panel));
    EXPECT_FLOAT_EQ(panel->getTempoValue()->getFloat(), MBeatCalculator::initialTempo);
    EXPECT_EQ(MBeatCalculator::showBeatCalculator(), panel) << "a second command brings the same panel";
}

TEST_F(BeatCalculatorTest, TheTapDialogsInstructionsFitTheirViewWhole) {
    FSharedHolder<TapTempoModalDialog> dialog(new TapTempoModalDialog(90.0f));
    dialog->show();
    pump();
    UTextView* prompt = nullptr;
    auto walk = dialog->getSubviews()->createIterator();
    while (!walk->isDone()) {
        if (auto* view = dynamic_cast<UTextView*>(static_cast<CmObject*>(walk->next()))) prompt = view;
    }
    ASSERT_NE(prompt, nullptr) << "the instructions wrap in a text view";
    const std::string text = prompt->getTitle().getChars();
    EXPECT_NE(text.find("Press the ESC key"), std::string::npos) << "both lines are there";
    // Laid out as the view lays it out, between its side margins.
    UDrawPort port(prompt);
    URect area(prompt->getWidth(), prompt->getHeight());
    area.insetXY(UTextView::defaultMargin, 0);
    const int used = layoutText(&port, text.c_str(), area, prompt->getTextFlags(), prompt->getFont(), 0);
    EXPECT_GT(used, 0);
    EXPECT_LE(used, prompt->getHeight()) << "the last line is cut off";
    dialog->hide();
    pump();
}

TEST_F(BeatCalculatorTest, TapsHalfASecondApartShow120AndAPauseRestarts) {
    FSharedHolder<TapTempoModalDialog> dialog(new TapTempoModalDialog(90.0f));
    const UKeyCode space(' ', UKeyCode::codeSpace, 0);
    for (int tap = 0; tap < 6; ++tap) {
        EXPECT_TRUE(dialog->keyDown(space));
        if (tap > 0) {
            EXPECT_FLOAT_EQ(dialog->getTempoValue()->getFloat(), 120.0f) << tap;
        }
        backend->advance(500 * ms);
        dialog->tick();
    }
    EXPECT_EQ(dialog->getIntervalCount(), 5);
    backend->advance(1600 * ms);
    dialog->tick();
    EXPECT_EQ(dialog->getIntervalCount(), 0) << "more than 2 s since the last tap";
    EXPECT_FLOAT_EQ(dialog->getTempoValue()->getFloat(), 120.0f);
    // The next taps measure afresh: the first of them is no interval.
    dialog->tap();
    backend->advance(400 * ms);
    dialog->tap();
    EXPECT_EQ(dialog->getIntervalCount(), 1);
    EXPECT_FLOAT_EQ(dialog->getTempo(), 150.0f);
}

TEST_F(BeatCalculatorTest, AFewTapsArentEndedByAPauseButAveragedOnClosing) {
    FSharedHolder<TapTempoModalDialog> dialog(new TapTempoModalDialog(90.0f));
    for (std::int64_t gap : { 500, 400, 600 }) {
        dialog->tap();
        backend->advance(gap * ms);
    }
    dialog->tap();
    backend->advance(3000 * ms);
    dialog->tick();
    EXPECT_EQ(dialog->getIntervalCount(), 3);
    EXPECT_FLOAT_EQ(dialog->getTempo(), 120.0f);
    // Truncated to tenths: 3 intervals over 1001 ms are 179.82 BPM.
    FSharedHolder<TapTempoModalDialog> odd(new TapTempoModalDialog(90.0f));
    for (std::int64_t gap : { 333, 334, 334 }) {
        odd->tap();
        backend->advance(gap * ms);
    }
    odd->tap();
    EXPECT_FLOAT_EQ(odd->getTempo(), 179.8f);
}

TEST_F(BeatCalculatorTest, TapTempoRunsTheDialogAndTakesItsTempo) {
    MBeatCalculator* panel = open();
    ModalScript script(controller, [this](UWindow* window) {
        auto* dialog = dynamic_cast<TapTempoModalDialog*>(window);
        if (!dialog) return;
        for (int tap = 0; tap < 5; ++tap) {
            dialog->keyDown(UKeyCode(' ', UKeyCode::codeSpace, 0));
            backend->advance(500 * ms);
        }
    });
    press(panel, MBeatCalculator::tapTag);
    EXPECT_FLOAT_EQ(panel->getTempoValue()->getFloat(), 120.0f);
    EXPECT_TRUE(insertEnabled(panel));
}

TEST_F(BeatCalculatorTest, AtTempoTrackStartChangesTheFirstTempo) {
    FSharedHolder<PTempoTrack> node(PTempoTrack::createForRoot(root.get()));
    editor->select(0.0, 2.0);
    MBeatCalculator* panel = open();
    panel->getBeatsValue()->userSetValue(3);
    ASSERT_FLOAT_EQ(panel->getTempoValue()->getFloat(), 90.0f);
    press(panel, MBeatCalculator::atStartTag);
    EXPECT_NEAR(track()->getTempoAt(0), 90.0, 1e-3);
    EXPECT_EQ(track()->getEntryCount(), 1);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(node->getEventCount(), 1);
    EXPECT_NEAR(node->eventAt(0)->getTempo(), 90.0, 1e-3) << "the node rebuilds from the notification";
    // At the selection start: a second record, at 1 s into the 90 BPM track (1.5 beats).
    editor->select(1.0, 3.0);
    panel->getBeatsValue()->userSetValue(4);
    press(panel, MBeatCalculator::atSelectionTag);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(node->getEventCount(), 2);
    EXPECT_NEAR(node->eventAt(1)->getStart(), 720.0, 1e-3);
    EXPECT_NEAR(node->eventAt(1)->getTempo(), 120.0, 1e-3);
}

TEST_F(BeatCalculatorTest, AtSelectionStartWithoutASelectionAsksFirst) {
    struct Case {
        int button;  // 1 Insert, 2 Cancel
        double tempoAtStart;
    };
    editor->select(0.0, 3.0);
    MBeatCalculator* panel = open();
    ASSERT_FLOAT_EQ(panel->getTempoValue()->getFloat(), 80.0f);
    editor->selected = false;
    for (const Case& check : { Case { 2, 120.0 }, Case { 1, 80.0 } }) {
        std::string asked;
        ModalScript script(controller, [&](UWindow* window) {
            auto* alert = dynamic_cast<UAlert*>(window);
            if (!alert) return;
            asked = alert->getText().getChars();
            alert->getButton(check.button)->getValueObject()->userSetValue(1);
        });
        press(panel, MBeatCalculator::atSelectionTag);
        EXPECT_EQ(asked, "The selection is not valid. Do you want to insert at the tempo track start?");
        EXPECT_NEAR(track()->getTempoAt(0), check.tempoAtStart, 1e-3) << check.button;
        EXPECT_EQ(track()->getEntryCount(), 1);
    }
}

TEST_F(BeatCalculatorTest, AtAFixedTempoBothButtonsSetTheFixedTempoOnly) {
    track()->setFixedMode(true);
    editor->select(5.0, 7.0);
    MBeatCalculator* panel = open();
    for (std::int32_t tag : { MBeatCalculator::atStartTag, MBeatCalculator::atSelectionTag }) {
        track()->setFixedTempo(100.0f);
        press(panel, tag);
        EXPECT_FLOAT_EQ(track()->getFixedTempo(), 120.0f) << tag;
        EXPECT_EQ(track()->getEntryCount(), 1) << tag;
        EXPECT_NEAR(track()->getTempoAt(0), 120.0, 1e-3) << "the map stays: " << tag;
    }
}

TEST_F(BeatCalculatorTest, AClosedEditorDisablesTheInsertion) {
    editor->select(0.0, 2.0);
    MBeatCalculator* panel = open();
    ASSERT_TRUE(insertEnabled(panel));
    editor->close();
    pump();
    panel->getTempoValue()->setFloat(90.0f);
    press(panel, MBeatCalculator::atStartTag);
    EXPECT_NEAR(track()->getTempoAt(0), 120.0, 1e-3);
    EXPECT_FALSE(insertEnabled(panel));
}

}  // namespace
