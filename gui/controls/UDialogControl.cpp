#include "gui/controls/UDialogControl.h"

#include "collect/FClass.h"
#include "collect/FIDSet.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/Commands.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UDialogControl, UControl, 0)

UDialogControl::~UDialogControl() {
    destroyNativeWindow();
}

int UDialogControl::nextControlId() {
    static FIDSet ids(firstControlId);
    return ids.nextId();
}

bool UDialogControl::createNativeWindow(const char* className, std::uint32_t style, const char* text) {
    UWindow* window = getWindow();
    win::WindowSystem* system = windowSystem();
    if (!window || !window->getHandle() || !system) return false;
    const URect rect = getRectInWindow();
    nativeWindow = system->createWindow(0, className, text ? text : "", win::WS_CHILD | style, rect.left, rect.top,
                                        rect.getWidth(), rect.getHeight(), window->getHandle(), nextControlId());
    if (!nativeWindow) return false;
    system->setWindowLongPtr(nativeWindow, win::GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
    if (isDisabled()) system->enableWindow(nativeWindow, false);
    matchNativeVisibility();
    return true;
}

void UDialogControl::destroyNativeWindow() {
    if (!nativeWindow) return;
    const win::WindowHandle going = nativeWindow;
    nativeWindow = {};
    if (win::WindowSystem* system = windowSystem()) {
        system->setWindowLongPtr(going, win::GWL_USERDATA, 0);
        system->destroyWindow(going);
    }
}

URect UDialogControl::getRectInWindow() const {
    UPoint origin;
    getWindowOffset(origin);
    return URect(origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight());
}

void UDialogControl::matchNativeVisibility() {
    win::WindowSystem* system = windowSystem();
    if (!nativeWindow || !system) return;
    URect visible;
    const bool show = isVisible() && getVisibleClientRect(visible);
    if (show != system->isWindowVisible(nativeWindow))
        system->showWindow(nativeWindow, show ? win::SW_SHOWNA : win::SW_HIDE);
}

void UDialogControl::placeNativeWindow(bool repaint) {
    win::WindowSystem* system = windowSystem();
    if (!nativeWindow || !system) return;
    const URect rect = getRectInWindow();
    system->moveWindow(nativeWindow, rect.left, rect.top, rect.getWidth(), rect.getHeight(), repaint);
    if (!repaint) system->invalidateRect(nativeWindow, nullptr, true);
    matchNativeVisibility();
}

// The holding window painted over the native window's place: it paints again.
bool UDialogControl::drawContent(const URect&) {
    if (nativeWindow) windowSystem()->invalidateRect(nativeWindow, nullptr, false);
    return true;
}

bool UDialogControl::invalidateRect(const URect&) {
    if (!nativeWindow) return false;
    return windowSystem()->invalidateRect(nativeWindow, nullptr, true);
}

void UDialogControl::focusGained() {
    if (nativeWindow && getValueObject()->isEnabled()) windowSystem()->setFocus(nativeWindow);
}

void UDialogControl::focusLost() {
    win::WindowSystem* system = windowSystem();
    if (!nativeWindow || !system || system->getFocus() != nativeWindow) return;
    if (UWindow* window = getWindow()) system->setFocus(window->getHandle());
}

bool UDialogControl::setTitle(const char* text) {
    UView::setTitle(text);
    if (nativeWindow) windowSystem()->setWindowText(nativeWindow, text ? text : "");
    return true;
}

void UDialogControl::frameMoved() {
    UView::frameMoved();
    placeNativeWindow(false);
}

bool UDialogControl::layoutSubviews(const URect& oldClientRect) {
    UView::layoutSubviews(oldClientRect);
    if (!nativeWindow) return true;
    if (oldClientRect.equals(getClientRect())) {
        matchNativeVisibility();
    } else {
        placeNativeWindow(true);
    }
    return true;
}

bool UDialogControl::setEnabled(bool on) {
    UControl::setEnabled(on);
    if (nativeWindow) windowSystem()->enableWindow(nativeWindow, on);
    return true;
}
