#include "gui/application/UController.h"
#include "gui/drawing/UOffscreen.h"

#include "collect/FMessage.h"
#include "gui/application/UApplication.h"
#include "gui/application/UTimer.h"
#include "gui/drawing/UColorSpace.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Controls.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace {

// What a frame handler answers to leave the message to the default frame procedure.
constexpr win::LResult passToDefault { -1 };

// A document window of its own (outside the MDI client) may have been the active one: the
// frame coming back makes the client's active child the active document again, which hears
// no MDI activation as the client's choice did not change.
win::LResult UControllerFrameActivated(const UController& controller, const win::WindowSystem& system,
                                       win::WParam wParam) {
    const win::WindowHandle client = controller.getMdiClientWindow();
    if (win::loWord(wParam) == win::WA_INACTIVE || controller.isNoMdi() || !client) return passToDefault;
    UWindow* child = UWindow::fromHandle(win::Mdi::getActiveChild(system, client));
    if (child && child != controller.getActiveDocumentWindow()) child->activate();
    return passToDefault;
}

}  // namespace

// ---- The frame window ------------------------------------------------------------------

win::LResult UController::frameWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                          win::LParam lParam) {
    UController* self = get();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!self || !system) return system ? system->defWindowProc(handle, message, wParam, lParam) : 0;
    const win::LResult result = self->handleFrameMessage(handle, message, wParam, lParam);
    if (result != passToDefault) return result;
    return win::Mdi::defFrameProc(*system, handle, self->mdiClient, message, wParam, lParam);
}

win::LResult UController::handleFrameMessage(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                             win::LParam lParam) {
    switch (message) {
    case win::WM_CREATE: return onFrameCreate(handle);
    case win::WM_DESTROY: return onFrameDestroy();
    case win::WM_SIZE: return onFrameSize(handle);
    case win::WM_CLOSE:
    case win::WM_QUIT: return onFrameClose();
    case win::WM_QUERYENDSESSION: return onQueryEndSession();
    case win::WM_ACTIVATEAPP: return onActivateApp(handle, wParam);
    case win::WM_MOUSEACTIVATE: return onFrameMouseActivate();
    case win::WM_DISPLAYCHANGE: return onDisplayChange();
    case win::WM_NCACTIVATE: return onFrameNcActivate(wParam);
    case win::WM_ACTIVATE: return UControllerFrameActivated(*this, *system, wParam);
    case win::WM_COMMAND: return onFrameCommand(wParam);
    case win::WM_TIMER: return onTimer(wParam);
    case win::WM_SYSCOLORCHANGE: return onSysColorChange(handle);
    case win::WM_MENUSELECT: return onMenuSelect(wParam, lParam);
    case win::WM_SECONDINSTANCE: return onSecondInstance();
    case win::WM_ENTERMENULOOP: return onMenuLoop(true);
    case win::WM_EXITMENULOOP: return onMenuLoop(false);
    case win::WM_WININICHANGE:
    case win::WM_FONTCHANGE:
    case win::WM_NCDESTROY: return 0;
    default: return passToDefault;
    }
}

win::LResult UController::onFrameCreate(win::WindowHandle handle) {
    win::ClientCreateStruct create;
    mdiClient = system->createWindow(win::WS_EX_CLIENTEDGE, win::mdiClientClassName, "",
                                     win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN | win::WS_VSCROLL |
                                         win::WS_HSCROLL | win::MDIS_ALLCHILDSTYLES,
                                     0, 0, 0, 0, handle, mdiClientId, &create);
    return passToDefault;
}

win::LResult UController::onFrameDestroy() {
    system->postQuitMessage(0);
    return passToDefault;
}

// Minimising the frame deactivates the application, restoring activates it.
win::LResult UController::onFrameSize(win::WindowHandle handle) {
    if (system->isIconic(handle) == applicationActive) setApplicationActive(!applicationActive);
    return passToDefault;
}

win::LResult UController::onFrameClose() {
    if (application) {
        application->quit();
    } else {
        quit();
    }
    return 1;
}

win::LResult UController::onQueryEndSession() {
    closingAllWindows = true;
    const bool closed = desktop->closeAllWindows();
    if (closed) {
        quit();
    } else {
        closingAllWindows = false;
    }
    return closed ? 1 : 0;
}

win::LResult UController::onActivateApp(win::WindowHandle handle, win::WParam wParam) {
    if (quitRequested) return passToDefault;
    setApplicationActive(wParam != 0 && !system->isIconic(handle));
    UWindow* modal = desktop->getFrontModalWindow();
    if (modal && modal->getHandle()) {
        system->sendMessage(modal->getHandle(), win::WM_NCACTIVATE, wParam, 0);
        if (wParam && noMdi) {
            system->setActiveWindow(modal->getHandle());
            for (UWindow* document : desktop->getDocumentPlane()->getWindows()) {
                if (document->getHandle()) system->postMessage(document->getHandle(), win::WM_NCACTIVATE, 0, 0);
            }
        }
    } else if (!frameDisabledByModal) {
        system->sendMessage(handle, win::WM_NCACTIVATE, wParam, 0);
        UWindow* document = desktop->getFrontDocumentWindow();
        if (document && document->getHandle())
            system->sendMessage(document->getHandle(), win::WM_NCACTIVATE, wParam, 0);
    }
    return passToDefault;
}

