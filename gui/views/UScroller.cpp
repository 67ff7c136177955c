#include "gui/views/UScroller.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"

TARVEX_DEFINE_CLASS(UScroller, CmObject, 0)

namespace {

// The steps that bring [low, high) inside [visibleLow, visibleHigh), 0 when it is inside.
int stepsFor(const UValue* value, int unit, int low, int high, int visibleLow, int visibleHigh) {
    if (!value || (low >= visibleLow && high <= visibleHigh)) return 0;
    const int position = unit > 0 ? value->getValue() * unit : value->getValue();
    int target = low < visibleLow ? position + (low - visibleLow) : position + (high - visibleHigh);
    if (unit > 0) target = (target + unit / 2) / unit;
    return value->constrain(target) - value->getValue();
}

}  // namespace

void UScroller::reset() {
    scrollView = nullptr;
    horizontalSteps = 0;
    verticalSteps = 0;
}

bool UScroller::computeAutoScroll(UView* view) {
    reset();
    // The scroll view is at most two levels above the view the search starts from.
    UView* from = view;
    while (from) {
        UView* first = from->getSuperview();
        if (!first) return false;
        if (first->isKindOf("UScrollView")) {
            scrollView = static_cast<UScrollView*>(first);
            break;
        }
        UView* second = first->getSuperview();
        if (!second) return false;
        if (second->isKindOf("UScrollView")) {
            scrollView = static_cast<UScrollView*>(second);
            break;
        }
        from = second;
    }
    if (!scrollView) return false;
    URect visible;
    from->getVisibleClientRect(visible);
    UPoint mouse;
    from->getMousePosition(mouse);
    const URect around(mouse.x - margin, mouse.y - margin, mouse.x + margin, mouse.y + margin);
    verticalSteps = stepsFor(scrollView->getVerticalScrollValue(), scrollView->getVerticalUnit(), around.top,
                             around.bottom, visible.top, visible.bottom);
    horizontalSteps = stepsFor(scrollView->getHorizontalScrollValue(), scrollView->getHorizontalUnit(), around.left,
                               around.right, visible.left, visible.right);
    return horizontalSteps != 0 || verticalSteps != 0;
}

void UScroller::applyAutoScroll() {
    if (!scrollView) return;
    if (UValue* value = scrollView->getHorizontalScrollValue(); value && horizontalSteps != 0) {
        value->userSetValue(value->getValue() + horizontalSteps);
    }
    if (UValue* value = scrollView->getVerticalScrollValue(); value && verticalSteps != 0) {
        value->userSetValue(value->getValue() + verticalSteps);
    }
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
}
