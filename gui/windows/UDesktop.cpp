#include "gui/windows/UDesktop.h"

#include "collect/CmContainer.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Metrics.h"
#include "platform/win/Monitor.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UDesktop, UWindow, 0)

namespace {

UDesktop* theDesktop { nullptr };

}  // namespace

UDesktop::UDesktop() {
    monitorCount = readMonitorCount();
    const URect screen = getScreenRect();
    setFrameField(screen);
    setClientRectField(URect(screen.getWidth(), screen.getHeight()));
    theDesktop = this;
    for (int index = 0; index < planeCount; ++index) UView::addSubview(new UWindowPlane(screen, nullptr));
}

UDesktop::~UDesktop() {
    if (theDesktop == this) theDesktop = nullptr;
}

UDesktop* UDesktop::get() {
    return theDesktop;
}

int UDesktop::readMonitorCount() const {
    const win::WindowSystem* system = win::WindowSystem::get();
    return system ? system->getSystemMetrics(win::SM_CMONITORS) : 0;
}

// ---- Planes ----------------------------------------------------------------------------

UWindowPlane* UDesktop::getPlane(int index) const {
    const CmLinkedList* planes = getSubviews();
    return planes ? static_cast<UWindowPlane*>(planes->at(index)) : nullptr;
}

UWindow* UDesktop::getFrontModalWindow() const {
    return getModalPlane()->getFrontWindow();
}

UWindow* UDesktop::getFrontPanel() const {
    return getPanelPlane()->getFrontWindow();
}

UWindow* UDesktop::getFrontFullScreenWindow() const {
    return getFullScreenPlane()->getFrontWindow();
}

UWindow* UDesktop::getFrontDocumentWindow() const {
    return getDocumentPlane()->getFrontWindow();
}

UWindow* UDesktop::getBackPanel() const {
    return getPanelPlane()->getBackWindow();
}

std::vector<UWindow*> UDesktop::getAllWindows() const {
    std::vector<UWindow*> windows;
    for (int index = 0; index < planeCount; ++index) {
        const std::vector<UWindow*> inPlane = getPlane(index)->getWindows();
        windows.insert(windows.end(), inPlane.begin(), inPlane.end());
    }
    return windows;
}

UWindowPlane* UDesktop::planeOf(const UWindow* window) const {
    for (int index = 0; index < planeCount; ++index) {
        if (getPlane(index)->holds(window)) return getPlane(index);
    }
    return nullptr;
}

int UDesktop::getWindowCount() const {
    int count = 0;
    for (int index = 0; index < planeCount; ++index) count += getPlane(index)->getSubviewCount();
    return count;
}

// ---- Lookups ---------------------------------------------------------------------------

UWindow* UDesktop::findWindowByHandle(win::WindowHandle handle) const {
    for (UWindow* window : getAllWindows()) {
        if (window->isHandle(handle)) return window;
    }
    return nullptr;
}

UWindow* UDesktop::windowFromPoint(const UPoint& screenPoint) const {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return nullptr;
    for (win::WindowHandle handle = system->windowFromPoint({ screenPoint.x, screenPoint.y }); handle;
         handle = system->getParent(handle)) {
        if (UWindow* window = findWindowByHandle(handle)) return window;
    }
    return nullptr;
}

UWindow* UDesktop::findWindow(const char* className, CmObject* model) const {
    if (!model) {
        for (UWindow* window : getAllWindows()) {
            if (window->matchesClassName(className)) return window;
        }
        return nullptr;
    }
    FMessage* compare = new FMessage(modelCompareMessage);
    compare->addObjectAttribute(modelAttribute, model, false);
    UWindow* found = nullptr;
    for (UWindow* window : getAllWindows()) {
        if ((!className || window->isKindOf(className)) && window->handleMessage(compare) == 1) {
            found = window;
            break;
        }
    }
    compare->release();
    return found;
}

UWindow* UDesktop::findFirstWindow(WindowTest test, void* userValue) const {
    for (UWindow* window : getAllWindows()) {
        if (test(window, userValue)) return window;
    }
    return nullptr;
}

void UDesktop::collectWindows(const char* className, CmContainer* container) const {
    for (UWindow* window : getAllWindows()) {
        if (!className || window->isKindOf(className)) container->add(window);
    }
}

int UDesktop::handleMessage(FMessage* message) {
    for (UWindow* window : getAllWindows()) {
        if (const int answer = window->handleMessage(message)) return answer;
    }
    return 0;
}

void UDesktop::collectSubviewsOfClass(const char* className, CmContainer* container) {
    for (UWindow* window : getAllWindows()) window->collectSubviewsOfClass(className, container);
}

// ---- Geometry --------------------------------------------------------------------------

URect UDesktop::getScreenRect() {
    const win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return URect();
    if (system->getSystemMetrics(win::SM_CMONITORS) <= 1) {
        return URect(system->getSystemMetrics(win::SM_CXFULLSCREEN), system->getSystemMetrics(win::SM_CYFULLSCREEN));
    }
    URect screen(system->getSystemMetrics(win::SM_CXVIRTUALSCREEN), system->getSystemMetrics(win::SM_CYVIRTUALSCREEN));
    screen.offset(system->getSystemMetrics(win::SM_XVIRTUALSCREEN), system->getSystemMetrics(win::SM_YVIRTUALSCREEN));
    return screen;
}

