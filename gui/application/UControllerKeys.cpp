#include "gui/application/UController.h"

#include "gui/application/UApplication.h"
#include "gui/application/UKeyCode.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

// ---- Keys ------------------------------------------------------------------------------

bool UController::isForeignKeyTarget(win::WindowHandle target) const {
    win::WindowHandle top = target;
    for (win::WindowHandle parent = system->getParent(top); parent; parent = system->getParent(parent)) top = parent;
    return top != frameWindow && system->isWindowVisible(target) && !desktop->findWindowByHandle(top);
}

// Keys go to the framework first and reach the window only when nothing
// consumed them; keys of windows the framework does not know are theirs.
bool UController::handleKeyMessage(const win::Message& message) {
    if (isForeignKeyTarget(message.window)) {
        dispatch(message);
        return true;
    }
    char character = 0;
    std::uint8_t code = 0;
    if (UKeyCode::translateKey(message.lParam, static_cast<int>(message.wParam), character, code)) {
        pollModifiers();
        const bool modifierKey =
            code == UKeyCode::codeShift || code == UKeyCode::codeControl || code == UKeyCode::codeAlt;
        const UKeyCode key(character, code, modifierKey ? 0 : static_cast<std::uint8_t>(modifiers));
        const bool up = message.message == win::WM_KEYUP || message.message == win::WM_SYSKEYUP;
        if (up ? routeKeyUp(key) : routeKeyDown(key)) return true;
    }
    return mouseTracking;
}

bool UController::routeKeyDown(const UKeyCode& key) {
    if (focusedView && focusedView->keyDown(key)) return true;
    if (handleNavigationKey(key)) return true;
    if (UWindow* modal = desktop->getFrontModalWindow(); modal && modal->keyDown(key)) return true;
    if (inModalLoop || modalCaptureWindow) return true;
    if (UWindow* document = desktop->getFrontDocumentWindow()) {
        if (document->keyDown(key)) return true;
        if (document->getMenuBar() && document->getMenuBar()->handleKey(key)) return true;
    }
    if (UWindow* fullScreen = desktop->getFrontFullScreenWindow(); fullScreen && fullScreen->keyDown(key)) return true;
    return application && application->keyDown(key);
}

bool UController::routeKeyUp(const UKeyCode& key) {
    if (focusedView && focusedView->keyUp(key)) return true;
    UWindow* document = desktop->getFrontDocumentWindow();
    return document && document->keyUp(key);
}

bool UController::handleNavigationKey(const UKeyCode& key) {
    if (key.getModifiers() & (UKeyCode::altModifier | UKeyCode::controlModifier | UKeyCode::metaModifier)) return false;
    const int code = key.getCode();
    if (focusedView && focusedView == editView && focusedView->getSuperview() &&
        (code == UKeyCode::codeTab || code == UKeyCode::codeUp || code == UKeyCode::codeDown ||
         code == UKeyCode::codePageUp || code == UKeyCode::codePageDown)) {
        if (focusedView->getSuperview()->keyDown(key)) return true;
    }
    switch (code) {
    case UKeyCode::codeTab: return moveFocus(!key.hasModifier(UKeyCode::shiftModifier), false);
    case UKeyCode::codeLeft: return moveFocus(false, true);
    case UKeyCode::codeRight: return moveFocus(true, true);
    default: return false;
    }
}
