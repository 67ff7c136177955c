#include "gui/windows/UWindow.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/controls/UScrollBar.h"
#include "gui/controls/UTextEditCell.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace {

// Points in lParam: the low and high 16 bits as unsigned values.
UPoint pointOf(win::LParam lParam) {
    return UPoint(static_cast<int>(win::loWord(static_cast<std::uintptr_t>(lParam))),
                  static_cast<int>(win::hiWord(static_cast<std::uintptr_t>(lParam))));
}

UPoint clientToScreen(win::WindowHandle handle, const UPoint& point) {
    win::Point native { point.x, point.y };
    if (windowSystem()) windowSystem()->clientToScreen(handle, native);
    return UPoint(native.x, native.y);
}

bool isKeyDown(int virtualKey) {
    return windowSystem() && (windowSystem()->getAsyncKeyState(virtualKey) & 0x8000);
}

}  // namespace

// ---- The common message handler --------------------------------------------------------

win::LResult UWindow::commonWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                       win::LParam lParam) {
    const win::LResult result = handleWindowMessage(handle, message, wParam, lParam);
    if (result != notHandled) return result;
    return windowSystem() ? windowSystem()->defWindowProc(handle, message, wParam, lParam) : 0;
}

// The messages any window answers alike come first; the window's own go to
// the window the handle belongs to.
win::LResult UWindow::handleWindowMessage(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                          win::LParam lParam) {
    switch (message) {
    case win::WM_DESTROY: return onDestroy(handle);
    case win::WM_ERASEBKGND: return 1;
    case win::WM_SYSCOLORCHANGE: return onSysColorChange();
    case win::WM_SETCURSOR: return onSetCursor(lParam);
    // Every display is true colour: there is never a palette to realise.
    case win::WM_QUERYNEWPALETTE: return 0;
    default: break;
    }
    UWindow* window = fromHandle(handle);
    if (!window) return notHandled;
    // The message as the loop took it, for the tooltip control.
    win::Message record;
    record.window = handle;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    return window->handleOwnMessage(record);
}

win::LResult UWindow::handleOwnMessage(const win::Message& message) {
    const win::WParam wParam = message.wParam;
    const win::LParam lParam = message.lParam;
    switch (message.message) {
    case win::WM_MOVE: return onMove();
    case win::WM_SIZE: return onSize(wParam, lParam);
    case win::WM_ACTIVATE: return onActivate(wParam);
    case win::WM_PAINT: return onPaint(message.window);
    case win::WM_CLOSE: return onClose();
    case win::WM_MOUSEACTIVATE: return onMouseActivate();
    case win::WM_GETMINMAXINFO: return onGetMinMaxInfo(lParam);
    case win::WM_COMMAND: return onCommand(wParam, lParam);
    case win::WM_MENUSELECT: return onMenuSelect(wParam, lParam);
    case win::WM_MOUSEMOVE: return onMouseMove(message);
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN: return onButtonDown(message);
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP: return onButtonUp(message);
    case win::WM_MOUSEWHEEL: return onMouseWheel(wParam, lParam);
    case win::WM_HSCROLL:
    case win::WM_VSCROLL: return onScroll(wParam, lParam);
    case win::WM_CTLCOLOREDIT: return UTextEditCell::answerColorRequest(wParam, lParam);
    default: return notHandled;
    }
}

win::LResult UWindow::onDestroy(win::WindowHandle handle) {
    UDropTarget::revokeDragDrop(handle);
    return 0;
}

win::LResult UWindow::onSysColorChange() {
    if (UScheme* scheme = UScheme::getCurrent()) scheme->loadSystemColors();
    return notHandled;
}

win::LResult UWindow::onSetCursor(win::LParam lParam) {
    if (static_cast<int>(win::loWord(static_cast<std::uintptr_t>(lParam))) != win::HTCLIENT) return notHandled;
    if (UController* controller = UController::get()) controller->reapplyCursor();
    return 1;
}

win::LResult UWindow::onMove() {
    syncFrameFromWindow();
    frameMoved();
    return notHandled;
}

win::LResult UWindow::onPaint(win::WindowHandle handle) {
    win::Rect update;
    if (!windowSystem()->getUpdateRect(handle, &update)) return notHandled;
    setDrawingDeferred(false);
    paint(false);
    return 0;
}

win::LResult UWindow::onClose() {
    close();
    return 0;
}

