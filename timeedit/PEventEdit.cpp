#include "timeedit/PEventEdit.h"

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEvent.h"
#include "graphed/GPreferenceManager.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "timeedit/MLockValue.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PParamDialog.h"
#include "timeedit/PRepeatCountValue.h"
#include "timeedit/PTimeEditPreferences.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

UTranslationRecord repeatTitle { "Repeat Events" };
UTranslationRecord countTitle { "Count" };
UTranslationRecord sharedTitle { "Shared Copies" };
UTranslationRecord repeatLimitText { "Repeat Events makes at most %d copies at a time.\nThe count is set to %d." };
UTranslationRecord lockTitle { "Lock Event Attributes" };
UTranslationRecord positionLockedTitle { "Position Locked" };
UTranslationRecord sizeLockedTitle { "Size Locked" };
UTranslationRecord othersLockedTitle { "Others Locked" };

constexpr int marginMetric { 0 };
constexpr int buttonRowMetric { 1 };
constexpr int buttonWidthMetric { 2 };
constexpr int controlHeightMetric { 3 };
constexpr std::int32_t framedStyle { 2 };

UBitmap* lockBitmap { nullptr };

const FInitializer eventEditHook(&PEventEdit::registerEventEditPreferences, PEventEdit::hookName);
const FTerminator eventEditEnd(&PEventEdit::releaseEventEditResources, PEventEdit::hookName);

struct Metrics {
    int margin { 4 };
    int buttonRow { 20 };
    int buttonWidth { 70 };
    int controlHeight { 18 };
};

Metrics metricsOf(const UScheme* scheme) {
    Metrics metrics;
    if (!scheme) return metrics;
    metrics.margin = scheme->getMetric(marginMetric);
    metrics.buttonRow = scheme->getMetric(buttonRowMetric);
    metrics.buttonWidth = scheme->getMetric(buttonWidthMetric);
    metrics.controlHeight = scheme->getMetric(controlHeightMetric);
    return metrics;
}

int dialogWidth(const Metrics& metrics) {
    return 3 * metrics.buttonWidth + 5 * metrics.margin;
}

const UScheme* dialogScheme() {
    const UScheme* scheme = UApplication::getDialogScheme();
    return scheme ? scheme : UScheme::getCurrent();
}

PParamDialog* makeDialog(int height, UTranslationRecord* title) {
    const Metrics metrics = metricsOf(dialogScheme());
    const URect frame(PEventEdit::dialogPosition, PEventEdit::dialogPosition,
                      PEventEdit::dialogPosition + dialogWidth(metrics), PEventEdit::dialogPosition + height);
    return new PParamDialog(frame, PEventEdit::dialogStyle, getTranslatedString(title));
}

UCheckBox* addCheckBox(UView* parent, const URect& frame, UTranslationRecord* title, bool on) {
    FSharedHolder<UValue> value(new UValue());
    value->setValue(on ? 1 : 0);
    auto* box = new UCheckBox(frame, value.get(), getTranslatedString(title));
    parent->addSubview(box);
    return box;
}

bool isTicked(UCheckBox* box) {
    return box && box->getValueObject() && box->getValueObject()->getValue() != 0;
}

}  // namespace

bool PEventEdit::registerEventEditPreferences() {
    PTimeEditPreferences::addEventEditPreferences(GPreferenceManager::getGlobal());
    if (!lockBitmap) lockBitmap = new UBitmapResource(lockBitmapResource, nullptr);
    PEventDrawing::setLockBitmap(lockBitmap);
    return true;
}

bool PEventEdit::releaseEventEditResources() {
    PEventDrawing::setLockBitmap(nullptr);
    if (lockBitmap) lockBitmap->release();
    lockBitmap = nullptr;
    return true;
}

UBitmap* PEventEdit::getLockBitmap() {
    return lockBitmap;
}

bool PEventEdit::readSetting(const char* key, int fallback, int& value) {
    value = fallback;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    std::int32_t stored = fallback;
    if (!defaults || !defaults->readInt(section, key, stored)) return false;
    value = stored;
    return true;
}

bool PEventEdit::allowsMultipleEditors() {
    int value = 0;
    readSetting(multipleEditorsKey, 0, value);
    return value != 0;
}

void PEventEdit::setAllowMultipleEditors(bool on) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt(section, multipleEditorsKey, on ? 1 : 0);
}

bool PEventEdit::isDeleteOverlapsOn() {
    int value = 0;
    readSetting(deleteOverlapsKey, 0, value);
    return value != 0;
}

void PEventEdit::setDeleteOverlaps(bool on) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt(section, deleteOverlapsKey, on ? 1 : 0);
}

int PEventEdit::getStandardLock() {
    int value = MLockValue::allLocks;
    readSetting(standardLockKey, MLockValue::allLocks, value);
    MLockValue lock(false);
    lock.setValue(value);
    return lock.getValue();
}

