// The standard questions: a number within a range and a line of text.

#include "gui/windows/UCommonDialog.h"

#include "collect/CmText.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UValue.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <typename Control>
std::vector<Control*> questionControlsIn(UView* view) {
    std::vector<Control*> found;
    for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) {
        if (auto* control = dynamic_cast<Control*>(each)) found.push_back(control);
        for (Control* inner : questionControlsIn<Control>(each)) found.push_back(inner);
    }
    return found;
}

void pressQuestionButton(UWindow* window, std::int32_t tag) {
    for (UControl* control : questionControlsIn<UControl>(window)) {
        UValue* value = control->getValueObject();
        if (value && value->getTag() == tag && value->getClient() == window) {
            value->userSetValue(1);
            return;
        }
    }
    ADD_FAILURE() << "no button with tag " << tag;
}

}  // namespace

using UCommonDialogTest = WindowTest;

TEST_F(UCommonDialogTest, AskValueShowsTheValueKeptInRangeAndCancelAnswersZero) {
    const struct {
        int value;
        int typed;  // set before the button; 0: nothing typed
        std::int32_t button;
        int shown;
        int answer;
    } cases[] {
        { 7, 0, UCommonDialog::okTag, 7, 7 },      { 500, 0, UCommonDialog::okTag, 100, 100 },
        { -3, 0, UCommonDialog::okTag, 1, 1 },     { 7, 42, UCommonDialog::okTag, 7, 42 },
        { 7, 42, UCommonDialog::cancelTag, 7, 0 },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(testing::Message() << example.value << " then " << example.typed << ", tag " << example.button);
        int shown = -1;
        ModalScript script(controller, [&](UWindow* front) {
            const auto boxes = questionControlsIn<UValueBox>(front);
            ASSERT_EQ(boxes.size(), 1u);
            shown = boxes[0]->getValueObject()->getValue();
            EXPECT_EQ(boxes[0]->getTitle(), "Times");
            if (example.typed) boxes[0]->getValueObject()->userSetValue(example.typed);
            pressQuestionButton(front, example.button);
        });
        EXPECT_EQ(askValue("Repeat", "Times", example.value, 1, 100), example.answer);
        EXPECT_EQ(shown, example.shown);
    }
}

TEST_F(UCommonDialogTest, AskTextWritesTheLineOnlyWhenConfirmed) {
    const struct {
        const char* initial;
        const char* typed;  // null: left as shown
        std::int32_t button;
        bool confirmed;
        const char* text;
    } cases[] {
        { "Template 1", nullptr, UCommonDialog::okTag, true, "Template 1" },
        { "Template 1", "", UCommonDialog::okTag, true, "" },
        { nullptr, "Mine", UCommonDialog::okTag, true, "Mine" },
        { "Template 1", "Other", UCommonDialog::cancelTag, false, "unchanged" },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.text);
        CmText shown;
        ModalScript script(controller, [&](UWindow* front) {
            const auto edits = questionControlsIn<UTextEdit>(front);
            ASSERT_EQ(edits.size(), 1u);
            edits[0]->getText(shown);
            if (example.typed) edits[0]->setText(example.typed);
            pressQuestionButton(front, example.button);
        });
        CmText text("unchanged");
        EXPECT_EQ(askText("Save as Template", "Name", example.initial, text), example.confirmed);
        EXPECT_EQ(text, CmText(example.text));
        EXPECT_EQ(shown, CmText(example.initial ? example.initial : ""));
    }
}

// Return in the field confirms, as in every other dialog of the program: a user who types a
// name presses Return, not OK.
TEST_F(UCommonDialogTest, ReturnInTheTextFieldConfirmsTheTypedLine) {
    bool cancelled = false;
    ModalScript script(controller, [&](UWindow* front) {
        const auto edits = questionControlsIn<UTextEdit>(front);
        ASSERT_EQ(edits.size(), 1u);
        controller->focusView(edits[0]);
        edits[0]->setText("Mixes");
        backend->pressKey(win::VK_RETURN, '\r');
        backend->releaseKey(win::VK_RETURN);
        pump();
        // Return not taken: Cancel ends the dialog rather than leaving the test waiting.
        auto* dialog = dynamic_cast<UCommonDialog*>(front);
        if (dialog && !dialog->isAccepted() && controller->getFocusView() == edits[0]) {
            cancelled = true;
            pressQuestionButton(front, UCommonDialog::cancelTag);
        }
    });
    CmText text("unchanged");
    EXPECT_TRUE(askText("New Folder", "Name:", "New Folder", text));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(text, CmText("Mixes"));
}