win::LResult UWindow::onSize(win::WParam wParam, win::LParam lParam) {
    UController* controller = UController::get();
    const bool savedFollow = getOwnedWindowsFollowMinimize();
    if (!savedFollow && controller && (controller->pollModifiers() & UController::shiftBit)) {
        setOwnedWindowsFollowMinimize(true);
    }
    if (wParam == win::SIZE_MINIMIZED) {
        if (!isMinimized()) minimizedChanged(true);
    } else {
        if (wParam == win::SIZE_RESTORED) {
            if (isMinimized()) minimizedChanged(false);
            if (isMaximized()) maximizedChanged(false);
        } else if (wParam == win::SIZE_MAXIMIZED && !isMaximized()) {
            maximizedChanged(true);
        }
        const UPoint size = pointOf(lParam);
        if (size.x != getWidth() || size.y != getHeight()) {
            const URect old = getClientRect();
            layoutSubviews(old);
        }
    }
    if (sizeGrip) placeSizeGrip(wParam, lParam);
    setOwnedWindowsFollowMinimize(savedFollow);
    return notHandled;
}

// The grip stays in the bottom-right corner; a maximised window has none.
void UWindow::placeSizeGrip(win::WParam type, win::LParam size) {
    win::WindowSystem* system = windowSystem();
    if (!system || !system->isWindow(sizeGrip)) return;
    if (type == win::SIZE_MAXIMIZED) {
        system->showWindow(sizeGrip, win::SW_HIDE);
        return;
    }
    const int c = system->getSystemMetrics(win::SM_CXHSCROLL);
    const UPoint client = pointOf(size);
    system->setWindowPos(sizeGrip, {}, client.x - c, client.y - c, c, c, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    if (!system->isWindowVisible(sizeGrip)) system->showWindow(sizeGrip, win::SW_SHOWNA);
    system->invalidateRect(sizeGrip, nullptr, true);
}

win::LResult UWindow::onMenuSelect(win::WParam wParam, win::LParam lParam) {
    win::WindowSystem* system = windowSystem();
    const win::MenuHandle menu { static_cast<std::uint32_t>(lParam) };
    if (!menuBar || !system || menu != menuBar->getHandle()) return notHandled;
    const win::MenuHandle opened = system->getMenus().getSubMenu(menu, static_cast<int>(win::loWord(wParam)));
    if (UMenu* shown = menuBar->findMenuByHandle(opened)) shown->update();
    return notHandled;
}

win::LResult UWindow::onActivate(win::WParam wParam) {
    switch (win::loWord(wParam)) {
    case win::WA_ACTIVE: return onActivated();
    case win::WA_CLICKACTIVE: setWindowActive(true); return notHandled;
    default: deactivate(); return 0;
    }
}

// Without MDI a modal window in front keeps the activation, and the document
// windows show inactive captions.
win::LResult UWindow::onActivated() {
    const UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (controller && controller->isNoMdi() && modal && modal != this) {
        for (UWindow* document : desktop->getDocumentPlane()->getWindows()) {
            if (document->getHandle()) windowSystem()->postMessage(document->getHandle(), win::WM_NCACTIVATE, 0, 0);
        }
        windowSystem()->setActiveWindow(modal->getHandle());
        return 0;
    }
    activate();
    return 0;
}

win::LResult UWindow::onMouseActivate() {
    const UController* controller = UController::get();
    const UDesktop* desktop = UDesktop::get();
    UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (!modal || modal == this || (controller && controller->getModalCaptureWindow() == this)) return notHandled;
    if (controller && controller->isNoMdi() && !controller->isApplicationActive()) {
        windowSystem()->setActiveWindow(controller->getFrameWindow());
    }
    return win::MA_NOACTIVATEANDEAT;
}

win::LResult UWindow::onGetMinMaxInfo(win::LParam lParam) {
    if (isMinimized()) return notHandled;
    auto* info = reinterpret_cast<win::MinMaxInfo*>(lParam);
    win::WindowSystem* system = windowSystem();
    win::Rect windowRect;
    win::Rect clientArea;
    system->getWindowRect(nativeHandle, windowRect);
    system->getClientRect(nativeHandle, clientArea);
    const int nx = windowRect.width() - clientArea.width();
    const int ny = windowRect.height() - clientArea.height();
    const UController* controller = UController::get();
    // A window kept on its own is bounded by the screen, not the MDI client.
    const win::WindowHandle mdiClient = controller && !controller->isNoMdi() && !keepsTopLevel
                                            ? controller->getMdiClientWindow()
                                            : win::WindowHandle {};
    if (zoomRect.isEmpty() && mdiClient) {
        win::Rect area;
        system->getClientRect(mdiClient, area);
        info->maxSize = { nx + area.width(), ny + area.height() };
    } else if (!zoomRect.isEmpty()) {
        info->maxSize = { zoomRect.getWidth() + nx, zoomRect.getHeight() + ny };
    }
    // Maximised, the client area covers the MDI client exactly.
    if (mdiClient) info->maxPosition = { -(nx / 2), nx / 2 - ny };
    URect limits = sizeLimits;
    if (limits.right > 0) {
        const URect screen = UDesktop::getScreenRect();
        limits.right = std::min(limits.right, screen.getWidth());
        limits.bottom = std::min(limits.bottom, screen.getHeight());
        info->minTrackSize = { nx + limits.left, ny + limits.top };
        info->maxTrackSize = { nx + limits.right, ny + limits.bottom };
    }
    return 0;
}

win::LResult UWindow::onCommand(win::WParam wParam, win::LParam lParam) {
    UController* controller = UController::get();
    const win::WindowHandle control = win::WindowHandle::fromParam(lParam);
    CmObject* object = lParam ? objectOfHandle(control) : nullptr;
    const std::uint32_t code = win::hiWord(wParam);
    if (code == 1) {
        if (object) {
            FMessage* changed = new FMessage("Selection Changed");
            object->handleMessage(changed);
            changed->release();
        }
        return 0;
    }
    if (code == 3) {
        if (object && object->isKindOf("UView") && static_cast<UView*>(object)->canFocus() && controller) {
            controller->focusView(static_cast<UView*>(object));
        }
        return 0;
    }
    if (code != 0) return 1;
    if (object && object->isKindOf("UControl")) {
        UView* pressed = static_cast<UView*>(object);
        if (controller) controller->setClickState(UController::clickNew);
        if (pressed->getSuperview() && pressed->getSuperview()->isKindOf("URadioGroup"))
            pressed = pressed->getSuperview();
        pressed->retain();
        UPoint point;
        pressed->getMousePosition(point);
        UPoint onScreen = point;
        pressed->localToScreen(onScreen);
        if (controller) {
            controller->setLastClickPosition(onScreen);
            if (pressed->canFocus()) controller->focusView(pressed);
        }
        pressed->mouseDown(point);
        pressed->release();
        return 0;
    }
    if (menuBar) {
        activate();
        menuBar->dispatchCommand(static_cast<int>(win::loWord(wParam)));
    }
    return 0;
}

win::LResult UWindow::onButtonDown(const win::Message& message) {
    relayMouseToTooltip(&message);
    const win::WParam wParam = message.wParam;
    const win::LParam lParam = message.lParam;
    if (isKeyDown(win::VK_APPS) || isKeyDown(win::VK_LWIN) || isKeyDown(win::VK_RWIN)) return notHandled;
    UController* controller = UController::get();
    const UPoint point = pointOf(lParam);
    if (controller) {
        int mask = 0;
        if (wParam & win::MK_LBUTTON) mask += UController::leftButton;
        if (wParam & win::MK_RBUTTON) mask += UController::rightButton;
        if (wParam & win::MK_MBUTTON) mask += UController::middleButton;
        controller->setClickButton(mask);
        controller->setClickState(UController::clickNew);
        controller->setLastClickPosition(clientToScreen(nativeHandle, point));
    }
    mouseDown(point);
    return notHandled;
}

win::LResult UWindow::onButtonUp(const win::Message& message) {
    relayMouseToTooltip(&message);
    UController* controller = UController::get();
    const UDesktop* desktop = UDesktop::get();
    const UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (modal && modal != this && !(controller && controller->getModalCaptureWindow())) return notHandled;
    const UPoint point = pointOf(message.lParam);
    if (controller) controller->setLastClickPosition(clientToScreen(nativeHandle, point));
    mouseUp(point);
    return notHandled;
}

win::LResult UWindow::onMouseMove(const win::Message& message) {
    mouseMoved(pointOf(message.lParam));
    relayMouseToTooltip(&message);
    return notHandled;
}

win::LResult UWindow::onMouseWheel(win::WParam wParam, win::LParam lParam) {
    const UDesktop* desktop = UDesktop::get();
    const UPoint screenPoint(win::xFromLParam(lParam), win::yFromLParam(lParam));
    UWindow* target = desktop ? desktop->windowFromPoint(screenPoint) : nullptr;
    if (!target) return notHandled;
    UPoint point = screenPoint;
    target->screenToLocal(point);
    UView* view = target->findSubviewAt(point, true);
    FMessage* wheel = new FMessage("Wheel");
    wheel->addIntAttribute("Distance", static_cast<std::int16_t>(win::hiWord(wParam)) / win::WHEEL_DELTA);
    for (; view; view = view->getSuperview()) {
        if (view->handleMessage(wheel) == 1) break;
    }
    wheel->release();
    return notHandled;
}

win::LResult UWindow::onScroll(win::WParam wParam, win::LParam lParam) {
    CmObject* bar = lParam ? objectOfHandle(win::WindowHandle::fromParam(lParam)) : nullptr;
    if (bar && bar->isKindOf("UScrollBar")) {
        static_cast<UScrollBar*>(bar)->notifyScroll(static_cast<int>(win::loWord(wParam)),
                                                    static_cast<int>(win::hiWord(wParam)));
    }
    return 0;
}
