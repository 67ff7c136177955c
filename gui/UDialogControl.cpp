#include "gui/UDialogControl.h"

#include "collect/FClass.h"
#include "collect/FIDSet.h"
#include "gui/UWindow.h"
#include "platform/win/Commands.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UDialogControl, UControl, 0)

namespace {

win::WindowSystem* windowSystem() { return win::WindowSystem::get(); }

}  // namespace

int UDialogControl::nextControlId() {
    static FIDSet ids(firstControlId);
    return ids.nextId();
}

bool UDialogControl::invalidateRect(const URect&) {
    if (!nativeWindow || !windowSystem()) return false;
    return windowSystem()->invalidateRect(nativeWindow, nullptr, true);
}

void UDialogControl::focusGained() {
    if (nativeWindow && windowSystem() && isEnabled()) windowSystem()->setFocus(nativeWindow);
}

void UDialogControl::focusLost() {
    win::WindowSystem* system = windowSystem();
    if (!nativeWindow || !system || system->getFocus() != nativeWindow) return;
    system->setFocus(system->getAncestor(nativeWindow, win::GA_ROOT));
}

bool UDialogControl::setTitle(const char* text) {
    UView::setTitle(text);
    if (nativeWindow && windowSystem()) windowSystem()->setWindowText(nativeWindow, getTitle().getChars());
    return true;
}

bool UDialogControl::placeInWindow(URect& out) const {
    UWindow* window = getWindow();
    win::WindowSystem* system = windowSystem();
    if (!window || !window->getHandle() || !system) return false;
    UPoint origin(0, 0);
    localToScreen(origin);
    win::Point native { origin.x, origin.y };
    system->screenToClient(window->getHandle(), native);
    out = URect(native.x, native.y, native.x + getWidth(), native.y + getHeight());
    return true;
}

void UDialogControl::placeNative(bool repaint) {
    win::WindowSystem* system = windowSystem();
    URect place;
    if (!nativeWindow || !system || !placeInWindow(place)) return;
    system->moveWindow(nativeWindow, place.left, place.top, place.getWidth(), place.getHeight(), repaint);
    system->invalidateRect(nativeWindow, nullptr, true);
    URect visible;
    const bool shown = getVisibleClientRect(visible) && !visible.isEmpty();
    system->showWindow(nativeWindow, shown ? win::SW_SHOWNA : win::SW_HIDE);
}

void UDialogControl::frameMoved() {
    UControl::frameMoved();
    placeNative(false);
}

bool UDialogControl::layoutSubviews(const URect& oldClientRect) {
    const bool result = UControl::layoutSubviews(oldClientRect);
    placeNative(true);
    return result;
}

bool UDialogControl::setEnabled(bool enabled) {
    UControl::setEnabled(enabled);
    if (nativeWindow && windowSystem()) windowSystem()->enableWindow(nativeWindow, enabled);
    return true;
}