void PEventEdit::setStandardLock(int bits) {
    MLockValue lock(false);
    lock.setValue(bits);
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt(section, standardLockKey, lock.getValue());
}

bool PEventEdit::canOpenEditorFor(MEvent* event) {
    if (!event || !event->isEnabled()) return false;
    if (allowsMultipleEditors()) return true;
    UDesktop* desktop = UDesktop::get();
    UWindow* shown = desktop ? desktop->findWindow(editorClass, event) : nullptr;
    if (!shown) return true;
    shown->select();
    return false;
}

bool PEventEdit::askRepeatEvents(int& copies, bool& shared) {
    copies = 0;
    shared = false;
    const Metrics metrics = metricsOf(dialogScheme());
    FSharedHolder<PParamDialog> dialog(makeDialog(repeatDialogHeight, &repeatTitle));
    const int frameHeight = dialog->getHeight() - metrics.buttonRow - metrics.margin;
    auto* frame = new UFrame(
        URect(metrics.margin, metrics.margin, dialog->getWidth() - metrics.margin, frameHeight - metrics.margin),
        framedStyle, nullptr);
    dialog->addSubview(frame);
    const int width = frame->getWidth() - 4 * metrics.margin;
    const int top = (frame->getHeight() / 2 - metrics.controlHeight) / 2;
    const URect countFrame(2 * metrics.margin, top, 2 * metrics.margin + width, top + metrics.controlHeight);
    FSharedHolder<PRepeatCountValue> count(new PRepeatCountValue(1, repeatCountMaximum));
    auto* countBox =
        new UValueBox(countFrame, countBoxFlags, count.get(), getTranslatedString(&countTitle), countFieldWidth);
    frame->addSubview(countBox);
    URect sharedFrame = countFrame;
    sharedFrame.offset(0, frame->getHeight() / 2);
    UCheckBox* sharedBox = addCheckBox(frame, sharedFrame, &sharedTitle, false);
    dialog->addHelpButton(repeatHelpTopic);
    dialog->addOkCancelButtons(PParamDialog::okTag, PParamDialog::cancelTag, nullptr);
    dialog->setFocusView(countBox);
    // A count typed above the maximum is set to it; the user hears of it before OK repeats.
    dialog->setOkCheck([&] {
        // What is typed in the box counts, however OK was pressed.
        countBox->endEdit();
        if (count->getTypedBeyond() == 0) return true;
        count->forgetTyped();
        char text[256];
        std::snprintf(text, sizeof text, getTranslatedString(&repeatLimitText), repeatCountMaximum, repeatCountMaximum);
        UAlert::show(text);
        if (UController* controller = UController::get()) controller->focusView(countBox);
        return false;
    });
    dialog->run();
    if (dialog->isConfirmed()) {
        copies = count->getValue();
        shared = isTicked(sharedBox);
    }
    return dialog->isConfirmed();
}

const char* PEventEdit::getCountTitle() {
    return getTranslatedString(&countTitle);
}

bool PEventEdit::askLockEvents(int& bits) {
    if (bits == 0) {
        bits = PTimeEditPreferences::standardLock();
        return true;
    }
    const Metrics metrics = metricsOf(dialogScheme());
    FSharedHolder<PParamDialog> dialog(makeDialog(lockDialogHeight, &lockTitle));
    auto* frame = new UFrame(URect(metrics.margin, metrics.margin, dialog->getWidth() - metrics.margin,
                                   dialog->getHeight() - metrics.margin),
                             framedStyle, nullptr);
    dialog->addSubview(frame);
    const std::array<UTranslationRecord*, 3> titles { &positionLockedTitle, &sizeLockedTitle, &othersLockedTitle };
    const std::array<int, 3> lockBits { MLockValue::positionLock, MLockValue::sizeLock, MLockValue::otherLock };
    std::array<UCheckBox*, 3> boxes {};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int top = metrics.margin + static_cast<int>(i) * (metrics.controlHeight + metrics.margin);
        boxes[i] = addCheckBox(
            frame, URect(metrics.margin, top, frame->getWidth() - metrics.margin, top + metrics.controlHeight),
            titles[i], bits & lockBits[i]);
    }
    frame->sizeToFitSubviews(-1, metrics.margin);
    dialog->sizeToFitSubviews(metrics.margin, metrics.margin);
    URect grown = dialog->getFrame();
    grown.bottom += metrics.margin + metrics.buttonRow;
    dialog->setFrame(grown, true);
    dialog->addHelpButton(lockHelpTopic);
    dialog->addOkCancelButtons(PParamDialog::okTag, PParamDialog::cancelTag, nullptr);
    dialog->setFocusView(boxes[0]);
    dialog->run();
    if (dialog->isConfirmed()) {
        bits = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (isTicked(boxes[i])) bits |= lockBits[i];
    }
    return dialog->isConfirmed();
}
