#include "gui/windows/UWindow.h"

#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UWindowShape.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/draw/DrawRegion.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowSystem.h"

// ---- Tooltips and shape ------------------------------------------------------------------

bool UWindow::addTooltipTool(UView* view, const char* text) {
    win::WindowSystem* system = windowSystem();
    if (!view || view->getWindow() != this || !tooltipControl || !system) return false;
    URect visible;
    view->getVisibleClientRect(visible);
    UPoint origin;
    view->getWindowOffset(origin);
    visible.offset(origin.x, origin.y);
    win::ToolInfo tool;
    tool.owner = nativeHandle;
    tool.id = reinterpret_cast<std::uintptr_t>(view);
    tool.rect = visible.toRECT();
    tool.text = text;
    system->sendMessage(tooltipControl, win::TTM_ADDTOOL, 0, reinterpret_cast<win::LParam>(&tool));
    if (const UScheme* scheme = getScheme()) {
        system->sendMessage(tooltipControl, win::TTM_SETTIPBKCOLOR, scheme->getColor(tipBackgroundColor).toColorRef(),
                            0);
        system->sendMessage(tooltipControl, win::TTM_SETTIPTEXTCOLOR, scheme->getColor(tipTextColor).toColorRef(), 0);
    }
    return true;
}

// The tool goes by its id alone, so a view that has left the window since
// it was added is still taken out.
bool UWindow::removeTooltipTool(UView* view) {
    win::WindowSystem* system = windowSystem();
    if (!tooltipControl || !system) return true;
    win::ToolInfo tool;
    tool.owner = nativeHandle;
    tool.id = reinterpret_cast<std::uintptr_t>(view);
    system->sendMessage(tooltipControl, win::TTM_DELTOOL, 0, reinterpret_cast<win::LParam>(&tool));
    return true;
}

void UWindow::activateTooltip(bool on) {
    if (win::WindowSystem* system = windowSystem(); system && tooltipControl) {
        system->sendMessage(tooltipControl, win::TTM_ACTIVATE, on ? 1 : 0, 0);
    }
}

void UWindow::relayMouseToTooltip(const win::Message* message) {
    win::WindowSystem* system = windowSystem();
    const UController* controller = UController::get();
    if (!message && controller) message = &controller->getCurrentMessage();
    if (!system || !tooltipControl || !message) return;
    system->sendMessage(tooltipControl, win::TTM_RELAYEVENT, 0, reinterpret_cast<win::LParam>(message));
}

void UWindow::setRegion(const UWindowShape* shape) {
    win::WindowSystem* system = windowSystem();
    if (!shape || !nativeHandle || !system) return;
    const std::unique_ptr<DrawRegion> region(shape->getRegion(true));
    if (region) system->setWindowRgn(nativeHandle, region.get(), true);
}
