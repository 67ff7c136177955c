#include "gui/windows/UProgressDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UProgressPump.h"
#include "gui/controls/UProgressBar.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UValue.h"
#include "gui/views/UTextView.h"

TARVEX_DEFINE_CLASS(UProgressDialog, UModalDialog, 0)

UTranslationRecord UProgressDialog::progressTitle { "Progress" };
UTranslationRecord UProgressDialog::abortTitle { "Abort" };

namespace {

constexpr int fallbackMargin { 8 };

const char* titleOrDefault(const char* title) {
    return title ? title : getTranslatedString(&UProgressDialog::progressTitle);
}

}  // namespace

UProgressDialog::UProgressDialog(const char* title, bool* abortFlag, std::int32_t flags)
    : UProgressDialog(title, abortFlag, flags, dialogHeight) {
}

UProgressDialog::UProgressDialog(const char* title, bool* abortFlag, std::int32_t flags, int height)
    : UModalDialog(URect(0, 0, dialogWidth, height), captionOnly, titleOrDefault(title)) {
    build(abortFlag, flags);
}

UProgressDialog::~UProgressDialog() {
    if (UProgressPump::getDialog() == this) UProgressPump::setDialog(previousDialog);
}

void UProgressDialog::build(bool* flag, std::int32_t flags) {
    if (flag) *flag = false;
    messageLine = addLine(messageTop, barTop);
    bar = addBar(barTop, barBottom, flags);
    if (flags & estimateFlag) {
        estimateLine = addLine(estimateTop, estimateBottom);
        if (const UController* controller = UController::get()) estimate.restart(controller->getTickCount());
    }
    setAbortFlag(flag);
    center();
}

int UProgressDialog::margin() const {
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
}

UTextView* UProgressDialog::addLine(int top, int bottom) {
    auto* line = new UTextView(URect(margin(), top, lineRight(), bottom), "", UTextLayout::alignLeft);
    addSubview(line);
    return line;
}

void UProgressDialog::lineText(const UTextView* line, CmText& out) {
    const char* chars = line->getTitle().getChars();
    out.assign(chars ? chars : "");
}

void UProgressDialog::showOnLine(UTextView* line, const char* text) {
    CmText old;
    lineText(line, old);
    if (old != (text ? text : "")) line->setTitle(text ? text : "");
    pumpProgressEvents();
}

UProgressBar* UProgressDialog::addBar(int top, int bottom, std::int32_t flags) {
    auto* newBar = new UProgressBar(URect(margin(), top, lineRight(), bottom),
                                    (static_cast<std::uint32_t>(flags) & ~estimateFlag) | UProgressBar::sunkenBorder);
    newBar->getValueObject()->setMax(barRange);
    addSubview(newBar);
    return newBar;
}

void UProgressDialog::addAbortButton() {
    const UScheme* scheme = getScheme();
    if (abortButton || !scheme) return;
    const int bottom = getHeight() - margin();
    const URect place(lineRight() - abortWidth, bottom - scheme->getMetric(buttonHeightMetric), lineRight(), bottom);
    abortButton = scheme->createControl(pushButtonKind, place, 0, nullptr, getTranslatedString(&abortTitle));
    if (!abortButton) return;
    abortButton->setClient(this, abortTag);
    addSubview(abortButton);
}

void UProgressDialog::setAbortFlag(bool* flag) {
    if (!abortFlag && flag) addAbortButton();
    abortFlag = flag;
}

bool UProgressDialog::show() {
    if (isVisible()) return true;
    UModalDialog::show();
    UController* controller = UController::get();
    if (controller) {
        controller->beginModalCapture(this);
        capturing = true;
    }
    previousDialog = UProgressPump::setDialog(this);
    pumpProgressEvents();
    return true;
}

void UProgressDialog::destroy() {
    if (UProgressPump::getDialog() == this) UProgressPump::setDialog(previousDialog);
    UController* controller = UController::get();
    if (capturing && controller) {
        controller->endModalCapture(this);
        if (previousDialog) controller->beginModalCapture(previousDialog);
    }
    capturing = false;
    hide();
    UWindow::destroy();
}

bool UProgressDialog::keyDown(const UKeyCode& key) {
    if (key.getCode() == UKeyCode::codeEscape) userAborted();
    return true;
}

void UProgressDialog::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    const auto* value = static_cast<const UValue*>(sender);
    if (value->getTag() == abortTag && value->getValue() != 0) userAborted();
}

void UProgressDialog::userAborted() {
    if (!abortFlag) return;
    *abortFlag = true;
    aborted = true;
}

void UProgressDialog::setText(const char* text) {
    showOnLine(messageLine, text);
}

void UProgressDialog::setMin(int minimum) {
    bar->getValueObject()->setMin(minimum);
}

void UProgressDialog::setMax(int maximum) {
    bar->getValueObject()->setMax(maximum);
}

int UProgressDialog::getProgress() const {
    return bar->getValueObject()->getValue();
}

void UProgressDialog::setProgress(int position) {
    bar->getValueObject()->setValue(position);
    if (!estimateLine) return;
    const UController* controller = UController::get();
    CmText text;
    const std::uint32_t now = controller ? controller->getTickCount() : 0;
    if (estimate.update(bar->getValueObject()->getNormalized(), now, text)) {
        estimateLine->setTitle(text.getChars());
    }
}

void UProgressDialog::setBarFlags(std::uint32_t flags) {
    bar->setFlags(flags | UProgressBar::sunkenBorder);
}

void UProgressDialog::getMessageText(CmText& out) const {
    lineText(messageLine, out);
}

void UProgressDialog::getEstimateText(CmText& out) const {
    out.assign("");
    if (estimateLine) lineText(estimateLine, out);
}
