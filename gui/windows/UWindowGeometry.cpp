#include "gui/windows/UWindow.h"

#include "collect/CmIterator.h"
#include "collect/FStream.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/Commands.h"
#include "platform/win/Mdi.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

// ---- Geometry --------------------------------------------------------------------------

bool UWindow::isZoomedOrIconic() const {
    win::WindowSystem* system = windowSystem();
    return system && nativeHandle && (system->isZoomed(nativeHandle) || system->isIconic(nativeHandle));
}

UPoint UWindow::getNonClientSize() const {
    win::WindowSystem* system = windowSystem();
    if (!system || !nativeHandle) return UPoint();
    win::Rect rect { 100, 100, 200, 200 };
    const auto windowStyle = static_cast<std::uint32_t>(system->getWindowLongPtr(nativeHandle, win::GWL_STYLE));
    const auto exStyle = static_cast<std::uint32_t>(system->getWindowLongPtr(nativeHandle, win::GWL_EXSTYLE));
    system->adjustWindowRectEx(rect, windowStyle, menuBar != nullptr, exStyle);
    return UPoint(rect.width() - 100, rect.height() - 100);
}

UPoint UWindow::limitedSize(const UPoint& size) const {
    UPoint limited = size;
    limited.x = std::max(std::min(limited.x, sizeLimits.right), sizeLimits.left);
    limited.y = std::max(std::min(limited.y, sizeLimits.bottom), sizeLimits.top);
    return limited;
}

void UWindow::getLocation(UPoint& out) const {
    win::WindowPlacement placement;
    if (isZoomedOrIconic() && windowSystem()->getWindowPlacement(nativeHandle, placement)) {
        out = UPoint(placement.normalPosition.left, placement.normalPosition.top);
        return;
    }
    out = getFrame().getTopLeft();
}

void UWindow::getSize(UPoint& out) const {
    win::WindowPlacement placement;
    if (isZoomedOrIconic() && windowSystem()->getWindowPlacement(nativeHandle, placement)) {
        const UPoint border = getNonClientSize();
        out = UPoint(placement.normalPosition.width() - border.x, placement.normalPosition.height() - border.y);
        return;
    }
    out = UPoint(getWidth(), getHeight());
}

bool UWindow::setSize(const UPoint& size) {
    win::WindowSystem* system = windowSystem();
    if (!nativeHandle || !system) return false;
    const UPoint limited = limitedSize(size);
    UPoint current;
    getSize(current);
    if (limited.equals(current)) return true;
    if (isZoomedOrIconic()) {
        win::WindowPlacement placement;
        system->getWindowPlacement(nativeHandle, placement);
        const UPoint border = getNonClientSize();
        placement.normalPosition.right = placement.normalPosition.left + limited.x + border.x;
        placement.normalPosition.bottom = placement.normalPosition.top + limited.y + border.y;
        placement.flags = 0;
        placement.showCommand = win::SW_SHOWNA;
        system->setWindowPlacement(nativeHandle, placement);
        const URect old = getClientRect();
        syncFrameFromWindow();
        updateClientRect();
        layoutSubviews(old);
        return true;
    }
    win::Rect windowRect;
    win::Rect clientArea;
    system->getWindowRect(nativeHandle, windowRect);
    system->getClientRect(nativeHandle, clientArea);
    system->setWindowPos(nativeHandle, {}, 0, 0, limited.x + windowRect.width() - clientArea.width(),
                         limited.y + windowRect.height() - clientArea.height(),
                         win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER);
    return true;
}

void UWindow::setSizeLimits(const URect& limits) {
    sizeLimits = limits;
    UPoint current;
    getSize(current);
    const UPoint limited = limitedSize(current);
    if (!limited.equals(current)) setSize(limited);
}

void UWindow::setLocation(const UPoint& point) {
    win::WindowSystem* system = windowSystem();
    if (!nativeHandle || !system) {
        URect moved = getFrame();
        moved.moveTo(point);
        setFrameField(moved);
        return;
    }
    const URect screen = UDesktop::getScreenRect();
    URect placed = getFrame();
    placed.moveTo(point);
    // A window kept off the screen could never be reached with the mouse:
    // it has to meet the screen less a margin.
    URect reach = screen;
    bool outside = false;
    if (!isMinimized()) {
        reach.inset(screenMargin);
        outside = !placed.intersects(reach);
    } else {
        outside = !screen.contains(point);
    }
    if (outside) {
        reach.insetXY(-placed.getWidth(), -placed.getHeight());
        placed.moveInside(reach);
    }
    UPoint target = placed.getTopLeft();
    target.x = std::max(target.x, screen.left);
    target.y = std::max(target.y, screen.top);
    if (isZoomedOrIconic()) {
        win::WindowPlacement placement;
        system->getWindowPlacement(nativeHandle, placement);
        placement.flags = 0;
        if (isVisible()) {
            placement.showCommand = win::SW_SHOWNA;
        } else if (isMinimized()) {
            placement.showCommand = win::SW_SHOWMINNOACTIVE;
        }
        const int width = placement.normalPosition.width();
        const int height = placement.normalPosition.height();
        placement.normalPosition = win::Rect::ofSize(target.x, target.y, width, height);
        system->setWindowPlacement(nativeHandle, placement);
    } else {
        system->setWindowPos(nativeHandle, {}, target.x, target.y, 0, 0,
                             win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER);
    }
    syncFrameFromWindow();
    frameMoved();
}

