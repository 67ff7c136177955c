#pragma once

// Where xdotool finds the views of a real window: screen points as its arguments, the
// middle of a view, a popup's item once open, and the control of a value tag in a panel.

#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "platform/win/MenuLayout.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace testsupport {

// Right of the check mark column of an open popup.
inline constexpr int popupItemInset { 30 };

inline std::string xdotoolPoint(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// The middle of a view on the screen.
inline UPoint screenCentreOf(const UView* view) {
    UPoint point(view->getFrame().getWidth() / 2, view->getFrame().getHeight() / 2);
    view->getSuperview()->localToScreen(point);
    point.x += view->getFrame().left;
    point.y += view->getFrame().top;
    return point;
}

// The xdotool steps that open the popup with a click and click its item. A list too long
// to fit below its point on a screen that ends at workBottom opens above it, as far up as
// the screen's top, as the menu loop places it.
inline std::string popupChoiceSteps(UOptionMenu* popup, int item, int workBottom) {
    UPoint entry = popup->getPopupPoint();
    const int count = popup->getMenu() != nullptr ? popup->getMenu()->getItemCount() : 0;
    const int height = 2 * win::MenuLayout::popupBorder + count * UMenu::getItemHeight();
    if (entry.y + height > workBottom) entry.y = std::max(0, entry.y - height);
    entry.x += popupItemInset;
    entry.y += win::MenuLayout::popupBorder + item * UMenu::getItemHeight() + UMenu::getItemHeight() / 2;
    return "mousemove " + xdotoolPoint(screenCentreOf(popup)) + " sleep 0.3 click 1 sleep 0.6 mousemove " +
           xdotoolPoint(entry) + " sleep 0.3 click 1";
}

// The first control below the view whose value has that tag.
inline UControl* controlTagged(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub != nullptr; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control != nullptr && control->getValueObject() != nullptr && control->getValueObject()->getTag() == tag)
            return control;
        if (UControl* inner = controlTagged(sub, tag)) return inner;
    }
    return nullptr;
}

}  // namespace testsupport
