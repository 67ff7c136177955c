#include "gui/windows/UWindow.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "gui/application/UController.h"
#include "gui/windows/UDesktop.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/application/UKeyCode.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/drawing/UScheme.h"
#include "gui/controls/UScrollBar.h"
#include "gui/drawing/UScreen.h"
#include "gui/windows/UWindowOwner.h"
#include "gui/windows/UWindowPlane.h"
#include "gui/windows/UWindowShape.h"
#include "platform/draw/DrawRegion.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Message.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(UWindow, UView, 0)

namespace {

bool ownedWindowsFollowMinimize { false };

win::WindowSystem* windowSystem() { return win::WindowSystem::get(); }

// Points in lParam: the low and high 16 bits as unsigned values.
UPoint pointOf(win::LParam lParam) {
    return UPoint(static_cast<int>(win::loWord(static_cast<std::uintptr_t>(lParam))),
                  static_cast<int>(win::hiWord(static_cast<std::uintptr_t>(lParam))));
}

// The message as the loop took it, for the tooltip control.
void relayToTooltip(UWindow* window, win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                    win::LParam lParam) {
    win::Message record;
    record.window = handle;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    window->relayMouseToTooltip(&record);
}

UPoint clientToScreen(win::WindowHandle handle, const UPoint& point) {
    win::Point native { point.x, point.y };
    if (windowSystem()) windowSystem()->clientToScreen(handle, native);
    return UPoint(native.x, native.y);
}

bool isKeyDown(int virtualKey) { return windowSystem() && (windowSystem()->getAsyncKeyState(virtualKey) & 0x8000); }

}  // namespace

UWindow::UWindow() = default;

UWindow::UWindow(const URect& frame, std::uint32_t style, const char* title)
    : UView(frame, title), sizeLimits(defaultMinWidth, defaultMinHeight, defaultMaxSize, defaultMaxSize),
      style(style), state(DrawingDeferred) {
    if (const UScheme* scheme = getScheme()) backgroundBrush.assign(scheme->getBrush(backgroundBrushIndex));
    setFlag(Visible, false);
}

UWindow::~UWindow() {
    ownedWindows.setOwnership(CmContainer::Ownership::owns);
    if (owner) {
        FMessage* told = new FMessage(ownerToldDestroyed);
        told->addObjectAttribute(UWindowOwner::windowAttribute, this, false);
        owner->windowMessage(told);
        told->release();
    }
    UController* controller = UController::get();
    if (controller && controller->getActiveDocumentWindow() == this) controller->setActiveDocumentWindow(this, false);
    // A window released without destroy must not stay in its plane.
    if (controller) controller->forgetWindow(this);
    UMenuBar::exchange(menuBar, nullptr, nullptr);
    win::WindowSystem* system = windowSystem();
    if (system && nativeHandle && system->isWindow(nativeHandle)) {
        system->setWindowLongPtr(nativeHandle, win::GWL_USERDATA, 0);
        system->destroyWindow(nativeHandle);
    }
}

void UWindow::attachNativeWindow(win::WindowHandle handle) {
    nativeHandle = handle;
    if (windowSystem() && handle) {
        windowSystem()->setWindowLongPtr(handle, win::GWL_USERDATA,
                                         reinterpret_cast<std::intptr_t>(static_cast<CmObject*>(this)));
    }
    syncFrameFromWindow();
    updateClientRect();
}

CmObject* UWindow::objectOfHandle(win::WindowHandle handle) {
    if (!handle || !windowSystem()) return nullptr;
    return reinterpret_cast<CmObject*>(windowSystem()->getWindowLongPtr(handle, win::GWL_USERDATA));
}

UWindow* UWindow::fromHandle(win::WindowHandle handle) {
    CmObject* object = objectOfHandle(handle);
    return object && object->isKindOf("UWindow") ? static_cast<UWindow*>(object) : nullptr;
}

bool UWindow::getOwnedWindowsFollowMinimize() { return ownedWindowsFollowMinimize; }

void UWindow::setOwnedWindowsFollowMinimize(bool on) { ownedWindowsFollowMinimize = on; }

