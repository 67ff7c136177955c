// The fade editor: one window per kind retargeted to another event, Restore,
// Apply (through the opening window or as the curve command, and nothing for
// an unchanged curve), As Default, and closing when the fade goes.

#include "audio/MFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/MFadeRemoveCommand.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeEditView.h"
#include "audio/editors/fades/PFadeEditor.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audio/editors/fades/tests/FadeEditorFixture.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "graphed/GAction.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<PFadeEditor*> openEditors() {
    std::vector<PFadeEditor*> editors;
    CmArray found;
    UDesktop::get()->collectWindows(PAudioFunctions::fadeEditorClass, &found);
    for (auto walk = found.createIterator(); !walk->isDone();)
        if (auto* editor = dynamic_cast<PFadeEditor*>(walk->next())) editors.push_back(editor);
    return editors;
}

std::vector<UWindow*> asWindows(const std::vector<PFadeEditor*>& editors) {
    return { editors.begin(), editors.end() };
}

// Pretends to be the opening editor window: takes or refuses the curve actions it is sent.
class OwnerWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    int handleMessage(FMessage* message) override {
        if (!message->isId(GAction::submitMessage)) return TestWindow::handleMessage(message);
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action) received.push_back(action->getName().getChars());
        if (action)
            lastCurvePoints = dynamic_cast<MInterpolator*>(action->getObjectAttribute("Curve"))->getPointCount();
        return takes ? 1 : 0;
    }
    bool takes { true };
    std::vector<std::string> received;
    int lastCurvePoints { 0 };
};

class FadeEditorTest : public FadeEditorFixture {
protected:
    void SetUp() override {
        FadeEditorFixture::SetUp();
        high = clipWithPeaks(sox("high.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 880"));
        low = clipWithPeaks(sox("low.wav", "-r 44100 -b 16 -c 1", "synth 2 square 110"));
        a = place(high.get(), 0.0, 1.0, 0, "A");
        b = place(low.get(), 2.0, 1.0, 4410, "B");
        for (MAudioEvent* event : { a, b }) {
            event->setFadeInLength(0.1 * rate);
            event->setFadeOutLength(0.2 * rate);
        }
        // B's fade-out gets a shape of its own, so retargeting shows in the curve.
        FSharedHolder<MInterpolator> s(new MLinearInterpolator());
        PFadeShapes::applyTableShape(s.get(), PFadeShapes::falling, 4);
        s->setRanges(0, b->getFadeOutLength(), 0, 1);
        b->getFadeOut()->setCurve(s.take());
    }
    PFadeEditor* open(MAudioEvent* event, int kind, UWindow* owner = nullptr) {
        PAudioFunctions(nullptr, nullptr)
            .openFadeEditorFor(event, context.get(), kind, owner, asWindows(openEditors()));
        for (PFadeEditor* editor : openEditors())
            if (editor->getFadeKind() == kind) return editor;
        return nullptr;
    }
    static void press(PFadeEditor* editor, std::int32_t tag) {
        FSharedHolder<UValue> value(new UValue());
        value->setClient(nullptr, tag);
        editor->update(value.get(), UValue::valueChanged);
    }

    FSharedHolder<PAudioClip> high;
    FSharedHolder<PAudioClip> low;
    MAudioEvent* a { nullptr };
    MAudioEvent* b { nullptr };
};

