#include "gui/windows/UPopupWindow.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UWindowClasses.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UPopupWindow, UWindow, 0)

namespace {

URect frameOrDefault(const URect& frame) {
    if (frame.getWidth() > 0 && frame.getHeight() > 0) return frame;
    return URect(UPopupWindow::defaultOrigin, UPopupWindow::defaultOrigin,
                 UPopupWindow::defaultOrigin + UPopupWindow::defaultSize,
                 UPopupWindow::defaultOrigin + UPopupWindow::defaultSize);
}

}  // namespace

std::uint32_t UPopupWindow::nativeStyleOf(std::uint32_t style) {
    std::uint32_t native = win::WS_POPUP;
    if (style & thinBorder) native |= win::WS_BORDER;
    if (style & captionWithMenu) native |= win::WS_CAPTION | win::WS_SYSMENU;
    if (style & captionOnly) native |= win::WS_CAPTION;
    if (style & sizingBorder) native |= win::WS_THICKFRAME;
    if (style & maximizeBox) native |= win::WS_MAXIMIZEBOX;
    if (style & minimizeBox) native |= win::WS_MINIMIZEBOX;
    return native;
}

UPopupWindow::UPopupWindow(const URect& frame, std::uint32_t style, const char* title)
    : UWindow(frameOrDefault(frame), style, title) {
    win::WindowSystem* system = win::WindowSystem::get();
    UController* controller = UController::get();
    if (!system || !controller) return;
    const std::uint32_t native = nativeStyleOf(style);
    constexpr std::uint32_t extended = win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
    win::Rect outer = frameOrDefault(frame).toRECT();
    system->adjustWindowRectEx(outer, native, false, extended);
    const win::WindowHandle handle =
        system->createWindow(extended, UWindowClasses::popupWindowClass, title ? title : "", native, outer.left,
                             outer.top, outer.width(), outer.height(), {});
    attachNativeWindow(handle);
    updateClientRect();
    controller->addPopupWindow(this);
    if (const UScheme* scheme = getScheme()) scheme->setWindowBackground(this, backgroundBrush);
}

UPopupWindow::~UPopupWindow() {
    didDisappear(nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system || !getHandle() || !system->isWindow(getHandle())) return;
    system->setWindowLongPtr(getHandle(), win::GWL_USERDATA, 0);
    system->destroyWindow(getHandle());
}

void UPopupWindow::deactivate() {
    UWindow::deactivate();
    if (!(getStyle() & closesOnDeactivate)) return;
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && getHandle()) system->postMessage(getHandle(), win::WM_CLOSE, 0, 0);
}