bool UWindow::isMdiChild() const { return isKindOf("UDocWindow") || isKindOf("UDialog"); }

// ---- Showing ---------------------------------------------------------------------------

void UWindow::applyRememberedGeometry() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (style & WindowRememberSize) {
        if (CmObject* size = defaults->getObject(getClassName(), sizeKey, "UPoint")) setSize(*static_cast<UPoint*>(size));
    }
    if (style & WindowRememberLocation) {
        if (CmObject* location = defaults->getObject(getClassName(), locationKey, "UPoint")) {
            setLocation(*static_cast<UPoint*>(location));
        }
    }
}

void UWindow::rememberGeometry() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (style & WindowRememberSize) {
        UPoint* size = new UPoint;
        getSize(*size);
        defaults->setObject(getClassName(), sizeKey, size);
    }
    if (style & WindowRememberLocation) {
        UPoint* location = new UPoint;
        getLocation(*location);
        defaults->setObject(getClassName(), locationKey, location);
    }
}

// While a layout is being applied, windows appear without activating.
void UWindow::showNative() {
    win::WindowSystem* system = windowSystem();
    if (UWindowManager::isApplyingLayout()) {
        system->showWindow(nativeHandle, (state & Minimized) ? win::SW_SHOWMINNOACTIVE : win::SW_SHOWNOACTIVATE);
        return;
    }
    if (!(state & (Minimized | Maximized))) {
        system->bringWindowToTop(nativeHandle);
        system->sendMessage(nativeHandle, win::WM_NCACTIVATE, 1, 0);
    }
    int command = (state & Minimized) ? win::SW_SHOWMINIMIZED : win::SW_SHOW;
    if ((state & Maximized) && !(state & Minimized)) command = win::SW_SHOWMAXIMIZED;
    system->showWindow(nativeHandle, command);
}

bool UWindow::show() {
    if (!nativeHandle || !windowSystem()) return false;
    if (isVisible()) return true;
    UWindowManager::noteArrangementChanged();
    const bool applyingLayout = UWindowManager::isApplyingLayout();
    if (!(state & ShownOnce)) applyRememberedGeometry();
    state |= ShownOnce;
    UView::show();
    if (!(style & WindowMinimizable)) state &= ~(Minimized | Maximized);
    showNative();
    updateClientRect();
    syncFrameFromWindow();
    UController* controller = UController::get();
    if (controller && !applyingLayout && controller->getActiveDocumentWindow() != this) activate();
    if (controller && !controller->isNoMdi() && menuBar) controller->scheduleMenuUpdate(menuBar);
    return true;
}

bool UWindow::hide() {
    if (!nativeHandle || !windowSystem()) return false;
    if (!isVisible()) return true;
    state &= ~Drawn;
    state |= DrawingDeferred;
    windowSystem()->showWindow(nativeHandle, win::SW_HIDE);
    updateClientRect();
    syncFrameFromWindow();
    UView::hide();
    return true;
}

// ---- Activation ------------------------------------------------------------------------

void UWindow::activate() {
    if (UController* controller = UController::get()) controller->setActiveDocumentWindow(this, true);
    setWindowActive(true);
}

void UWindow::deactivate() {
    if (UController* controller = UController::get()) controller->setActiveDocumentWindow(this, false);
    setWindowActive(false);
}

void UWindow::select() {
    if (!(style & WindowMinimizable) && isMinimized()) minimize(false);
    if (UController* controller = UController::get()) controller->bringWindowToFront(this);
}

bool UWindow::setHilited(bool on) {
    if (nativeHandle && windowSystem() && !UWindowManager::isApplyingLayout()) {
        windowSystem()->postMessage(nativeHandle, win::WM_NCACTIVATE, on ? 1 : 0, 0);
    }
    return true;
}

bool UWindow::isActive() const {
    const UController* controller = UController::get();
    return controller && controller->isFrontWindow(this);
}

// ---- Minimising and maximising ---------------------------------------------------------