bool UWindow::setFrame(const URect& rect, bool) {
    const URect& frame = getFrame();
    if (rect.equals(frame)) return true;
    const UPoint size(rect.getWidth() - (frame.getWidth() - getWidth()),
                      rect.getHeight() - (frame.getHeight() - getHeight()));
    if (rect.left != frame.left || rect.top != frame.top) setLocation(rect.getTopLeft());
    if (size.x != getWidth() || size.y != getHeight()) setSize(size);
    return true;
}

void UWindow::center() {
    URect placed = getFrame();
    if (UDesktop* desktop = UDesktop::get()) desktop->fitRectToScreen(placed);
    setLocation(placed.getTopLeft());
}

void UWindow::syncFrameFromWindow() {
    win::WindowSystem* system = windowSystem();
    if (!nativeHandle || !system) return;
    win::WindowPlacement placement;
    if (system->isIconic(nativeHandle) && system->getWindowPlacement(nativeHandle, placement)) {
        URect normal;
        normal.setFromRECT(placement.normalPosition);
        setFrameField(normal);
        return;
    }
    win::Rect rect;
    if (!system->getWindowRect(nativeHandle, rect)) return;
    const UController* controller = UController::get();
    if (controller && !controller->isNoMdi() && controller->getMdiClientWindow() && isMdiChild()) {
        win::Point corners[2] { rect.topLeft(), { rect.right, rect.bottom } };
        system->mapWindowPoints({}, controller->getMdiClientWindow(), corners, 2);
        rect = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    }
    URect frame;
    frame.setFromRECT(rect);
    setFrameField(frame);
}

void UWindow::updateClientRect() {
    const URect& frame = getFrame();
    setClientRectField(URect(frame.getWidth(), frame.getHeight()));
    win::WindowSystem* system = windowSystem();
    if (!nativeHandle || !system) return;
    win::WindowPlacement placement;
    if (system->isIconic(nativeHandle) && system->getWindowPlacement(nativeHandle, placement)) {
        const UPoint border = getNonClientSize();
        setClientRectField(
            URect(placement.normalPosition.width() - border.x, placement.normalPosition.height() - border.y));
        return;
    }
    win::Rect windowRect;
    win::Rect clientArea;
    if (!system->getWindowRect(nativeHandle, windowRect) || !system->getClientRect(nativeHandle, clientArea)) return;
    win::Point corner = windowRect.topLeft();
    system->screenToClient(nativeHandle, corner);
    setClientRectField(URect(-corner.x, -corner.y, -corner.x + clientArea.width(), -corner.y + clientArea.height()));
}

void UWindow::frameMoved() {
    syncFrameFromWindow();
    UWindowManager::noteArrangementChanged();
}

bool UWindow::layoutSubviews(const URect& oldClientRect) {
    UWindowManager::noteArrangementChanged();
    if (UController* controller = UController::get()) controller->releaseEditView(nullptr);
    syncFrameFromWindow();
    updateClientRect();
    const bool deferred = isUpdateDeferred();
    setDrawingDeferred(true);
    UView::layoutSubviews(oldClientRect);
    setDrawingDeferred(deferred);
    if (!deferred) {
        const std::uint32_t savedStyle = style;
        style &= ~WindowNoErase;
        paint(true);
        style = savedStyle;
    }
    return true;
}

std::vector<win::WindowHandle> UWindow::arrangedHandles(const CmContainer* windows, const CmContainer* excluded,
                                                        int& count) const {
    const CmContainer* list = windows ? windows : &ownedWindows;
    count = list->getCount();
    std::vector<win::WindowHandle> handles;
    if (count == 0 || count > maxArrangedWindows) return handles;
    auto iterator = list->createIterator();
    while (!iterator->isDone()) {
        auto* window = static_cast<UWindow*>(iterator->next());
        if (window && window->getHandle() && !(excluded && excluded->includes(window)))
            handles.push_back(window->getHandle());
    }
    return handles;
}

