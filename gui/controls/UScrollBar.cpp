#include "gui/controls/UScrollBar.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UScrollValue.h"
#include "gui/windows/UWindow.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UScrollBar, UDialogControl, 0)

namespace {

URect withThickness(URect frame, int orientation) {
    const UScheme* scheme = UScheme::getCurrent();
    const int thickness = scheme ? scheme->getMetric(UScrollBar::thicknessMetric) : frame.getWidth();
    if (orientation == UScrollBar::vertical) {
        frame.right = frame.left + thickness;
    } else {
        frame.bottom = frame.top + thickness;
    }
    return frame;
}

UValue* valueOrOwn(UValue* value) {
    if (value) return value;
    return new UScrollValue;
}

const UScrollValue* scrollValueOf(const UValue* value) {
    return value->isKindOf("UScrollValue") ? static_cast<const UScrollValue*>(value) : nullptr;
}

}  // namespace

UScrollBar::UScrollBar(const URect& frame, int orientation, UValue* value)
    : UDialogControl(withThickness(frame, orientation), nullptr, valueOrOwn(value)),
      orientation(static_cast<std::int16_t>(orientation)) {
    // A value made here is held by the bar alone.
    if (!value) getValueObject()->release();
}

int UScrollBar::getSmallStep() const {
    const UScrollValue* value = scrollValueOf(getValueObject());
    return value ? value->getSmallStep() : plainSmallStep;
}

int UScrollBar::getLargeStep() const {
    const UScrollValue* value = scrollValueOf(getValueObject());
    return value ? value->getLargeStep() : plainLargeStep;
}

int UScrollBar::getPageSize() const {
    const UScrollValue* value = scrollValueOf(getValueObject());
    return value ? value->getPageSize() : plainPageSize;
}

bool UScrollBar::didAppear(UView* superview) {
    if (getWindow() && !getNativeWindow()) {
        const std::uint32_t style = orientation == vertical ? win::SBS_VERT : win::SBS_HORZ;
        if (createNativeWindow(win::scrollBarClassName, style, nullptr)) valueChanged();
    }
    return UView::didAppear(superview);
}

bool UScrollBar::didDisappear(UView* superview) {
    destroyNativeWindow();
    return UView::didDisappear(superview);
}

// A value without a page shows a thumb of the bar's own length and no page.
void UScrollBar::valueChanged() {
    const win::WindowHandle bar = getNativeWindow();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!bar || !system) return;
    const UValue* value = getValueObject();
    const int page = getPageSize();
    win::ScrollInfo info;
    info.mask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS | win::SIF_DISABLENOSCROLL;
    info.min = value->getMin();
    info.max = page > 0 ? value->getMax() + page - 1 : value->getMax();
    info.page = page > 0 ? static_cast<std::uint32_t>(page) : 0;
    info.pos = value->getValue();
    system->sendMessage(bar, win::SBM_SETSCROLLINFO, 0, reinterpret_cast<win::LParam>(&info));
    const bool scrolls = value->getMax() - value->getMin() > 0;
    system->sendMessage(bar, win::SBM_ENABLE_ARROWS, scrolls ? win::ESB_ENABLE_BOTH : win::ESB_DISABLE_BOTH, 0);
    system->invalidateRect(bar, nullptr, false);
}

void UScrollBar::notifyScroll(int request, int) {
    UWindow* window = getWindow();
    if (!window) return;
    FMessage* announce = new FMessage(orientation == vertical ? verticalScrollMessage : horizontalScrollMessage);
    window->handleMessage(announce);
    announce->release();
    UValue* value = getValueObject();
    int position = value->getValue();
    win::ScrollInfo info;
    info.mask = win::SIF_TRACKPOS;
    info.trackPos = position;
    if (getNativeWindow()) {
        win::WindowSystem::get()->sendMessage(getNativeWindow(), win::SBM_GETSCROLLINFO, 0,
                                              reinterpret_cast<win::LParam>(&info));
    }
    switch (request) {
    case win::SB_LINEUP: position -= getSmallStep(); break;
    case win::SB_LINEDOWN: position += getSmallStep(); break;
    case win::SB_PAGEUP: position -= getLargeStep(); break;
    case win::SB_PAGEDOWN: position += getLargeStep(); break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK: position = info.trackPos; break;
    case win::SB_TOP: position = value->getMin(); break;
    case win::SB_BOTTOM: position = value->getMax(); break;
    default: break;
    }
    value->userSetValue(std::clamp(position, value->getMin(), std::max(value->getMin(), value->getMax())));
}

namespace {

// Only a message that is the bar's own goes on, so that a key the bar's
// window sends back to the view cannot come round again.
void passKeyToBar(win::WindowHandle bar) {
    const UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!controller || !system || !bar) return;
    const win::Message& message = controller->getCurrentMessage();
    if (message.window == bar) system->dispatchMessage(message);
}

}  // namespace

bool UScrollBar::keyDown(const UKeyCode&) {
    passKeyToBar(getNativeWindow());
    return true;
}

bool UScrollBar::keyUp(const UKeyCode&) {
    passKeyToBar(getNativeWindow());
    return true;
}

int UScrollBar::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage)) return UDialogControl::handleMessage(message);
    UValue* value = getValueObject();
    if (!value->isEnabled() || value->getKind() == UValue::kindBoolean) return 1;
    int distance = message->getIntAttribute(distanceAttribute);
    if (value->getKind() == UValue::kindReversed) distance = -distance;
    if (orientation == vertical) distance = -distance;
    if (value->getMax() - value->getMin() >= wheelStepRange) {
        value->setNormalized(
            std::clamp(value->getNormalized() + static_cast<float>(distance) * wheelFraction, 0.0f, 1.0f));
        value->userSetValue(value->getValue());
    } else if (distance < 0) {
        value->stepDown();
    } else {
        value->stepUp();
    }
    return 1;
}
