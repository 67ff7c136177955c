#include "gui/windows/UPaintPass.h"

#include "gui/drawing/UScreen.h"
#include "gui/geometry/URect.h"
#include "gui/windows/UWindow.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/WindowSystem.h"

UPaintPass::UPaintPass() = default;

UPaintPass::~UPaintPass() = default;

void UPaintPass::begin(UWindow* window, win::WindowHandle handle, URect& out) {
    out = URect();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system || !handle) return;
    pass = std::make_unique<win::PaintStruct>();
    if (!system->beginPaint(handle, *pass)) {
        pass.reset();
        return;
    }
    device = new UScreen(window, &pass->target);
    out.setFromRECT(pass->paint);
}

void UPaintPass::end(win::WindowHandle handle) {
    if (device) device->release();
    device = nullptr;
    if (pass && win::WindowSystem::get()) win::WindowSystem::get()->endPaint(handle, *pass);
    pass.reset();
}