std::uint32_t UWindow::nativeFrameStyleOf(std::uint32_t style) {
    std::uint32_t native = 0;
    if (style & WindowCaption) native |= win::WS_CAPTION;
    if (style & WindowResizable) native |= win::WS_THICKFRAME;
    if (style & WindowMaximizable) native |= win::WS_MAXIMIZEBOX;
    if (style & WindowMinimizable) native |= win::WS_MINIMIZEBOX;
    if (style & WindowSystemMenu) native |= win::WS_CAPTION | win::WS_SYSMENU;
    return native;
}

int UWindow::tileOwnedWindows(bool horizontal, const CmContainer* windows, const CmContainer* excluded) {
    int count = 0;
    const std::vector<win::WindowHandle> handles = arrangedHandles(windows, excluded, count);
    win::WindowSystem* system = windowSystem();
    if (count == 0 || count > maxArrangedWindows || !system) return count;
    const UController* controller = UController::get();
    const win::WindowHandle mdiClient =
        controller && !controller->isNoMdi() ? controller->getMdiClientWindow() : win::WindowHandle {};
    win::Rect area;
    const win::Rect* bounds = nullptr;
    if (nativeHandle) {
        // The client area, in the parent's coordinates.
        win::Point origin;
        system->clientToScreen(nativeHandle, origin);
        system->getClientRect(nativeHandle, area);
        area = area.offsetBy(origin.x, origin.y);
        if (mdiClient) {
            win::Rect clientWindow;
            system->getWindowRect(mdiClient, clientWindow);
            area = area.offsetBy(-clientWindow.left, -clientWindow.top);
        }
        bounds = &area;
    } else if (mdiClient) {
        system->getClientRect(mdiClient, area);
        bounds = &area;
    } else {
        area = getFrame().toRECT();
        bounds = &area;
    }
    return win::Mdi::tileWindows(*system, mdiClient, horizontal ? win::MDITILE_HORIZONTAL : win::MDITILE_VERTICAL,
                                 bounds, handles);
}

int UWindow::cascadeOwnedWindows(const CmContainer* windows, const CmContainer* excluded) {
    int count = 0;
    std::vector<win::WindowHandle> handles = arrangedHandles(windows, excluded, count);
    win::WindowSystem* system = windowSystem();
    if (count == 0 || count > maxArrangedWindows || !system) return count;
    const UController* controller = UController::get();
    const win::WindowHandle mdiClient =
        controller && !controller->isNoMdi() ? controller->getMdiClientWindow() : win::WindowHandle {};
    win::Rect area;
    const win::Rect* bounds = nullptr;
    if (nativeHandle && mdiClient) {
        system->getClientRect(mdiClient, area);
        win::Point clientOrigin;
        win::Point ownOrigin;
        system->clientToScreen(mdiClient, clientOrigin);
        system->clientToScreen(nativeHandle, ownOrigin);
        area.left += ownOrigin.x - clientOrigin.x;
        area.top += ownOrigin.y - clientOrigin.y;
        bounds = &area;
    }
    // The list runs from the front window back; the front one ends in front.
    std::reverse(handles.begin(), handles.end());
    return win::Mdi::cascadeWindows(*system, mdiClient, win::MDITILE_SKIPDISABLED, bounds, handles);
}

// ---- Stored geometry -------------------------------------------------------------------

bool UWindow::storeGeometry(FStream* stream) {
    UPoint location;
    UPoint size;
    getLocation(location);
    getSize(size);
    stream->writeInt32(location.x);
    stream->writeInt32(location.y);
    stream->writeInt32(size.x);
    stream->writeInt32(size.y);
    stream->writeInt16(isMinimized() ? 1 : 0);
    stream->writeInt16(isMaximized() ? 1 : 0);
    return true;
}

bool UWindow::restoreGeometry(FStream* stream) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t minimized = 0;
    std::int16_t maximized = 0;
    if (!stream->readInt32(x) || !stream->readInt32(y) || !stream->readInt32(width) || !stream->readInt32(height) ||
        !stream->readInt16(minimized) || !stream->readInt16(maximized)) {
        return false;
    }
    if (style & WindowMaximizable) maximize(maximized != 0);
    if (style & WindowMinimizable) minimize(minimized != 0);
    if (!isVisible() && (isMinimized() || isMaximized())) return true;
    setLocation(UPoint(x, y));
    if (style & WindowResizable) setSize(UPoint(width, height));
    return true;
}
