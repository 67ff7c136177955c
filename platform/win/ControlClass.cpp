#include "platform/win/ControlClass.h"

#include "platform/win/Commands.h"
#include "platform/win/WindowClass.h"

namespace win {

bool registerControlClass(WindowSystem& system, const char* name, WindowProc procedure, int systemCursor) {
    WindowClass windowClass;
    windowClass.name = name;
    windowClass.procedure = procedure;
    windowClass.cursor = system.loadCursor(systemCursor);
    return system.registerClass(windowClass) != 0;
}

std::uint32_t styleOfWindow(WindowHandle window) {
    return static_cast<std::uint32_t>(WindowSystem::get()->getWindowLongPtr(window, GWL_STYLE));
}

}  // namespace win