void UWindow::minimize(bool minimize) {
    if (!nativeHandle || minimize == isMinimized()) return;
    if (style & WindowMinimizable) {
        if (!isVisible()) {
            minimizedChanged(minimize);
        } else if (minimize || !isMaximized()) {
            windowSystem()->showWindow(nativeHandle, minimize ? win::SW_SHOWMINIMIZED : win::SW_RESTORE);
        }
        return;
    }
    if (minimize) {
        hide();
    } else {
        state &= ~Minimized;
        show();
    }
    minimizedChanged(minimize);
}

void UWindow::maximize(bool maximize) {
    if (!nativeHandle || maximize == isMaximized()) return;
    if (!isVisible()) {
        state = maximize ? (state | Maximized) : (state & ~Maximized);
        return;
    }
    if (!maximize && isMinimized()) return;
    windowSystem()->showWindow(nativeHandle, maximize ? win::SW_SHOWMAXIMIZED : win::SW_RESTORE);
}

void UWindow::minimizedChanged(bool minimized) {
    if (minimized) {
        state |= Minimized;
        UDesktop* desktop = UDesktop::get();
        if (desktop && desktop->getFrontDocumentWindow() == this) desktop->getDocumentPlane()->sendToBack(this);
        state &= ~Maximized;
    } else {
        state &= ~Minimized;
        syncFrameFromWindow();
        updateClientRect();
    }
    if (!isVisible()) return;
    std::vector<UWindow*> owned;
    auto iterator = ownedWindows.createIterator();
    while (!iterator->isDone()) owned.push_back(static_cast<UWindow*>(iterator->next()));
    for (UWindow* window : owned) {
        if (ownedWindowsFollowMinimize) {
            window->minimize(minimized);
        } else if (!minimized && !(window->style & WindowMinimizable)) {
            window->minimize(false);
        }
    }
}

void UWindow::maximizedChanged(bool maximized) {
    if (maximized) {
        state |= Maximized;
        state &= ~Minimized;
    } else {
        state &= ~Maximized;
    }
}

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
        setClientRectField(URect(placement.normalPosition.width() - border.x,
                                 placement.normalPosition.height() - border.y));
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
        if (window && window->getHandle() && !(excluded && excluded->includes(window))) handles.push_back(window->getHandle());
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
    return win::Mdi::tileWindows(*system, mdiClient,
                                 horizontal ? win::MDITILE_HORIZONTAL : win::MDITILE_VERTICAL, bounds, handles);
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
        system->sendMessage(tooltipControl, win::TTM_SETTIPBKCOLOR, scheme->getColor(tipBackgroundColor).toColorRef(), 0);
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

// ---- Painting --------------------------------------------------------------------------

bool UWindow::invalidateRect(const URect& rect) {
    if (!nativeHandle || !windowSystem()) return false;
    const win::Rect area = rect.toRECT();
    return windowSystem()->invalidateRect(nativeHandle, &area, true);
}

bool UWindow::validateRect(const URect& rect) {
    if (!nativeHandle || !windowSystem()) return false;
    const win::Rect area = rect.toRECT();
    return windowSystem()->validateRect(nativeHandle, &area);
}

bool UWindow::drawContent(const URect&) { return static_cast<bool>(nativeHandle); }

UDrawDevice* UWindow::getDrawDevice() {
    if (UDrawDevice* cached = getCachedDrawDevice()) {
        cached->retain();
        return cached;
    }
    if (!nativeHandle) return nullptr;
    return new UScreen(this, nullptr);
}

void UWindow::beginPaint(URect& out) {
    out = URect();
    win::WindowSystem* system = windowSystem();
    if (!system || !nativeHandle) return;
    paintPass = std::make_unique<win::PaintStruct>();
    if (!system->beginPaint(nativeHandle, *paintPass)) {
        paintPass.reset();
        return;
    }
    paintDevice = new UScreen(this, &paintPass->target);
    out.setFromRECT(paintPass->paint);
}

void UWindow::endPaint() {
    if (paintDevice) paintDevice->release();
    paintDevice = nullptr;
    if (paintPass && windowSystem()) windowSystem()->endPaint(nativeHandle, *paintPass);
    paintPass.reset();
}

