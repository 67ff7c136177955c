#include "gui/windows/UWindowClasses.h"

#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UPanel.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

namespace {

struct ClassEntry {
    const char* name;
    win::WindowProc procedure;
    std::uint32_t style;
    int icon;
};

}  // namespace

bool UWindowClasses::registerAll(const char* frameClassName, win::WindowProc frameProcedure) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return false;
    const ClassEntry entries[] = {
        { frameClassName, frameProcedure, 0, programIcon },
        { docWindowClass, &UDocWindow::docWindowProc, 0, programIcon },
        { fullScreenWindowClass, &fullScreenWindowProc, 0, 0 },
        { panelWindowClass, &UPanel::panelWindowProc, 0, 0 },
        { popupWindowClass, &UWindow::commonWindowProc, 0, 0 },
        { modalWindowClass, &UModalDialog::modalWindowProc, 0, programIcon },
        { customWindowClass, &UWindow::commonWindowProc, win::CS_DBLCLKS, programIcon },
    };
    for (const ClassEntry& entry : entries) {
        win::WindowClass windowClass;
        windowClass.name = entry.name;
        windowClass.procedure = entry.procedure;
        windowClass.style = entry.style;
        windowClass.icon = entry.icon;
        if (!system->registerClass(windowClass)) return false;
    }
    return true;
}

void UWindowClasses::unregisterAll(const char* frameClassName) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return;
    const char* names[] = { frameClassName,   docWindowClass,   fullScreenWindowClass, panelWindowClass,
                            popupWindowClass, modalWindowClass, customWindowClass };
    for (const char* name : names) system->unregisterClass(name);
}

win::LResult UWindowClasses::fullScreenWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                                  win::LParam lParam) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (message == win::WM_GETMINMAXINFO && system) {
        auto* info = reinterpret_cast<win::MinMaxInfo*>(lParam);
        const URect screen = UDesktop::getScreenRect();
        const int frame = 2 * system->getSystemMetrics(win::SM_CXDLGFRAME);
        info->maxTrackSize = { screen.getWidth() + frame,
                               screen.getHeight() + frame + system->getSystemMetrics(win::SM_CYCAPTION) };
        return 0;
    }
    return UWindow::commonWindowProc(handle, message, wParam, lParam);
}