win::LResult UController::onFrameMouseActivate() {
    UWindow* modal = desktop->getFrontModalWindow();
    if (modal && !modalCaptureWindow) {
        system->setActiveWindow(modal->getHandle());
        return win::MA_NOACTIVATEANDEAT;
    }
    return passToDefault;
}

win::LResult UController::onDisplayChange() {
    if (UColorSpace* space = UColorSpace::get()) space->displayChanged();
    desktop->clampWindowsToScreen();
    UOffscreen::resetSharedBitmap();
    return passToDefault;
}

// The frame keeps its active caption while a panel or dialog of the application is active.
win::LResult UController::onFrameNcActivate(win::WParam wParam) {
    if (wParam == 0 && applicationActive && !frameDisabledByModal) return 1;
    return passToDefault;
}

win::LResult UController::onFrameCommand(win::WParam wParam) {
    dispatchCommand(static_cast<int>(win::loWord(wParam)));
    return passToDefault;
}

win::LResult UController::onTimer(win::WParam wParam) {
    if (wParam == frameTimerId) {
        onIdleTick();
        paceFrameTick();
    } else if (UTimer* timer = timers.find(wParam)) {
        dispatchTimerMessage(timer);
    }
    return 0;
}

win::LResult UController::onSysColorChange(win::WindowHandle handle) {
    system->setClassBackground(handle, system->getSysColor(win::COLOR_BTNFACE));
    if (UScheme* scheme = UScheme::getCurrent()) scheme->loadSystemColors();
    if (UScheme* dialogs = UApplication::getDialogScheme(); dialogs && dialogs != UScheme::getCurrent()) {
        dialogs->loadSystemColors();
    }
    return passToDefault;
}

win::LResult UController::onMenuSelect(win::WParam wParam, win::LParam lParam) {
    if (frameDisabledByModal || modalCaptureWindow || !menuBar) return passToDefault;
    const win::MenuHandle menu { static_cast<std::uint32_t>(lParam) };
    if (menu != menuBar->getHandle()) return passToDefault;
    const win::MenuHandle opened = system->getMenus().getSubMenu(menu, static_cast<int>(win::loWord(wParam)));
    if (UMenu* shown = menuBar->findMenuByHandle(opened)) shown->update();
    return passToDefault;
}

// The main loop takes the hand-over between its messages (stepHandOvers): this message
// may come inside a modal loop, where opening a document could stack alert on alert.
win::LResult UController::onSecondInstance() {
    return 0;
}

win::LResult UController::onMenuLoop(bool entered) {
    inMenuLoop = entered;
    return passToDefault;
}

// ---- Menus and commands ----------------------------------------------------------------

std::vector<UMenuBar*> UController::allMenuBars() {
    std::vector<UMenuBar*> bars;
    if (UController* controller = get(); controller && controller->getMenuBar())
        bars.push_back(controller->getMenuBar());
    if (UDesktop* desktop = UDesktop::get()) {
        for (UWindow* window : desktop->getAllWindows()) {
            UMenuBar* bar = window->getMenuBar();
            if (bar && std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
        }
    }
    return bars;
}

void UController::setMenuBar(UMenuBar* bar) {
    UMenuBar::exchange(menuBar, bar, nullptr);
}

void UController::scheduleMenuUpdate(UMenuBar* bar) {
    if (!bar || menuBarsToUpdate.includes(bar)) return;
    bar->setUpdateScheduled(true);
    bar->retain();
    menuBarsToUpdate.append(bar);
}

bool UController::dispatchCommand(int commandId) {
    return menuBar && menuBar->dispatchCommand(commandId);
}

bool UController::sendEditCommand(int commandId) {
    if (!editView || !menuBar) return false;
    UMenuItem* item = nullptr;
    for (int i = 0; i < menuBar->getMenuCount() && !item; ++i) item = menuBar->getMenuAt(i)->findItem(commandId, false);
    if (!item || item->getTag() < firstEditTag || item->getTag() > lastEditTag) return false;
    FMessage* chosen = new FMessage(menuChosenMessage);
    chosen->addObjectAttribute(menuItemAttribute, item, false);
    chosen->addIntAttribute(tagAttribute, item->getTag());
    editView->handleMessage(chosen);
    chosen->release();
    return true;
}

// ---- Timers ----------------------------------------------------------------------------

UTimer* UController::createTimer(CmObject* receiver, std::int32_t userValue, std::int32_t periodMs) {
    return timers.create(frameWindow, receiver, userValue, periodMs);
}

void UController::destroyTimer(UTimer* timer) {
    timers.destroy(frameWindow, timer);
}

void UController::dispatchTimerMessage(UTimer* timer) {
    if (!timer || !timer->getReceiver()) return;
    FMessage* fired = new FMessage(timerMessage);
    fired->addObjectAttribute(timerAttribute, timer, false);
    timer->getReceiver()->handleMessage(fired);
    fired->release();
}