void UWindow::drawWindow(const URect& rect) {
    state |= Drawn;
    drawContent(rect);
    drawSubviews(rect);
}

// The device drawing at other times is set aside for the pass; what it had
// drawn is covered by the pass.
void UWindow::paint(bool) {
    if (!isVisible()) return;
    UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    if (!(state & Drawn) && !(style & WindowNoAutoActivate) && desktop && desktop->getFrontDocumentWindow() == this) {
        if (!focusView) focusView = findFirstFocusable();
        if (controller) controller->activateWindow(this);
    }
    if (state & DrawingDeferred) return;
    UDrawDevice* setAside = getCachedDrawDevice();
    setCachedDrawDevice(nullptr);
    URect area;
    beginPaint(area);
    if (!area.isEmpty() && paintDevice) {
        paintDevice->setClipRect(area);
        if (!(style & WindowNoErase)) {
            UDrawPort port(this);
            port.eraseRect(area);
        }
        drawWindow(area);
    }
    endPaint();
    setCachedDrawDevice(setAside);
    if (setAside && setAside->isKindOf("UScreen")) static_cast<UScreen*>(setAside)->resetDrawnArea();
}

// ---- Closing ---------------------------------------------------------------------------

bool UWindow::canClose() {
    const UController* controller = UController::get();
    if (!controller) return true;
    if (controller->isInModalLoop() && !controller->isCloseDuringModalAllowed()) return false;
    return controller->getModalCaptureWindow() == nullptr;
}

bool UWindow::canCloseAll() {
    if (!canClose()) return false;
    auto iterator = ownedWindows.createIterator();
    while (!iterator->isDone()) {
        if (!static_cast<UWindow*>(iterator->next())->canCloseAll()) return false;
    }
    return true;
}

bool UWindow::close() {
    if (!canClose()) return false;
    const UWindow* previous = nullptr;
    while (!ownedWindows.isEmpty()) {
        UWindow* first = static_cast<UWindow*>(ownedWindows.at(0));
        if (first == previous || !first->close()) return false;
        previous = first;
    }
    if (owner) {
        FMessage* asked = new FMessage(ownerAsksClose);
        asked->addObjectAttribute(UWindowOwner::windowAttribute, this, false);
        const int answer = owner->windowMessage(asked);
        asked->release();
        if (answer != 1) return false;
    }
    UWindowManager::noteArrangementChanged();
    destroy();
    return true;
}

void UWindow::destroy() {
    rememberGeometry();
    if (ownerWindow) ownerWindow->removeOwnedWindow(this);
    while (!ownedWindows.isEmpty()) {
        UWindow* first = static_cast<UWindow*>(ownedWindows.at(0));
        first->destroy();
        // A window that stays (the desktop) must not hold up the others.
        if (!ownedWindows.isEmpty() && ownedWindows.at(0) == first) removeOwnedWindow(first);
    }
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
    focusLost();
    if (UController* controller = UController::get()) controller->windowClosed(this);
    if (nativeHandle && windowSystem()) windowSystem()->setWindowLongPtr(nativeHandle, win::GWL_USERDATA, 0);
    release();
}

// ---- Focus, owned windows, menus -------------------------------------------------------

UView* UWindow::getFocusView() {
    if (!focusView) return nullptr;
    if (focusView == this) return this;
    if (findInSubtree(&isSameView, focusView)) return focusView;
    focusView = nullptr;
    return nullptr;
}

void UWindow::notifyWindowListChanged() {
    if (UDesktop* desktop = UDesktop::get()) desktop->changed(windowListChanged);
}

void UWindow::updateWindowMenus(UWindow* owned, bool add) {
    auto apply = [owned, add](UMenuBar* bar) {
        if (!bar) return;
        if (add) {
            bar->addWindowEntry(owned);
        } else {
            bar->removeWindowEntry(owned);
        }
    };
    const UController* controller = UController::get();
    if (controller && controller->isNoMdi()) {
        apply(menuBar);
        for (UWindow* above = ownerWindow; above; above = above->ownerWindow) {
            if ((above->state & HasWindowMenu) && above->menuBar) apply(above->menuBar);
        }
    } else if (controller) {
        apply(controller->getMenuBar());
    }
}

