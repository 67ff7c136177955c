#include "midi/editors/PMidiScaleView.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "midi/PMidiEvent.h"
#include "midi/editors/PKeyboardView.h"
#include "midi/editors/PMidiKeySender.h"
#include "midi/editors/PMidiKeyTarget.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PMidiScaleView, UScrollView, 0)

namespace {

PKeyboardView* makeKeyboard(const URect& frame, double zoom) {
    auto* keyboard = new PKeyboardView(
        URect(0, 0, frame.getWidth(), static_cast<int>(std::trunc(zoom * PMidiScaleView::rowsHeight))),
        PMidiScaleView::keyboardStyle);
    keyboard->setKeySize(zoom * PMidiScaleView::keyHeight);
    keyboard->setWhiteKeyColor(PMidiScaleView::whiteKeyColor);
    keyboard->setHeldKeyColor(PMidiScaleView::heldKeyColor);
    return keyboard;
}

}  // namespace

PMidiScaleView::PMidiScaleView(const URect& frame, double zoom, PMidiKeyTarget* noteDisplay)
    : UScrollView(frame, 0, makeKeyboard(frame, zoom)), noteDisplay(noteDisplay) {
    keyboard = static_cast<PKeyboardView*>(getContentView());
    keyboard->setClient(this, 0);
}

PMidiScaleView::~PMidiScaleView() {
    if (keyboard) keyboard->setClient(nullptr, 0);
    setHoverNoteValue(nullptr);
}

void PMidiScaleView::setHoverNoteValue(UValue* value) {
    if (value == hoverNoteValue) return;
    if (hoverNoteValue) hoverNoteValue->removeDependent(this);
    hoverNoteValue = value;
    if (hoverNoteValue) hoverNoteValue->addDependent(this);
}

void PMidiScaleView::setZoom(double zoom) {
    if (!keyboard) return;
    URect frame = keyboard->getFrame();
    frame.bottom = frame.top + static_cast<int>(std::trunc(zoom * rowsHeight));
    keyboard->setKeySize(zoom * keyHeight);
    keyboard->setFrameInSuperview(frame);
}

void PMidiScaleView::update(CmObject* sender, FChangeMessage message) {
    if (keyboard && sender == keyboard && !marking) return keyPressed();
    if (sender == hoverNoteValue && hoverNoteValue) return hoverChanged();
    UScrollView::update(sender, message);
}

void PMidiScaleView::keyPressed() {
    const int key = keyboard->getLastNote();
    currentKey = key;
    UController* controller = UController::get();
    const bool control = controller && (controller->pollModifiers() & UController::controlBit);
    if (control && key != noKey && noteDisplay) noteDisplay->selectNotesAtPitch(key);
    MMidiTrack* track = noteDisplay ? noteDisplay->getPartTrack() : nullptr;
    if (key != noKey) {
        PMidiKeySender::send(track, PMidiEvent::noteOnType, key, keyVelocity);
        playedKey = key;
    } else if (playedKey != noKey) {
        PMidiKeySender::send(track, PMidiEvent::noteOffType, playedKey, keyVelocity);
    }
    if (!hoverNoteValue) return;
    if (key == noKey) {
        hoverNoteValue->setEnabled(false);
        return;
    }
    hoverNoteValue->setValue(key);
    hoverNoteValue->setEnabled(true);
    if (keyValue && keyValue->getValue() != key) keyValue->setValue(key);
}

void PMidiScaleView::hoverChanged() {
    const int key = hoverNoteValue->isEnabled() ? hoverNoteValue->getValue() : noKey;
    if (key == currentKey || !keyboard) return;
    marking = true;
    if (currentKey != noKey) keyboard->setNoteHeld(currentKey, false);
    if (key != noKey) keyboard->setNoteHeld(key, true);
    marking = false;
    currentKey = key;
}

bool PMidiScaleView::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    if (paintOffscreen(rect)) return true;
    return UScrollView::redrawRect(rect);
}

bool PMidiScaleView::paintOffscreen(const URect& rect) {
    UWindow* window = getWindow();
    if (!window) return false;
    UOffscreen offscreen(this, rect);
    if (!offscreen.prepare()) return false;
    drawSubviews(rect);
    return offscreen.copyToWindow(window);
}
