#include "gui/windows/UCustomWindow.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/description/UBaseView.h"
#include "gui/windows/UWindowClasses.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UCustomWindow, UWindow, 0)

UCustomWindow::UCustomWindow(const URect& frame, std::int32_t customStyle, const char* title)
    : UWindow(frame, 0x8000, title), customStyle(customStyle) {
    createNativeWindow();
    syncFrameFromWindow();
    updateClientRect();
    if (UController* controller = UController::get()) controller->addDocumentWindow(this);
}

UCustomWindow::~UCustomWindow() {
    didDisappear(nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle handle = getHandle();
    if (system != nullptr && handle && system->isWindow(handle)) {
        system->setWindowLongPtr(handle, win::GWL_USERDATA, 0);
        system->destroyWindow(handle);
    }
}

void UCustomWindow::createNativeWindow() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system == nullptr) return;
    std::uint32_t style = win::WS_POPUP;
    if ((customStyle & systemMenu) != 0) style |= win::WS_SYSMENU;
    const std::uint32_t extended =
        (customStyle & applicationWindow) != 0 ? win::WS_EX_APPWINDOW : win::WS_EX_TOOLWINDOW;
    win::Rect outer = getFrame().toRECT();
    system->adjustWindowRectEx(outer, style, false, extended);
    const win::WindowHandle handle =
        system->createWindow(extended, UWindowClasses::customWindowClass, getTitle().getChars(), style, outer.left,
                             outer.top, outer.width(), outer.height(), win::WindowHandle {});
    attachNativeWindow(handle);
}

void UCustomWindow::doubleClick(const UPoint& point) {
    UView* view = findSubviewAt(point, false);
    if (view != nullptr && view->isKindOf("UBaseView")) static_cast<UBaseView*>(view)->selectNextTemplate();
}

win::LResult UCustomWindow::customWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                             win::LParam lParam) {
    if (message == win::WM_LBUTTONDBLCLK) {
        if (UWindow* window = fromHandle(handle); window != nullptr && window->isKindOf("UCustomWindow")) {
            const auto position = static_cast<std::uint32_t>(lParam);
            const UPoint point { static_cast<std::int16_t>(position & 0xFFFF),
                                 static_cast<std::int16_t>(position >> 16) };
            static_cast<UCustomWindow*>(window)->doubleClick(point);
        }
        return 0;
    }
    return commonWindowProc(handle, message, wParam, lParam);
}
