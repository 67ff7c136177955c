// The MIDI menu's functions answered by the note display: which are enabled,
// that they act on the selected notes or on every note, their undo steps, the
// settings dialogs in between, "Auto Quantize" replacing its own step, and the
// Up and Down keys as "Transpose".

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "midi/MGridQuantize.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/PTransposeSetupDialog.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/NoteDisplayFixture.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PTimeView.h"

#include <string>
#include <vector>

namespace {

class MidiFunctionsTest : public NoteDisplayTest {
protected:
    int act(const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction("MIDI", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return viewer->handleMessage(&message);
    }
    void select(MMidiNote* note) {
        note->setSelected(true);
        viewer->getSelection()->add(note);
    }
    static std::vector<int> pitchesOf(const std::vector<MMidiNote*>& all) {
        std::vector<int> pitches;
        for (const MMidiNote* note : all) pitches.push_back(note->getData1());
        return pitches;
    }
    static std::vector<double> startsOf(const std::vector<MMidiNote*>& all) {
        std::vector<double> starts;
        for (const MMidiNote* note : all) starts.push_back(note->getStart());
        return starts;
    }
    // A quantize of the given grid (2: quarters, 0.5 s at 120 beats a minute; 3: eighths).
    static void useGrid(std::int16_t grid) {
        auto* quantize = new MGridQuantize(grid, MGridQuantize::straight);
        PMidiSetup::getSetup()->setQuantize(quantize);
        quantize->release();
    }
};

}  // namespace

TEST_F(MidiFunctionsTest, QueriesFollowTheNotesTheLengthSnapAndTheTable) {
    EXPECT_EQ(act("Quantize", true), 0) << "no note yet";
    EXPECT_EQ(act("Delete Controllers", true), 0) << "an empty part";
    auto* controller = new MMidiController();
    controller->setStart(1.0);
    static_cast<MListNode*>(part->getNode())->insertEvent(controller);
    EXPECT_EQ(act("Delete Controllers", true), 1) << "any event of the part";
    EXPECT_EQ(act("Transpose", true), 0);
    addNote(1.0, 1.0, 60);
    for (const char* name :
         { "Quantize", "Auto Quantize", "Quantize Lengths", "Quantize Ends", "Undo Quantize", "Freeze Quantize",
           "Legato", "Fixed Lengths", "Delete Doubles", "Transpose", "Velocity", "Fixed Velocity", "Delete Notes" })
        EXPECT_EQ(act(name, true), 1) << name;
    viewer->setLengthSnap(nullptr);
    EXPECT_EQ(act("Quantize Lengths", true), 0) << "without a length snap";
    EXPECT_EQ(act("Fixed Lengths", true), 0) << "without a length snap";
    EXPECT_EQ(act("Quantize Lengths", false), 0) << "not handled without a length snap";
    EXPECT_EQ(act("Humanize", true), 0) << "a name outside the table";
    EXPECT_EQ(act("Humanize", false), 0);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(MidiFunctionsTest, FunctionsActOnTheSelectionElseOnEveryNote) {
    FSharedHolder<UIntValue> velocity(new UIntValue(0, 127));
    velocity->setValue(64);
    viewer->setInsertVelocityValue(velocity.get());
    MMidiNote* first = addNote(1.0, 1.0, 60, 100);
    MMidiNote* second = addNote(3.0, 1.0, 62, 100);
    EXPECT_EQ(act("Fixed Velocity", false), 1);
    EXPECT_EQ(first->getData2(), 64);
    EXPECT_EQ(second->getData2(), 64);
    EXPECT_EQ(undoTitle(), "Fixed Velocity");
    velocity->setValue(30);
    select(second);
    EXPECT_EQ(act("Fixed Velocity", false), 1);
    EXPECT_EQ(first->getData2(), 64) << "outside the selection";
    EXPECT_EQ(second->getData2(), 30);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(act("Fixed Velocity", false), 1) << "answered although nothing changed";
    EXPECT_EQ(undoCount(), 2) << "no step without a change";
}

TEST_F(MidiFunctionsTest, TransposeRunsItsDialogFirst) {
    addNote(1.0, 1.0, 60);
    {
        ModalScript script(controller, [](UWindow* front) {
            auto* dialog = static_cast<PMidiFunctionDialog*>(front);
            dialog->getValue(PTransposeSetupDialog::amountTag)->userSetValue(12);
            for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view)) {
                auto* control = dynamic_cast<UControl*>(view);
                if (control && control->getValueObject() &&
                    control->getValueObject()->getTag() == PMidiFunctionDialog::okTag)
                    return control->getValueObject()->userSetValue(1);
            }
        });
        EXPECT_EQ(act("Transpose", false), 1);
    }
    EXPECT_EQ(pitchesOf(notes()), std::vector<int> { 72 });
    EXPECT_EQ(undoTitle(), "Transpose");
    {
        ModalScript script(controller, [](UWindow*) {});
        EXPECT_EQ(act("Transpose", false), 1) << "a cancelled dialog is still handled";
    }
    EXPECT_EQ(undoCount(), 1) << "and leaves no step";
    root->getHistory()->undo();
    EXPECT_EQ(pitchesOf(notes()), std::vector<int> { 60 });
}