void UWindow::addOwnedWindow(UWindow* window) {
    if (!window || window->ownerWindow == this) return;
    if (window->ownerWindow) window->ownerWindow->removeOwnedWindow(window);
    if (ownedWindows.includes(window)) return;
    ownedWindows.append(window);
    window->ownerWindow = this;
    updateWindowMenus(window, true);
    notifyWindowListChanged();
}

bool UWindow::removeOwnedWindow(UWindow* window) {
    if (!ownedWindows.includes(window)) return false;
    ownedWindows.removeObject(window);
    window->ownerWindow = nullptr;
    updateWindowMenus(window, false);
    notifyWindowListChanged();
    return true;
}

bool UWindow::setTitle(const char* text) {
    UView::setTitle(text);
    if (nativeHandle && windowSystem()) windowSystem()->setWindowText(nativeHandle, getTitle().getChars());
    const UController* controller = UController::get();
    if (controller && controller->isNoMdi()) {
        if (ownerWindow && ownerWindow->menuBar) ownerWindow->menuBar->updateWindowEntry(this);
    } else if (controller && controller->getMenuBar()) {
        controller->getMenuBar()->updateWindowEntry(this);
    }
    notifyWindowListChanged();
    return true;
}

bool UWindow::setMenuBar(UMenuBar* bar) {
    UMenuBar::exchange(menuBar, bar, this);
    return true;
}

// ---- Mouse and keys --------------------------------------------------------------------

bool UWindow::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller) return UView::mouseDown(point);
    const bool wasTracking = controller->setMouseTracking(true);
    bool handled = false;
    if (!wasTracking) {
        UView* edit = controller->getEditView();
        if (edit && edit->getWindow() == this && findSubviewAt(point, true) != edit) controller->suspendFocus();
        handled = UView::mouseDown(point);
    }
    controller->setMouseTracking(wasTracking);
    if (controller->getClickButton() == UController::leftButton && !handled && (style & WindowDragByBackground)) {
        dragging = true;
        UPoint origin = point;
        localToScreen(origin);
        screenToFrameLocal(origin);
        dragOrigin = origin;
        if (windowSystem()) windowSystem()->setCapture(nativeHandle);
    }
    return handled;
}

bool UWindow::mouseUp(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller) return UView::mouseUp(point);
    const bool wasTracking = controller->setMouseTracking(true);
    bool handled = false;
    if (!wasTracking) handled = UView::mouseUp(point);
    controller->setMouseTracking(wasTracking);
    return handled;
}

bool UWindow::mouseMoved(const UPoint&) {
    if (!(style & WindowDragByBackground) || !dragging) return false;
    UController* controller = UController::get();
    if (!controller || controller->getMouseButtons() == 0) {
        dragging = false;
        if (windowSystem()) windowSystem()->releaseCapture();
        return false;
    }
    setLocation(controller->getMousePosition().minus(dragOrigin));
    return true;
}

// The help key is the window's: there is no online help to show a topic
// yet, so it is consumed without effect.
bool UWindow::keyDown(const UKeyCode& key) {
    if (key.getCode() == helpKeyCode && key.getModifiers() == 0) return true;
    return UView::keyDown(key);
}

int UWindow::handleMessage(FMessage* message) {
    if (message->isId(UController::menuChosenMessage)) {
        // A Window-menu entry names this window.
        auto* item = static_cast<UMenuItem*>(message->getObjectAttribute(UController::menuItemAttribute));
        if (item && item->isKindOf("UMenuItem") && item->getTag() < 0 && item->getTarget() == this) {
            select();
            return 1;
        }
        return -1;
    }
    if (message->isNamed("Activate")) {
        select();
        return 1;
    }
    if (message->isNamed("closeWindow")) {
        destroy();
        return 1;
    }
    return CmObject::handleMessage(message);
}

// ---- The common message handler --------------------------------------------------------

