#include "gui/windows/UPanel.h"

#include "collect/FClass.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UWindowClasses.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UPanel, UWindow, 0)

UTranslationRecord UPanel::defaultTitle { "Panel" };

UPanel::UPanel(const URect& frame, std::uint32_t style, const char* title) : UWindow(frame, style, title) {
    if (getTitle().isEmpty()) setTitle(getTranslatedString(&defaultTitle));
    win::WindowSystem* system = win::WindowSystem::get();
    UController* controller = UController::get();
    if (!system || !controller) return;
    const std::uint32_t native = UModalDialog::nativeStyleOf(style);
    win::Rect outer = frame.toRECT();
    system->adjustWindowRectEx(outer, native, false, win::WS_EX_TOOLWINDOW);
    const win::WindowHandle handle =
        system->createWindow(win::WS_EX_TOOLWINDOW, UWindowClasses::panelWindowClass, getTitle().getChars(), native,
                             outer.left, outer.top, outer.width(), outer.height(), controller->getFrameWindow());
    attachNativeWindow(handle);
    controller->addPanelWindow(this);
    updateClientRect();
    if (const UScheme* scheme = getScheme()) scheme->setWindowBackground(this, backgroundBrush);
}

UPanel::~UPanel() {
    didDisappear(nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system || !getHandle() || !system->isWindow(getHandle())) return;
    system->setWindowLongPtr(getHandle(), win::GWL_USERDATA, 0);
    system->destroyWindow(getHandle());
    const UController* controller = UController::get();
    if (!system->getFocus() && controller && controller->getFrameWindow())
        system->setFocus(controller->getFrameWindow());
}

UScheme* UPanel::getScheme() const {
    UScheme* dialogs = UApplication::getDialogScheme();
    return dialogs ? dialogs : UWindow::getScheme();
}

void UPanel::activate() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop || desktop->getFrontPanel() == this) return;
    desktop->getPanelPlane()->orderSubviewFirst(this);
    if (UController* controller = UController::get()) controller->activateWindow(this);
}

void UPanel::getLocation(UPoint& out) const {
    win::WindowSystem* system = win::WindowSystem::get();
    win::Rect rect;
    if (system && getHandle() && system->getWindowRect(getHandle(), rect)) {
        out = UPoint(rect.left, rect.top);
        return;
    }
    UWindow::getLocation(out);
}

bool UPanel::setSize(const UPoint& size) {
    win::WindowSystem* system = win::WindowSystem::get();
    win::Rect window;
    win::Rect client;
    if (!system || !getHandle() || !system->getWindowRect(getHandle(), window) ||
        !system->getClientRect(getHandle(), client)) {
        return false;
    }
    return system->moveWindow(getHandle(), window.left, window.top, size.x + window.width() - client.width(),
                              size.y + window.height() - client.height(), true);
}

win::LResult UPanel::panelWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                     win::LParam lParam) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (message == win::WM_NCACTIVATE && system) {
        UDesktop* desktop = UDesktop::get();
        UWindow* panel = UWindow::fromHandle(handle);
        if (wParam && panel && desktop && desktop->getFrontPanel() != panel) {
            desktop->getPanelPlane()->orderSubviewFirst(panel);
        }
        // The caption always shows active.
        return system->defWindowProc(handle, message, 1, lParam);
    }
    return commonWindowProc(handle, message, wParam, lParam);
}
