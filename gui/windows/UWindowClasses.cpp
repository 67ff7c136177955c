#include "gui/windows/UWindowClasses.h"

#include "gui/resources/UResLoader.h"
#include "gui/windows/UCustomWindow.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UPanel.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawImageDecoder.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/IconImage.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace {

struct ClassEntry {
    const char* name;
    win::WindowProc procedure;
    std::uint32_t style;
    int icon;
};

// Cairo's pixels carry their colour multiplied by alpha; the host takes it plain.
std::uint32_t unpremultiplied(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 0 || alpha == 0xFF) return alpha == 0 ? 0 : argb;
    const auto channel = [&](int shift) {
        return std::min<std::uint32_t>(255, ((argb >> shift) & 0xFF) * 255 / alpha);
    };
    return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

std::shared_ptr<const win::IconImage> UWindowClasses::loadIcon(int id) {
    const UResModule::Entry* entry = UResLoader::getDefault()->load(UResLoader::kindIcon, id);
    if (!entry) return nullptr;
    const std::unique_ptr<DrawSurface> picture = DrawImageDecoder::decode(entry->data, entry->size);
    if (!picture) return nullptr;
    auto icon = std::make_shared<win::IconImage>();
    icon->width = picture->getWidth();
    icon->height = picture->getHeight();
    icon->pixels.reserve(static_cast<std::size_t>(icon->width) * icon->height);
    for (int y = 0; y < icon->height; ++y) {
        for (int x = 0; x < icon->width; ++x) icon->pixels.push_back(unpremultiplied(picture->getPixel(x, y)));
    }
    return icon;
}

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
        { customWindowClass, &UCustomWindow::customWindowProc, win::CS_DBLCLKS, programIcon },
    };
    const std::shared_ptr<const win::IconImage> icon = loadIcon(programIcon);
    for (const ClassEntry& entry : entries) {
        win::WindowClass windowClass;
        windowClass.name = entry.name;
        windowClass.procedure = entry.procedure;
        windowClass.style = entry.style;
        if (entry.icon == programIcon) windowClass.icon = icon;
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