win::LResult UWindow::commonWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                       win::LParam lParam) {
    const win::LResult result = handleWindowMessage(handle, message, wParam, lParam);
    if (result != notHandled) return result;
    return windowSystem() ? windowSystem()->defWindowProc(handle, message, wParam, lParam) : 0;
}

win::LResult UWindow::onSize(win::WParam wParam, win::LParam lParam) {
    UController* controller = UController::get();
    const bool savedFollow = ownedWindowsFollowMinimize;
    if (!savedFollow && controller && (controller->pollModifiers() & UController::shiftBit)) {
        ownedWindowsFollowMinimize = true;
    }
    if (wParam == win::SIZE_MINIMIZED) {
        if (!isMinimized()) minimizedChanged(true);
    } else {
        if (wParam == win::SIZE_RESTORED) {
            if (isMinimized()) minimizedChanged(false);
            if (isMaximized()) maximizedChanged(false);
        } else if (wParam == win::SIZE_MAXIMIZED && !isMaximized()) {
            maximizedChanged(true);
        }
        const UPoint size = pointOf(lParam);
        if (size.x != getWidth() || size.y != getHeight()) {
            const URect old = getClientRect();
            layoutSubviews(old);
        }
    }
    if (sizeGrip) placeSizeGrip(wParam, lParam);
    ownedWindowsFollowMinimize = savedFollow;
    return notHandled;
}