void UDesktop::syncFrameFromWindow() {
    const URect screen = getScreenRect();
    setFrameField(URect(screen.getWidth(), screen.getHeight()));
}

URect UDesktop::getWorkArea() const {
    const win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    win::Rect frame;
    if (!system || !controller || !system->getWindowRect(controller->getFrameWindow(), frame)) return URect();
    return URect(0, workAreaTop, frame.width(), frame.height() - workAreaBottomMargin);
}

URect& UDesktop::fitRectToScreen(URect& rect) {
    monitorCount = readMonitorCount();
    if (monitorCount < 2) {
        rect.centerIn(getWorkArea());
        if (rect.top < minimumPlacement) rect.moveTo({ rect.left, minimumPlacement });
        if (rect.left < minimumPlacement) rect.moveTo({ minimumPlacement, rect.top });
        return rect;
    }
    URect primary;
    getMonitorRect(getPrimaryMonitorIndex(), primary, false);
    rect.centerIn(primary);
    return rect;
}

std::vector<URect> UDesktop::recordedMonitors(bool workArea) const {
    std::vector<URect> rects;
    const win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return rects;
    for (const win::Monitor& monitor : system->getMonitors()) {
        if (static_cast<int>(rects.size()) == maxMonitors) break;
        URect rect;
        rect.setFromRECT(workArea ? monitor.workRect : monitor.rect);
        rects.push_back(rect);
    }
    return rects;
}

int UDesktop::getPrimaryMonitorIndex() const {
    const win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return 0;
    const std::vector<win::Monitor>& monitors = system->getMonitors();
    const int recorded = std::min<int>(maxMonitors, static_cast<int>(monitors.size()));
    for (int index = 0; index < std::min(monitorCount, recorded); ++index) {
        if (monitors[index].primary) return index;
    }
    return 0;
}

bool UDesktop::getMonitorRect(int index, URect& out, bool workArea) const {
    const std::vector<URect> rects = recordedMonitors(workArea);
    out = index >= 0 && index < static_cast<int>(rects.size()) ? rects[index] : getFrame();
    return true;
}

int UDesktop::monitorIndexForPoint(const UPoint& screenPoint) const {
    if (monitorCount <= 1) return 0;
    const std::vector<URect> rects = recordedMonitors(false);
    for (std::size_t index = 0; index < rects.size(); ++index) {
        if (rects[index].contains(screenPoint)) return static_cast<int>(index);
    }
    return 0;
}

// Called after a display change, which may also have changed the number of monitors.
void UDesktop::clampWindowsToScreen() {
    monitorCount = readMonitorCount();
    const URect screen = getScreenRect();
    for (UWindow* window : getAllWindows()) {
        UPoint size;
        window->getSize(size);
        if (size.x > screen.getWidth() || size.y > screen.getHeight()) {
            window->setSize(UPoint(std::min(size.x, screen.getWidth()), std::min(size.y, screen.getHeight())));
        }
    }
}

// ---- Whole-desktop actions -------------------------------------------------------------

bool UDesktop::closeAllWindows() {
    if (!close()) return false;
    for (int index = 0; index < planeCount; ++index) {
        UWindowPlane* plane = getPlane(index);
        while (UWindow* front = plane->getFrontWindow()) {
            front->destroy();
            // A window that stays in its plane must not stop the others going.
            if (plane->getFrontWindow() == front) plane->removeSubview(front);
        }
    }
    return true;
}

bool UDesktop::destroyWindowsOfClass(const char* className) {
    int destroyed = 0;
    while (destroyed < maxDestroyedWindows) {
        UWindow* window = findWindow(className, nullptr);
        if (!window) break;
        window->destroy();
        ++destroyed;
    }
    return destroyed > 0;
}

void UDesktop::hidePanels(bool hide) {
    for (UWindow* panel : getPanelPlane()->getWindows()) {
        if (panel->getStyle() & WindowStaysWithPanels) continue;
        if (hide) {
            panel->hide();
        } else {
            panel->show();
        }
    }
}

// ---- Tiling ----------------------------------------------------------------------------

int UDesktop::tileOwnedWindows(bool horizontal, const CmContainer* windows, const CmContainer* excluded) {
    if (windows) return UWindow::tileOwnedWindows(horizontal, windows, excluded);
    CmLinkedList documents;
    for (UWindow* window : getDocumentPlane()->getWindows()) documents.append(window);
    return documents.isEmpty() ? 0 : UWindow::tileOwnedWindows(horizontal, &documents, excluded);
}

int UDesktop::cascadeOwnedWindows(const CmContainer* windows, const CmContainer* excluded) {
    if (windows) return UWindow::cascadeOwnedWindows(windows, excluded);
    CmLinkedList documents;
    for (UWindow* window : getDocumentPlane()->getWindows()) documents.append(window);
    return documents.isEmpty() ? 0 : UWindow::cascadeOwnedWindows(&documents, excluded);
}
