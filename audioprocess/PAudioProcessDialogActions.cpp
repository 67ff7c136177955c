// What the process dialog does with its controls, its idle ticks and its closing.

#include "audio/PAudioClip.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/PAudioWork.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

bool isPluginEditor(const UView* view) {
    return view && view->isKindOf("ZSPFXEditorView");
}

bool altHeld() {
    UController* controller = UController::get();
    return controller && (controller->pollModifiers() & UController::altBit);
}

}  // namespace

void PAudioProcessDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    const int number = value->getValue();
    PAudioProcess* options = process();
    switch (value->getTag()) {
    case wetTag:
    case dryTag: onMix(value->getTag(), number); return;
    case tailSwitchTag:
    case preSwitchTag:
    case postSwitchTag: onSwitch(value->getTag(), number != 0); return;
    case tailTag:
        if (options) options->setTailLength(number);
        return;
    case preTag:
    case postTag: onCrossfade(value->getTag(), number); return;
    case newVersionTag:
        if (bool* flag = PAudioProcess::getNewVersionFlag()) *flag = number != 0;
        return;
    case moreTag: onMore(); return;
    case previewTag: onPreview(); return;
    case processTag: onProcess(); return;
    case cancelTag: onCancel(); return;
    default: UModalDialog::update(sender, message); return;
    }
}

int PAudioProcessDialog::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        onIdleTick();
        return 1;
    }
    if (message->isNamed(valueTestMessage)) return sendToView(valueTestMessage);
    return UModalDialog::handleMessage(message);
}

bool PAudioProcessDialog::keyDown(const UKeyCode& key) {
    if (view && view->keyDown(key)) return true;
    return UModalDialog::keyDown(key);
}

bool PAudioProcessDialog::canClose() {
    if (PAudioRunState::previewRunning) return false;
    if (view == nullptr) return true;
    return sendToView(valueTestMessage) != -1 && sendToView(canCloseMessage) != -1;
}

int PAudioProcessDialog::sendValueTest() {
    return sendToView(valueTestMessage);
}

int PAudioProcessDialog::sendToView(const char* name) {
    if (view == nullptr) return 0;
    const FSharedHolder<FMessage> message(new FMessage(name));
    return view->handleMessage(message.get());
}

// ---- Options --------------------------------------------------------------------------------

void PAudioProcessDialog::onMix(std::int32_t tag, int value) {
    PAudioProcess* options = process();
    if (options == nullptr) return;
    const bool follow = !options->offers(PAudioProcess::linkedMixOption) && !altHeld();
    const float own = static_cast<float>(value) * 0.01f;
    float other = -1.0f;
    if (follow) {
        setRowValue(tag == wetTag ? dryTag : wetTag, 100 - value);
        other = 1.0f - own;
    }
    if (tag == wetTag)
        options->setMix(own, other);
    else
        options->setMix(other, own);
}

void PAudioProcessDialog::onSwitch(std::int32_t tag, bool on) {
    PAudioProcess* options = process();
    if (options == nullptr) return;
    if (tag == tailSwitchTag) options->setTailEnabled(on);
    if (tag == preSwitchTag) options->setPreCrossfadeEnabled(on);
    if (tag == postSwitchTag) options->setPostCrossfadeEnabled(on);
}

// The two crossfades together never exceed the range with its tail.
void PAudioProcessDialog::onCrossfade(std::int32_t tag, int value) {
    PAudioProcess* options = process();
    if (options == nullptr) return;
    const double rate = options->getSource() ? options->getSource()->getSampleRate() : 0.0;
    double total = rate > 0.0 ? static_cast<double>(options->getLength()) * 1000.0 / rate : 0.0;
    if (options->isTailEnabled()) total += options->getTailLength();
    const int room = static_cast<int>(total - value);
    const bool pre = tag == preTag;
    const int otherLength = pre ? options->getPostCrossfadeLength() : options->getPreCrossfadeLength();
    if (room < otherLength) {
        const int cut = std::max(room, 0);
        if (pre)
            options->setPostCrossfadeLength(cut);
        else
            options->setPreCrossfadeLength(cut);
        setRowValue(pre ? postTag : preTag, cut);
    }
    if (pre)
        options->setPreCrossfadeLength(value);
    else
        options->setPostCrossfadeLength(value);
}

void PAudioProcessDialog::onMore() {
    expanded = !expanded;
    if (moreButton) moreButton->setTitle(expanded ? lessText : moreText);
    layOut();
}

// ---- Preview and closing --------------------------------------------------------------------

void PAudioProcessDialog::onPreview() {
    PAudioProcess* options = process();
    if (options == nullptr) return;
    if (PAudioRunState::processingActive || PAudioRunState::previewRunning) {
        PAudioRunState::cancelRequested = true;
        return;
    }
    if (view == nullptr || sendValueTest() == -1) return;
    previewActive = true;
    if (previewButton) previewButton->setTitle(stopText);
    options->startPreview();
}

bool PAudioProcessDialog::waitForPreviewEnd() {
    int waited = 0;
    while (PAudioRunState::previewRunning && waited <= waitLimitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitStepMs));
        waited += waitStepMs;
    }
    if (PAudioRunState::previewRunning) return false;
    PAudioProcess* options = process();
    return options == nullptr || options->waitForPreview(waitLimitMs);
}

void PAudioProcessDialog::onProcess() {
    PAudioRunState::cancelRequested = true;
    if (!waitForPreviewEnd()) return;
    if (result) *result = true;
    PAudioRunState::processingActive = false;
    setRememberedExpanded(expanded);
    if (work == nullptr || work->confirm()) close();
}

void PAudioProcessDialog::onCancel() {
    PAudioRunState::cancelRequested = true;
    if (PAudioRunState::processingActive || PAudioRunState::previewRunning) {
        closePending = true;
        return;
    }
    if (result) *result = false;
    if (isPluginEditor(view)) sendToView(canCloseMessage);
    destroy();
}

void PAudioProcessDialog::onIdleTick() {
    PAudioProcess* options = process();
    if (options) options->serveValueTest();
    if (previewActive && (PAudioRunState::cancelRequested || !PAudioRunState::previewRunning)) {
        previewActive = false;
        if (previewButton) previewButton->setTitle(previewText);
    }
    if (previewButton && work && previewButton->isDisabled() == work->isPreviewEnabled())
        previewButton->setEnabled(work->isPreviewEnabled());
    if (closePending && !PAudioRunState::previewRunning) {
        closePending = false;
        if (options) options->waitForPreview(-1);
        if (isPluginEditor(view)) sendToView(canCloseMessage);
        destroy();
    }
}