// The grip stays in the bottom-right corner; a maximised window has none.
void UWindow::placeSizeGrip(win::WParam type, win::LParam size) {
    win::WindowSystem* system = windowSystem();
    if (!system || !system->isWindow(sizeGrip)) return;
    if (type == win::SIZE_MAXIMIZED) {
        system->showWindow(sizeGrip, win::SW_HIDE);
        return;
    }
    const int c = system->getSystemMetrics(win::SM_CXHSCROLL);
    const UPoint client = pointOf(size);
    system->setWindowPos(sizeGrip, {}, client.x - c, client.y - c, c, c, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    if (!system->isWindowVisible(sizeGrip)) system->showWindow(sizeGrip, win::SW_SHOWNA);
    system->invalidateRect(sizeGrip, nullptr, true);
}

win::LResult UWindow::onMenuSelect(win::WParam wParam, win::LParam lParam) {
    win::WindowSystem* system = windowSystem();
    const win::MenuHandle menu { static_cast<std::uint32_t>(lParam) };
    if (!menuBar || !system || menu != menuBar->getHandle()) return notHandled;
    const win::MenuHandle opened = system->getMenus().getSubMenu(menu, static_cast<int>(win::loWord(wParam)));
    if (UMenu* shown = menuBar->findMenuByHandle(opened)) shown->update();
    return notHandled;
}

win::LResult UWindow::onActivate(win::WParam wParam) {
    UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    switch (win::loWord(wParam)) {
    case win::WA_ACTIVE: {
        UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
        if (controller && controller->isNoMdi() && modal && modal != this) {
            for (UWindow* document : desktop->getDocumentPlane()->getWindows()) {
                if (document->getHandle()) windowSystem()->postMessage(document->getHandle(), win::WM_NCACTIVATE, 0, 0);
            }
            windowSystem()->setActiveWindow(modal->getHandle());
            return 0;
        }
        activate();
        return 0;
    }
    case win::WA_CLICKACTIVE:
        setWindowActive(true);
        return notHandled;
    default:
        deactivate();
        return 0;
    }
}

win::LResult UWindow::onMouseActivate() {
    const UController* controller = UController::get();
    const UDesktop* desktop = UDesktop::get();
    UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (!modal || modal == this || (controller && controller->getModalCaptureWindow() == this)) return notHandled;
    if (controller && controller->isNoMdi() && !controller->isApplicationActive()) {
        windowSystem()->setActiveWindow(controller->getFrameWindow());
    }
    return win::MA_NOACTIVATEANDEAT;
}

win::LResult UWindow::onGetMinMaxInfo(win::LParam lParam) {
    if (isMinimized()) return notHandled;
    auto* info = reinterpret_cast<win::MinMaxInfo*>(lParam);
    win::WindowSystem* system = windowSystem();
    win::Rect windowRect;
    win::Rect clientArea;
    system->getWindowRect(nativeHandle, windowRect);
    system->getClientRect(nativeHandle, clientArea);
    const int nx = windowRect.width() - clientArea.width();
    const int ny = windowRect.height() - clientArea.height();
    const UController* controller = UController::get();
    const win::WindowHandle mdiClient =
        controller && !controller->isNoMdi() ? controller->getMdiClientWindow() : win::WindowHandle {};
    if (zoomRect.isEmpty() && mdiClient) {
        win::Rect area;
        system->getClientRect(mdiClient, area);
        info->maxSize = { nx + area.width(), ny + area.height() };
    } else if (!zoomRect.isEmpty()) {
        info->maxSize = { zoomRect.getWidth() + nx, zoomRect.getHeight() + ny };
    }
    // Maximised, the client area covers the MDI client exactly.
    if (mdiClient) info->maxPosition = { -(nx / 2), nx / 2 - ny };
    URect limits = sizeLimits;
    if (limits.right > 0) {
        const URect screen = UDesktop::getScreenRect();
        limits.right = std::min(limits.right, screen.getWidth());
        limits.bottom = std::min(limits.bottom, screen.getHeight());
        info->minTrackSize = { nx + limits.left, ny + limits.top };
        info->maxTrackSize = { nx + limits.right, ny + limits.bottom };
    }
    return 0;
}

win::LResult UWindow::onCommand(win::WParam wParam, win::LParam lParam) {
    UController* controller = UController::get();
    const win::WindowHandle control = win::WindowHandle::fromParam(lParam);
    CmObject* object = lParam ? objectOfHandle(control) : nullptr;
    const std::uint32_t code = win::hiWord(wParam);
    if (code == 1) {
        if (object) {
            FMessage* changed = new FMessage("Selection Changed");
            object->handleMessage(changed);
            changed->release();
        }
        return 0;
    }
    if (code == 3) {
        if (object && object->isKindOf("UView") && static_cast<UView*>(object)->canFocus() && controller) {
            controller->focusView(static_cast<UView*>(object));
        }
        return 0;
    }
    if (code != 0) return 1;
    if (object && object->isKindOf("UControl")) {
        UView* pressed = static_cast<UView*>(object);
        if (controller) controller->setClickState(UController::clickNew);
        if (pressed->getSuperview() && pressed->getSuperview()->isKindOf("URadioGroup")) pressed = pressed->getSuperview();
        pressed->retain();
        UPoint point;
        pressed->getMousePosition(point);
        UPoint onScreen = point;
        pressed->localToScreen(onScreen);
        if (controller) {
            controller->setLastClickPosition(onScreen);
            if (pressed->canFocus()) controller->focusView(pressed);
        }
        pressed->mouseDown(point);
        pressed->release();
        return 0;
    }
    if (menuBar) {
        activate();
        menuBar->dispatchCommand(static_cast<int>(win::loWord(wParam)));
    }
    return 0;
}

win::LResult UWindow::onButtonDown(win::WParam wParam, win::LParam lParam) {
    if (isKeyDown(win::VK_APPS) || isKeyDown(win::VK_LWIN) || isKeyDown(win::VK_RWIN)) return notHandled;
    UController* controller = UController::get();
    const UPoint point = pointOf(lParam);
    if (controller) {
        int mask = 0;
        if (wParam & win::MK_LBUTTON) mask += UController::leftButton;
        if (wParam & win::MK_RBUTTON) mask += UController::rightButton;
        if (wParam & win::MK_MBUTTON) mask += UController::middleButton;
        controller->setClickButton(mask);
        controller->setClickState(UController::clickNew);
        controller->setLastClickPosition(clientToScreen(nativeHandle, point));
    }
    mouseDown(point);
    return notHandled;
}

win::LResult UWindow::onButtonUp(win::LParam lParam) {
    UController* controller = UController::get();
    const UDesktop* desktop = UDesktop::get();
    const UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    if (modal && modal != this && !(controller && controller->getModalCaptureWindow())) return notHandled;
    const UPoint point = pointOf(lParam);
    if (controller) controller->setLastClickPosition(clientToScreen(nativeHandle, point));
    mouseUp(point);
    return notHandled;
}

win::LResult UWindow::onMouseWheel(win::WParam wParam, win::LParam lParam) {
    const UDesktop* desktop = UDesktop::get();
    const UPoint screenPoint(win::xFromLParam(lParam), win::yFromLParam(lParam));
    UWindow* target = desktop ? desktop->windowFromPoint(screenPoint) : nullptr;
    if (!target) return notHandled;
    UPoint point = screenPoint;
    target->screenToLocal(point);
    UView* view = target->findSubviewAt(point, true);
    FMessage* wheel = new FMessage("Wheel");
    wheel->addIntAttribute("Distance", static_cast<std::int16_t>(win::hiWord(wParam)) / win::WHEEL_DELTA);
    for (; view; view = view->getSuperview()) {
        if (view->handleMessage(wheel) == 1) break;
    }
    wheel->release();
    return notHandled;
}

win::LResult UWindow::handleWindowMessage(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                          win::LParam lParam) {
    UWindow* window = fromHandle(handle);
    switch (message) {
    case win::WM_DESTROY:
        UDropTarget::revokeDragDrop(handle);
        return 0;
    case win::WM_MOVE:
        if (window) {
            window->syncFrameFromWindow();
            window->frameMoved();
        }
        return notHandled;
    case win::WM_SIZE:
        return window ? window->onSize(wParam, lParam) : notHandled;
    case win::WM_ACTIVATE:
        return window ? window->onActivate(wParam) : notHandled;
    case win::WM_PAINT: {
        win::Rect update;
        if (!window || !windowSystem()->getUpdateRect(handle, &update)) return notHandled;
        window->setDrawingDeferred(false);
        window->paint(false);
        return 0;
    }
    case win::WM_CLOSE:
        if (!window) return notHandled;
        window->close();
        return 0;
    case win::WM_ERASEBKGND:
        return 1;
    case win::WM_SYSCOLORCHANGE:
        if (UScheme* scheme = UScheme::getCurrent()) scheme->loadSystemColors();
        return notHandled;
    case win::WM_SETCURSOR:
        if (static_cast<int>(win::loWord(static_cast<std::uintptr_t>(lParam))) != win::HTCLIENT) return notHandled;
        if (UController* controller = UController::get()) controller->reapplyCursor();
        return 1;
    case win::WM_MOUSEACTIVATE:
        return window ? window->onMouseActivate() : notHandled;
    case win::WM_GETMINMAXINFO:
        return window ? window->onGetMinMaxInfo(lParam) : notHandled;
    case win::WM_COMMAND:
        return window ? window->onCommand(wParam, lParam) : notHandled;
    case win::WM_MENUSELECT:
        return window ? window->onMenuSelect(wParam, lParam) : notHandled;
    case win::WM_MOUSEMOVE:
        if (window) {
            window->mouseMoved(pointOf(lParam));
            relayToTooltip(window, handle, message, wParam, lParam);
        }
        return notHandled;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
        if (window) relayToTooltip(window, handle, message, wParam, lParam);
        return window ? window->onButtonDown(wParam, lParam) : notHandled;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
        if (window) relayToTooltip(window, handle, message, wParam, lParam);
        return window ? window->onButtonUp(lParam) : notHandled;
    case win::WM_MOUSEWHEEL:
        return window ? window->onMouseWheel(wParam, lParam) : notHandled;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL: {
        if (!window) return notHandled;
        CmObject* bar = lParam ? objectOfHandle(win::WindowHandle::fromParam(lParam)) : nullptr;
        if (bar && bar->isKindOf("UScrollBar")) {
            static_cast<UScrollBar*>(bar)->notifyScroll(static_cast<int>(win::loWord(wParam)),
                                                        static_cast<int>(win::hiWord(wParam)));
        }
        return 0;
    }
    case win::WM_QUERYNEWPALETTE:
        // Every display is true colour: there is never a palette to realise.
        return 0;
    default:
        return notHandled;
    }
}