TEST_F(FadeEditorTest, OneWindowPerKindIsRetargetedToAnotherEvent) {
    PFadeEditor* outForA = open(a, PFadeEditor::fadeOutKind);
    ASSERT_NE(outForA, nullptr);
    EXPECT_STREQ(outForA->getTitle().getChars(), "Fade Out: A (high)");
    PClipInterpolatorView* strip = outForA->getView()->getCurveEditor()->getClipView();
    EXPECT_EQ(strip->getClip(), high.get());
    EXPECT_EQ(strip->getStart(), static_cast<std::int64_t>(0.8 * rate)) << "the fade-out covers the event's end";
    EXPECT_EQ(strip->getLength(), static_cast<std::int64_t>(0.2 * rate));
    EXPECT_TRUE(strip->isShowingDry());
    EXPECT_EQ(outForA->getCurve()->getMaxX(), 100.0) << "edited in 0..100 × 0..100";
    EXPECT_EQ(outForA->getCurve()->getMaxY(), 100.0);

    PFadeEditor* inForB = open(b, PFadeEditor::fadeInKind);
    ASSERT_NE(inForB, nullptr);
    EXPECT_NE(inForB, outForA);
    EXPECT_EQ(outForA->getEditedEvent(), a) << "a fade-in editor leaves the fade-out one alone";
    EXPECT_STREQ(outForA->getTitle().getChars(), "Fade Out: A (high)");
    EXPECT_EQ(inForB->getView()->getCurveEditor()->getClipView()->getStart(), 4410);

    PFadeEditor* outForB = open(b, PFadeEditor::fadeOutKind);
    EXPECT_EQ(outForB, outForA) << "one window, retargeted";
    EXPECT_EQ(openEditors().size(), 2U);
    EXPECT_EQ(outForA->getEditedEvent(), b);
    EXPECT_STREQ(outForA->getTitle().getChars(), "Fade Out: B (low)");
    EXPECT_EQ(strip->getClip(), low.get()) << "B's waveform";
    EXPECT_EQ(strip->getStart(), 4410 + static_cast<std::int64_t>(0.8 * rate));
    EXPECT_EQ(outForA->getCurve()->getPointCount(), 7) << "B's curve";
    EXPECT_EQ(outForA->getView()->getCurve(), outForA->getCurve()) << "the view follows";
    EXPECT_EQ(strip->getCurve(), outForA->getCurve());
}

TEST_F(FadeEditorTest, RestoreBringsBackTheCurveAsLastSet) {
    PFadeEditor* editor = open(b, PFadeEditor::fadeOutKind);
    ASSERT_NE(editor, nullptr);
    FSharedHolder<MInterpolator> asSet(static_cast<MInterpolator*>(editor->getCurve()->clone()));
    PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::falling, 0);
    editor->getView()->setCurveKind(false);
    PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::falling, 7);
    press(editor, PFadeEditor::restoreTag);
    EXPECT_TRUE(editor->getCurve()->isEqual(asSet.get())) << "not the default curve: B's S shape";
    EXPECT_EQ(editor->getView()->getCurve(), editor->getCurve());
}

TEST_F(FadeEditorTest, ApplyGoesToTheOwnerOrPerformsTheCommandOnlyForAChange) {
    auto* owner = new OwnerWindow(URect(10, 10, 400, 300));
    PFadeEditor* editor = open(a, PFadeEditor::fadeInKind, owner);
    ASSERT_NE(editor, nullptr);
    press(editor, PFadeEditor::applyTag);
    ASSERT_EQ(owner->received, std::vector<std::string> { "Apply Fade Curve" });

    owner->takes = false;
    MInterpolator* before = a->getFadeIn()->getCurve();
    press(editor, PFadeEditor::applyTag);
    EXPECT_EQ(a->getFadeIn()->getCurve(), before) << "an unchanged curve performs nothing";

    PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, 0);
    press(editor, PFadeEditor::applyTag);
    MInterpolator* after = a->getFadeIn()->getCurve();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getPointCount(), 6);
    EXPECT_EQ(after->getMaxX(), before->getMaxX()) << "rescaled to the fade's own frame";
    EXPECT_EQ(after->getMaxY(), before->getMaxY());
    EXPECT_EQ(editor->getCurve()->getMaxX(), 100.0) << "the dialog keeps its own copy";
    owner->close();
}

