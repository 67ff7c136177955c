#include "mixerwindows/JQFXPatchPinView.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UPressTracker.h"
#include "gui/dragdrop/USprite.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UPen.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/JQFXBufferedRedraw.h"
#include "mixerwindows/JQFXPatchEdit.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/UImage2.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(JQFXPatchPinView, UView, 0)

namespace {

using B = JQMixerBitmaps;

constexpr int JQFXPatchPinViewDragPen { 12 };
constexpr int JQFXPatchPinViewDragPenWidth { 2 };

}  // namespace

JQFXPatchPinView::JQFXPatchPinView(const URect& frame, JQFXPatchEdit* owner, UValue* const* pinValues,
                                   UValue* const* flags, int channels, int step, bool inputSide, const UPoint& origin)
    : UView(frame, nullptr),
      owner(owner),
      channelCount(std::clamp(channels, 0, maxChannels)),
      step(step),
      origin(origin) {
    for (int i = 0; i < channelCount; ++i) {
        pins[i] = pinValues[i];
        throughFlags[i] = flags[i];
        for (UValue* value : { pins[i], throughFlags[i] }) {
            value->retain();
            value->addDependent(this);
        }
    }
    addSubview(new UImage(URect(0, 0, 0, 0), B::get(inputSide ? B::patchInputRow : B::patchOutputRow)));
    const int* pictures = inputSide ? B::patchInputPins : B::patchOutputPins;
    for (int i = 0; i < channelCount; ++i) {
        const int left = origin.x + i * step;
        auto* image = new UImage2(URect(left, origin.y, left + pinWidth, origin.y + pinHeight), nullptr);
        for (int picture = 0; picture < B::patchPinPictures; ++picture) image->addBitmap(B::get(pictures[picture]));
        image->setMode(pinMode);
        images[i] = image;
        addSubview(image);
    }
    showPins();
}

JQFXPatchPinView::~JQFXPatchPinView() {
    for (int i = 0; i < channelCount; ++i)
        for (UValue* value : { pins[i], throughFlags[i] }) {
            value->removeDependent(this);
            value->release();
        }
}

int JQFXPatchPinView::getPicture(int channel) const {
    const bool pin = pins[channel]->getValue() != 0;
    const bool through = throughFlags[channel]->getValue() != 0;
    if (pin) return through ? pinAndThrough : pinOnly;
    return through ? throughOnly : neither;
}

void JQFXPatchPinView::showPins() {
    for (int i = 0; i < channelCount; ++i) images[i]->selectBitmap(static_cast<std::int16_t>(getPicture(i)));
}

void JQFXPatchPinView::update(CmObject* sender, FChangeMessage message) {
    if (message == UValue::valueDestroyed) return;
    if (dynamic_cast<UValue*>(sender) != nullptr) {
        showPins();
        return;
    }
    UView::update(sender, message);
}

bool JQFXPatchPinView::drawSubviews(const URect& updateRect) {
    return UView::drawSubviews(updateRect);
}

bool JQFXPatchPinView::redrawRect(const URect& rect) {
    bool drawn = false;
    const bool answer = redrawThroughBuffer(this, rect, drawn);
    return drawn ? answer : UView::redrawRect(rect);
}

int JQFXPatchPinView::pinAt(int x) const {
    const int half = step / 2;
    for (int i = 0; i < channelCount; ++i) {
        const int offset = x - i * step;
        if (-half < offset && offset < half) return i;
    }
    return noPin;
}

int JQFXPatchPinView::dragTarget(int x, int previous) const {
    const int clamped = std::clamp(x, pinWidth / 2, getWidth() - pinWidth / 2 - 1);
    const int found = pinAt(clamped - pinWidth / 2 - origin.x);
    return found != noPin ? found : previous;
}

bool JQFXPatchPinView::drop(int pressed, int target) {
    if (target == noPin || target == pressed || pressed == noPin) return false;
    if (pins[target]->getValue() != 0 || pins[pressed]->getValue() == 0) return false;
    pins[target]->setValue(1);
    pins[pressed]->setValue(0);
    if (owner != nullptr) owner->pinsChanged();
    return true;
}

bool JQFXPatchPinView::mouseDown(const UPoint& point) {
    const int pressed = pinAt(point.x - origin.x - pinWidth / 2);
    if (pressed == noPin || pins[pressed]->getValue() == 0) return true;
    const int left = pressed * step;
    FSharedHolder<USprite> sprite(new USprite(
        URect(left, 0, left + pinWidth, pinHeight), 0,
        [](UDrawPort* port, USprite* drawn) {
            port->drawBitmapAt(B::get(B::patchDraggedPin), drawn->getRect().getTopLeft(), UImage::copyMode);
        },
        UPoint(left + pinWidth / 2, 0), nullptr));
    UPressTracker tracker(this);
    UPoint last = tracker.getMouse();
    int target = noPin;
    {
        UDrawPort port(this);
        UPen pen(JQFXPatchPinViewDragPen);
        pen.setWidth(JQFXPatchPinViewDragPenWidth);
        port.setPen(pen);
        sprite->show(&port, URect(getWidth(), getHeight()));
    }
    while (tracker.isHeld()) {
        const UPoint mouse = tracker.getMouse();
        if (mouse.equals(last)) {
            tracker.waitAndPaint();
            continue;
        }
        last = mouse;
        target = dragTarget(mouse.x, target);
        const int x = std::clamp(mouse.x, pinWidth / 2, getWidth() - pinWidth / 2 - 1);
        UDrawPort port(this);
        sprite->moveTo(&port, UPoint(x + 4, 3));
        tracker.waitAndPaint();
    }
    if (tracker.isWindowGone()) return true;
    {
        UDrawPort port(this);
        sprite->hide(&port);
    }
    if (target != noPin) {
        drop(pressed, target);
        redraw();
    }
    return true;
}
