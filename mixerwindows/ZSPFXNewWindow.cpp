#include "mixerwindows/ZSPFXNewWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"
#include "zspinterfaces/AFxProgramServices.h"

TARVEX_DEFINE_CLASS(ZSPFXNewWindow, UDocWindow, 0)

namespace {

const FInitializer ZSPFXNewWindowStartUp(&ZSPFXNewWindow::startUp, ZSPFXNewWindow::hookName);
const FTerminator ZSPFXNewWindowShutDown(&ZSPFXNewWindow::shutDown, ZSPFXNewWindow::hookName);

win::LResult ZSPFXNewWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                win::LParam lParam) {
    win::WindowSystem* system = win::WindowSystem::get();
    return system != nullptr ? system->defWindowProc(handle, message, wParam, lParam) : 0;
}

}  // namespace

bool ZSPFXNewWindow::startUp() {
    AFxProgramServices::setWindowFunctions(&ZSPFXNewWindow::openForPlugin, &ZSPFXNewWindow::closeByHandle);
    win::WindowSystem* system = win::WindowSystem::get();
    win::WindowClass existing;
    if (system == nullptr || system->getClassInfo(nativeClassName, existing)) return true;
    win::WindowClass windowClass;
    windowClass.name = nativeClassName;
    windowClass.procedure = &ZSPFXNewWindowProc;
    windowClass.background = system->getSysColor(win::COLOR_BTNFACE);
    system->registerClass(windowClass);
    return true;
}

bool ZSPFXNewWindow::shutDown() {
    AFxProgramServices::setWindowFunctions(nullptr, nullptr);
    if (win::WindowSystem* system = win::WindowSystem::get()) system->unregisterClass(nativeClassName);
    return true;
}

ZSPFXNewWindow::ZSPFXNewWindow(const URect& frame, std::uint32_t style, const char* title)
    : UDocWindow(frame, style, title, Placement::ownWindow) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system == nullptr || !getHandle()) return;
    startUp();
    const URect client = getClientRect();
    child = system->createWindow(0, nativeClassName, nativeTitle, win::WS_CHILD | win::WS_VISIBLE, 0, 0,
                                 client.getWidth(), client.getHeight(), getHandle());
    placeDrawingChild();
}

ZSPFXNewWindow::~ZSPFXNewWindow() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system == nullptr) return;
    if (drawingId != 0) {
        system->unbindHostChild(drawingId);
        system->getBackend().destroyChildWindow(drawingId);
    }
    drawingId = 0;
}

// On a real screen the plug-in draws in a host child window at the child's place.
void ZSPFXNewWindow::placeDrawingChild() {
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle top = system->getAncestor(child, win::GA_ROOT);
    const int surface = system->getWindowSurface(top);
    win::Rect own;
    win::Rect outer;
    if (surface == 0 || !system->getWindowRect(child, own) || !system->getWindowRect(top, outer)) return;
    const win::Rect place { own.left - outer.left, own.top - outer.top, own.right - outer.left,
                            own.bottom - outer.top };
    drawingId = system->getBackend().createChildWindow(surface, place, nativeClassName);
    system->bindHostChild(drawingId, child);
}

bool ZSPFXNewWindow::keyDown(const UKeyCode& key) {
    return ZSPFXEditorView::dispatchKeyNatively(drawingId, key) || UDocWindow::keyDown(key);
}

bool ZSPFXNewWindow::keyUp(const UKeyCode& key) {
    return ZSPFXEditorView::dispatchKeyNatively(drawingId, key) || UDocWindow::keyUp(key);
}

std::uintptr_t ZSPFXNewWindow::windowHandleOf() const {
    return static_cast<std::uintptr_t>(getHandle().toParam());
}

bool ZSPFXNewWindow::openForPlugin(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                                   std::uintptr_t& window, std::uintptr_t& drawingWindow) {
    auto* made = new ZSPFXNewWindow(URect(left, top, left + width, top + height),
                                    toolStyle ? toolWindowStyle : plainWindowStyle, title.c_str());
    made->show();
    window = made->windowHandleOf();
    drawingWindow =
        made->getDrawingId() != 0 ? made->getDrawingId() : static_cast<std::uintptr_t>(made->getChild().toParam());
    return true;
}

bool ZSPFXNewWindow::closeByHandle(std::uintptr_t handle) {
    const win::WindowHandle native = win::WindowHandle::fromParam(static_cast<win::LParam>(handle));
    auto* window = dynamic_cast<ZSPFXNewWindow*>(UWindow::fromHandle(native));
    if (window == nullptr) return false;
    window->close();
    return true;
}
