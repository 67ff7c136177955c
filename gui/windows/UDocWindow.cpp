#include "gui/windows/UDocWindow.h"

#include "collect/FClass.h"
#include "collect/FMessenger.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowClasses.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UDocWindow, UWindow, 0)

namespace {

URect frameOrDefault(const URect& frame) {
    if (frame.getWidth() > 0 && frame.getHeight() > 0) return frame;
    return URect(UDocWindow::defaultLeft, UDocWindow::defaultTop, UDocWindow::defaultRight, UDocWindow::defaultBottom);
}

}  // namespace

std::uint32_t UDocWindow::nativeStyleOf(std::uint32_t style) {
    std::uint32_t native = win::WS_CLIPCHILDREN | nativeFrameStyleOf(style);
    if (style & WindowFramed) native |= win::WS_CAPTION | win::WS_SYSMENU;
    return native;
}

std::uint32_t UDocWindow::nativeExStyle(bool mdi) {
    return mdi ? std::uint32_t { win::WS_EX_MDICHILD }
               : std::uint32_t { win::WS_EX_APPWINDOW | win::WS_EX_OVERLAPPEDWINDOW };
}

UDocWindow::UDocWindow(const URect& frame, std::uint32_t style, const char* title, Placement placement)
    : UWindow(frameOrDefault(frame), style, title) {
    if (placement == Placement::ownWindow) setKeepsTopLevel();
    willCreate();
    createNativeWindow();
    syncFrameFromWindow();
    updateClientRect();
    if (UController* controller = UController::get()) controller->addDocumentWindow(this);
    if (const UScheme* scheme = getScheme()) scheme->setWindowBackground(this, backgroundBrushIndex);
}

bool UDocWindow::createNativeWindow() {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!system || !controller) return false;
    const std::uint32_t style = nativeStyleOf(getStyle());
    const std::uint32_t exStyle = nativeExStyle(usesMdi() && isMdiChild());
    win::Rect outer = getFrame().toRECT();
    system->adjustWindowRectEx(outer, style, false, exStyle);
    const win::WindowHandle handle =
        system->createWindow(exStyle, UWindowClasses::docWindowClass, getTitle().getChars(), style, outer.left,
                             outer.top, outer.width(), outer.height(), controller->getMdiClientWindow());
    if (!handle) return false;
    attachNativeWindow(handle);
    setTooltipControl(system->createWindow(
        0, win::tooltipClassName, "", std::uint32_t { win::WS_POPUP } | win::TTS_NOPREFIX | win::TTS_ALWAYSTIP,
        win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, handle));
    UDropTarget::registerDragDrop(handle, UDropTarget::createDropTarget(this));
    if ((getStyle() & WindowResizable) && (getStyle() & WindowSizeGrip)) {
        const int c = system->getSystemMetrics(win::SM_CXHSCROLL);
        win::Rect client;
        system->getClientRect(handle, client);
        setSizeGrip(system->createWindow(0, win::scrollBarClassName, "",
                                         win::WS_CHILD | win::WS_VISIBLE | win::SBS_SIZEGRIP | win::SBS_SIZEBOX,
                                         client.right - c, client.bottom - c, c, c, handle));
    }
    updateClientRect();
    return true;
}

UDocWindow::~UDocWindow() {
    didDisappear(nullptr);
    setMenuBar(nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!system || !getHandle() || !system->isWindow(getHandle())) return;
    // Owned by the frame in MDI mode, the tooltip control would outlive this window.
    if (getTooltipControl() && system->isWindow(getTooltipControl())) system->destroyWindow(getTooltipControl());
    setTooltipControl({});
    system->setWindowLongPtr(getHandle(), win::GWL_USERDATA, 0);
    if (controller && !controller->isNoMdi() && controller->getMdiClientWindow() && isMdiChild()) {
        system->sendMessage(controller->getMdiClientWindow(), win::WM_MDIDESTROY,
                            static_cast<win::WParam>(getHandle().toParam()), 0);
    } else {
        system->destroyWindow(getHandle());
    }
    if (!system->getFocus() && controller && controller->getFrameWindow())
        system->setFocus(controller->getFrameWindow());
}

void UDocWindow::carryProgramMenus() {
    const UController* controller = UController::get();
    UApplication* application = UApplication::get();
    if (!controller || !controller->isNoMdi() || !application || getMenuBar()) return;
    if (UMenuBar* bar = application->createMenuBar()) {
        setMenuBar(bar);
        bar->release();
    }
}

void UDocWindow::activate() {
    UDesktop* desktop = UDesktop::get();
    if (desktop && desktop->getFrontDocumentWindow() != this) {
        desktop->getDocumentPlane()->orderSubviewFirst(this);
        if (UController* controller = UController::get()) controller->activateWindow(this);
    }
    UWindow::activate();
}

win::LResult UDocWindow::docWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                       win::LParam lParam) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (message == win::WM_MDIACTIVATE) {
        UWindow* window = fromHandle(handle);
        UController* controller = UController::get();
        if (win::WindowHandle::fromParam(lParam) == handle && window && controller &&
            controller->getActiveDocumentWindow() != window) {
            // Messages queued for the windows wait until the change is complete.
            FMessenger* messenger = FMessenger::getGlobal();
            const bool wasSuspended = messenger ? messenger->setSuspended(true) : false;
            UDesktop* desktop = UDesktop::get();
            const win::WindowHandle going = win::WindowHandle::fromParam(static_cast<win::LParam>(wParam));
            if (UWindow* old = desktop ? desktop->findWindowByHandle(going) : nullptr) old->deactivate();
            window->activate();
            if (messenger) messenger->setSuspended(wasSuspended);
        }
        return 0;
    }
    const win::LResult result = handleWindowMessage(handle, message, wParam, lParam);
    if (result != notHandled || !system) return result;
    // Asked from the native window: the framework's window is not attached while it is made.
    const bool mdiChild = (system->getWindowLongPtr(handle, win::GWL_EXSTYLE) & win::WS_EX_MDICHILD) != 0;
    return mdiChild ? win::Mdi::defChildProc(*system, handle, message, wParam, lParam)
                    : system->defWindowProc(handle, message, wParam, lParam);
}
