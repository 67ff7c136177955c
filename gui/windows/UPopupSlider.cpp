#include "gui/windows/UPopupSlider.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/controls/USlider.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UPopupSlider, UPopupWindow, 0)

namespace {

// The thumb lies under the point: its offset from the slider's top by the
// value's position.
URect placeFor(const UPoint& point, const UValue* value) {
    const int height = UPopupSlider::popupHeight - 2 * UPopupSlider::sliderInset;
    const int thumb = USlider::largeThumb;
    const float position = value ? value->getNormalized() : 0.0f;
    const float travel = static_cast<float>(height - thumb);
    const bool reversed = value && value->getKind() == UValue::kindReversed;
    const int offset = static_cast<int>(reversed ? travel * position : travel * (1.0f - position));
    const int top = point.y - thumb / 2 - offset - UPopupSlider::placementSlack;
    return URect(point.x, top, point.x + UPopupSlider::popupWidth, top + UPopupSlider::popupHeight);
}

}  // namespace

UPopupSlider::UPopupSlider(const UPoint& screenPoint, UValue* value, const char* title)
    : UPopupWindow(placeFor(screenPoint, value), thinBorder, title) {
    slider = new USlider(URect(sliderInset, sliderInset, popupWidth - sliderInset, popupHeight - sliderInset),
                         sliderStyle, value);
    addSubview(slider);
}

void UPopupSlider::update(CmObject* sender, FChangeMessage message) {
    if (message == UValue::valueChanged && sender && sender->isKindOf("UValue") &&
        static_cast<UValue*>(sender)->getTag() == closingTag) {
        changed(closedMessage);
        destroy();
        return;
    }
    UPopupWindow::update(sender, message);
}

void UPopupSlider::track() {
    if (!slider) return;
    UPoint pointer;
    if (const UController* controller = UController::get()) pointer = controller->getMousePosition();
    slider->screenToLocal(pointer);
    slider->mouseDown(UPoint(0, pointer.y));
}