TEST_F(MidiFunctionsTest, AutoQuantizeReplacesItsOwnStep) {
    addNote(0.1, 0.2, 60);
    addNote(1.2, 0.2, 62);
    const std::vector<double> played = startsOf(notes());
    useGrid(2);
    EXPECT_EQ(act("Auto Quantize", false), 1);
    EXPECT_EQ(startsOf(notes()), (std::vector<double> { 0.0, 1.0 }));
    EXPECT_EQ(undoTitle(), "Auto Quantize");
    useGrid(3);
    EXPECT_EQ(act("Auto Quantize", false), 1);
    EXPECT_EQ(startsOf(notes()), (std::vector<double> { 0.0, 1.25 })) << "computed from the played positions";
    EXPECT_EQ(undoCount(), 1) << "the second replaced the first";
    root->getHistory()->undo();
    EXPECT_EQ(startsOf(notes()), played) << "undo goes back to before the first";
    EXPECT_EQ(act("Quantize", false), 1);
    EXPECT_EQ(act("Auto Quantize", false), 1);
    EXPECT_EQ(undoCount(), 1) << "a plain quantize of the part is replaced too";
    EXPECT_EQ(undoTitle(), "Auto Quantize");
}

TEST_F(MidiFunctionsTest, AutoQuantizeWithoutAChangeLeavesTheHistory) {
    addNote(0.0, 0.2, 60);
    addNote(1.0, 0.2, 62);
    useGrid(3);
    EXPECT_EQ(act("Auto Quantize", false), 0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(startsOf(notes()), (std::vector<double> { 0.0, 1.0 }));
}

namespace {

// Records what the event viewer's vertical navigation is asked to do.
class NavigationRecorder : public PMidiViewer {
public:
    using PMidiViewer::PMidiViewer;
    int navigateVertically(int amount, const char* actionName) override {
        steps.push_back(amount);
        names.push_back(actionName ? actionName : "");
        return 1;
    }
    std::vector<int> steps;
    std::vector<std::string> names;
};

}  // namespace

TEST_F(MidiFunctionsTest, UpAndDownAreNamedTranspose) {
    FSharedHolder<NavigationRecorder> recorder(new NavigationRecorder(URect(0, 0, 100, 750), partContext.get()));
    struct Case {
        std::int32_t direction;
        int modifiers;
        int step;
        const char* name;
    };
    const Case cases[] = { { PTimeView::upDirection, 0, 1, "Transpose" },
                           { PTimeView::downDirection, UController::shiftBit, -12, "Transpose" },
                           { PTimeView::leftDirection, 0, 0, "" } };
    for (const Case& c : cases) {
        recorder->steps.clear();
        recorder->names.clear();
        FMessage message(GEditor::navigationMessage);
        message.addIntAttribute(GEditor::directionAttribute, c.direction);
        message.addIntAttribute(GEditor::modifiersAttribute, c.modifiers);
        recorder->handleMessage(&message);
        if (c.step == 0) {
            EXPECT_TRUE(recorder->steps.empty()) << "left is no vertical move";
            continue;
        }
        EXPECT_EQ(recorder->steps, std::vector<int> { c.step });
        EXPECT_EQ(recorder->names, std::vector<std::string> { c.name });
    }
}

TEST_F(MidiFunctionsTest, UpAndDownTransposeTheSelectedNotesInOneStepEach) {
    MMidiNote* low = addNote(1.0, 1.0, 60);
    MMidiNote* top = addNote(3.0, 1.0, 126);
    MMidiNote* other = addNote(5.0, 1.0, 40);
    select(low);
    select(top);
    struct Case {
        std::int32_t direction;
        int modifiers;
        std::vector<int> pitches;
    };
    const Case cases[] = {
        { PTimeView::upDirection, 0, { 61, 127, 40 } },
        { PTimeView::upDirection, 0, { 62, 127, 40 } },  // the top note stays on the highest pitch
        { PTimeView::downDirection, UController::shiftBit, { 50, 115, 40 } },
    };
    int steps = 0;
    for (const Case& c : cases) {
        FMessage message(GEditor::navigationMessage);
        message.addIntAttribute(GEditor::directionAttribute, c.direction);
        message.addIntAttribute(GEditor::modifiersAttribute, c.modifiers);
        EXPECT_EQ(viewer->handleMessage(&message), 1);
        settle();
        EXPECT_EQ(pitchesOf({ low, top, other }), c.pitches);
        EXPECT_EQ(undoCount(), ++steps);
        EXPECT_EQ(undoTitle(), "Transpose");
    }
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(pitchesOf({ low, top, other }), (std::vector<int> { 62, 127, 40 }));
}
