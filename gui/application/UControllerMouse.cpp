#include "gui/application/UController.h"

#include "collect/CmIterator.h"
#include "gui/geometry/URect.h"
#include "gui/views/UToolTipCollection.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

#include <vector>

namespace {

URect clickBoxAround(const UPoint& point) {
    return URect(point.x - UController::clickBox, point.y - UController::clickBox, point.x + UController::clickBox + 1,
                 point.y + UController::clickBox + 1);
}

}  // namespace

// ---- Mouse -----------------------------------------------------------------------------

bool UController::setMouseTracking(bool on) {
    const bool old = mouseTracking;
    mouseTracking = on;
    if (old && !on) trackMouseHover(getMousePosition());
    return old;
}

UPoint UController::getMousePosition() const {
    win::Point position;
    if (system) system->getCursorPos(position);
    return UPoint(position.x, position.y);
}

int UController::getMouseButtons() const {
    if (!system) return 0;
    int buttons = 0;
    if (system->getAsyncKeyState(win::VK_LBUTTON) & 0x8000) buttons |= leftButton;
    if (system->getAsyncKeyState(win::VK_MBUTTON) & 0x8000) buttons |= middleButton;
    if (system->getAsyncKeyState(win::VK_RBUTTON) & 0x8000) buttons |= rightButton;
    return buttons;
}

int UController::pollModifiers() {
    modifiers = 0;
    if (!system) return modifiers;
    if (system->getAsyncKeyState(win::VK_MENU) & 0x8000) modifiers |= altBit;
    if (system->getAsyncKeyState(win::VK_CONTROL) & 0x8000) modifiers |= controlBit;
    if (system->getAsyncKeyState(win::VK_SHIFT) & 0x8000) modifiers |= shiftBit;
    return modifiers;
}

// The search for a view that wants the hover goes front-most first and into
// the subviews of a view that declines.
UView* UController::offerMouseEntered(UView* view, const UPoint& screenPoint) {
    const CmLinkedList* list = view->getSubviews();
    if (!list) return nullptr;
    std::vector<UView*> subviews;
    auto iterator = list->createIterator();
    while (!iterator->isDone()) subviews.push_back(static_cast<UView*>(iterator->next()));
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        UView* subview = *it;
        UPoint inSuperview = screenPoint;
        view->screenToLocal(inSuperview);
        if (!subview->isVisible() || subview->isDisabled() || !subview->getFrame().contains(inSuperview)) continue;
        UPoint local = screenPoint;
        subview->screenToLocal(local);
        if (subview->mouseEntered(local)) return subview;
        if (UView* inner = offerMouseEntered(subview, screenPoint)) return inner;
    }
    return nullptr;
}

void UController::trackMouseHover(const UPoint& screenPoint) {
    if (mouseTracking || cursors.isBusy() || modalCaptureWindow) return;
    UWindow* window = desktop->windowFromPoint(screenPoint);
    if (UView* hovered = hoveredView; hovered && hovered->isInWindow()) {
        UPoint local = screenPoint;
        hovered->screenToLocal(local);
        URect visible;
        hovered->getVisibleClientRect(visible);
        if (visible.contains(local) && window == hovered->getWindow()) {
            tellTooltips(window, screenPoint);
            if (hovered->mouseMoved(local)) return;
        } else {
            hideTooltips();
            if (!hovered->mouseExited(local) && hovered->mouseMoved(local)) return;
            if (hovered == cursors.getView()) setCursor(nullptr, nullptr);
            hoveredView = nullptr;
        }
    }
    if (!window || window->isDisabled()) return;
    UPoint inWindow = screenPoint;
    window->screenToLocal(inWindow);
    tellTooltips(window, screenPoint);
    if (window->mouseEntered(inWindow)) {
        hoveredView = window;
        return;
    }
    if (UView* entered = offerMouseEntered(window, screenPoint)) {
        hoveredView = entered;
        return;
    }
    if (URect(window->getWidth() - 1, window->getHeight() - 1).contains(inWindow)) setCursor(nullptr, nullptr);
}

void UController::tellTooltips(UWindow* window, const UPoint& screenPoint) {
    UToolTipCollection* tooltips = UToolTipCollection::get();
    if (!tooltipsEnabled || !tooltips || !window || !window->isActive()) return;
    UPoint inWindow = screenPoint;
    window->screenToLocal(inWindow);
    tooltips->update(window, inWindow);
}

void UController::hideTooltips() {
    if (UToolTipCollection* tooltips = UToolTipCollection::get()) tooltips->hide();
}

void UController::setCursor(UCursor* newCursor, UView* view) {
    cursors.set(newCursor, view, desktop);
}

void UController::reapplyCursor() {
    cursors.reapply();
}

void UController::showBusyCursor(bool on) {
    cursors.showBusy(on);
}

bool UController::waitForInput(std::uint32_t deadline) {
    const auto remaining = static_cast<std::int32_t>(deadline - getTickCount());
    if (remaining <= 0) return false;
    system->waitForInput(static_cast<std::uint32_t>(remaining));
    return true;
}

// Waits on the queue, never spinning: each wake-up is new input or the end of
// the double-click time.
bool UController::isDoubleClick() {
    if (clickState >= 0) return clickState == clickDouble;
    clickState = clickSingle;
    if (!system) return false;
    const URect box = clickBoxAround(lastClickPosition);
    const std::uint32_t pressed = system->getMessageTime();
    const std::uint32_t deadline = pressed + system->getDoubleClickTime();
    for (;;) {
        if (!box.contains(getMousePosition())) return false;
        win::Message waiting;
        if (system->peekMessage(waiting, {}, win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN, win::PM_NOREMOVE)) {
            // A press of another window, or with other buttons, is its own click, and so is one
            // made later than the double-click time, though it was read while this one was handled.
            if (currentMessage.message == win::WM_LBUTTONDOWN &&
                (waiting.wParam != currentMessage.wParam || waiting.window != currentMessage.window)) {
                return false;
            }
            if (waiting.time - pressed >= system->getDoubleClickTime()) return false;
            system->peekMessage(waiting, {}, win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN,
                                win::PM_REMOVE | win::PM_NOYIELD);
            clickState = clickDouble;
            return true;
        }
        if (!waitForInput(deadline)) return false;
    }
}

bool UController::waitForDragStart() {
    if (!system || getMouseButtons() == 0) return false;
    const URect box = clickBoxAround(lastClickPosition);
    const std::uint32_t start = getTickCount();
    bool left = false;
    for (;;) {
        const int buttons = getMouseButtons();
        if (!left && !box.contains(getMousePosition())) left = true;
        if (left && dragDelay <= 0) return true;
        if (buttons == 0) return false;
        if (left) {
            const std::uint32_t waited = getTickCount() - start;
            if (waited > static_cast<std::uint32_t>(dragDelay)) return true;
            system->waitForInput(static_cast<std::uint32_t>(dragDelay) - waited + 1);
        } else {
            system->waitForInput(system->getDoubleClickTime());
        }
    }
}