TEST_F(FadeEditorTest, OkClickedOrReturnAppliesTheChangedCurveAndCloses) {
    for (const bool byKey : { true, false }) {
        SCOPED_TRACE(byKey ? "Return" : "OK clicked");
        PFadeEditor* editor = open(a, PFadeEditor::fadeInKind);
        ASSERT_NE(editor, nullptr);
        pump();
        const MInterpolator* before = a->getFadeIn()->getCurve();
        const double frameWidth = before->getMaxX();
        PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, byKey ? 2 : 0);
        const int points = editor->getCurve()->getPointCount();
        chooseOk(editor, byKey);
        const MInterpolator* after = a->getFadeIn()->getCurve();
        EXPECT_NE(after, before) << "the changed curve applied";
        EXPECT_EQ(after->getPointCount(), points);
        EXPECT_EQ(after->getMaxX(), frameWidth) << "over the fade's own frames";
        EXPECT_TRUE(openEditors().empty()) << "OK closes the dialog";
    }
}

// The dialog's push button of that title, at any depth.
static UTextButton* buttonTitled(const UView* parent, const char* title) {
    for (UView* child = parent->getFirstSubview(); child; child = parent->getNextSubview(child)) {
        if (auto* button = dynamic_cast<UTextButton*>(child); button && button->getTitle().compareChars(title) == 0)
            return button;
        if (UTextButton* found = buttonTitled(child, title)) return found;
    }
    return nullptr;
}

// A click on Apply or As Default leaves Return to OK: after either Return applies the curve as
// it then stands and closes the dialog.
TEST_F(FadeEditorTest, ReturnAfterAClickOnApplyOrAsDefaultIsOk) {
    for (const char* title : { "Apply", "As Default" }) {
        SCOPED_TRACE(title);
        PFadeEditor* editor = open(a, PFadeEditor::fadeInKind);
        ASSERT_NE(editor, nullptr);
        pump();
        PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, 0);
        UTextButton* button = buttonTitled(editor, title);
        ASSERT_NE(button, nullptr);
        UPoint centre(button->getWidth() / 2, button->getHeight() / 2);
        button->localToScreen(centre);
        clickAt(centre);
        pump();
        ASSERT_EQ(openEditors().size(), 1U) << "the click leaves the dialog open";
        // A shape of its own after the click: OK applies it, Apply would not close.
        PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, 6);
        const int points = editor->getCurve()->getPointCount();
        backend->pressKey(win::VK_RETURN, '\r', false, 20 * ms);
        runFor(100 * ms);
        pump();
        EXPECT_TRUE(openEditors().empty()) << "Return closes the dialog as OK";
        EXPECT_EQ(a->getFadeIn()->getCurve()->getPointCount(), points) << "and applies the curve";
        for (PFadeEditor* left : openEditors()) left->close();
        pump();
    }
}

TEST_F(FadeEditorTest, AsDefaultStoresTheCurveOfItsKind) {
    PFadeEditor* editor = open(a, PFadeEditor::fadeInKind);
    ASSERT_NE(editor, nullptr);
    PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, 6);
    press(editor, PFadeEditor::asDefaultTag);
    FSharedHolder<MInterpolator> stored(MFade::getDefaultFadeInCurve());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getPointCount(), 5);
}

TEST_F(FadeEditorTest, RemovingTheFadeOrTheEventClosesTheDialog) {
    PFadeEditor* editor = open(a, PFadeEditor::fadeOutKind);
    ASSERT_NE(editor, nullptr);
    MDataNode* node = context->getNode();
    // A change elsewhere keeps it open.
    node->extendRange(5.0 * rate, 6.0 * rate, true);
    editor->update(node, 0);
    pump();
    EXPECT_EQ(openEditors().size(), 1U);

    FSharedHolder<MCommand> removal(new MFadeOutRemoveCommand(a));
    removal->doIt();
    node->extendRange(a->getStart(), a->getStart() + a->getLength(), true);
    editor->update(node, 0);
    EXPECT_EQ(openEditors().size(), 1U) << "posted, never closed inside the notification";
    pump();
    EXPECT_TRUE(openEditors().empty());
    node->changeDone();
}

}  // namespace
