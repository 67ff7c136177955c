#include "gui/windows/UCommonDialog.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"

TARVEX_DEFINE_CLASS(UCommonDialog, UModalDialog, 0)

namespace {

constexpr int questionLeft { 150 };
constexpr int questionTop { 150 };
constexpr int valueDialogWidth { 250 };
constexpr int valueDialogHeight { 100 };
constexpr int textDialogWidth { 350 };
constexpr int textDialogHeight { 90 };
constexpr int valueTitleWidth { 45 };
constexpr int textTitleWidth { 150 };
// Framed, with the label left of the field.
constexpr std::uint16_t questionFieldStyle { UTextDisplay::framed | UTextDisplay::titleLeft };
constexpr std::int32_t questionFrameStyle { 2 };
constexpr int rowHeightMetric { 3 };

// The frame over the dialog less the button row, and the field's rectangle
// centred in it, in the frame's coordinates.
URect questionFieldRect(UCommonDialog* dialog, UFrame*& frame) {
    const UScheme* scheme = dialog->getScheme();
    const int m = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 0;
    const int h = scheme ? scheme->getMetric(UModalDialog::buttonHeightMetric) : 0;
    const int r = scheme ? scheme->getMetric(rowHeightMetric) : 0;
    frame =
        new UFrame(URect(m, m, dialog->getWidth() - m, dialog->getHeight() - h - 2 * m), questionFrameStyle, nullptr);
    dialog->addSubview(frame);
    const int top = (frame->getHeight() - r) / 2;
    return URect(m, top, frame->getWidth() - m, top + r);
}

void runQuestion(UCommonDialog* dialog, UView* field) {
    dialog->addOkCancelButtons(UCommonDialog::okTag, UCommonDialog::cancelTag, nullptr);
    dialog->setFocusView(field);
    dialog->run();
}

}  // namespace

UCommonDialog::UCommonDialog() : UCommonDialog(URect(150, 150, 350, 300), "") {
}

UCommonDialog::UCommonDialog(const URect& frame, const char* title) : UModalDialog(frame, dialogStyle, title) {
}

void UCommonDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged || value->getValue() == value->getMin()) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag) {
        accepted = true;
        close();
    } else if (value->getTag() == cancelTag) {
        close();
    }
}

int askValue(const char* title, const char* label, int value, int minimum, int maximum) {
    FSharedHolder<UCommonDialog> dialog(new UCommonDialog(
        URect(questionLeft, questionTop, questionLeft + valueDialogWidth, questionTop + valueDialogHeight), title));
    UFrame* frame = nullptr;
    const URect fieldRect = questionFieldRect(dialog.get(), frame);
    auto* box = new UValueBox(fieldRect, questionFieldStyle, value, minimum, maximum, label, valueTitleWidth);
    frame->addSubview(box);
    runQuestion(dialog.get(), box);
    return dialog->isAccepted() ? box->getValueObject()->getValue() : 0;
}

bool askText(const char* title, const char* label, const char* initial, CmText& text) {
    FSharedHolder<UCommonDialog> dialog(new UCommonDialog(
        URect(questionLeft, questionTop, questionLeft + textDialogWidth, questionTop + textDialogHeight), title));
    UFrame* frame = nullptr;
    const URect fieldRect = questionFieldRect(dialog.get(), frame);
    // Return in the line reaches OK, as the user who has typed a name expects.
    auto* edit = new UTextEdit(fieldRect, questionFieldStyle | UTextDisplay::returnToWindow, initial ? initial : "",
                               label, textTitleWidth);
    edit->setDisplayOption(1);
    frame->addSubview(edit);
    runQuestion(dialog.get(), edit);
    if (dialog->isAccepted()) edit->getText(text);
    return dialog->isAccepted();
}
