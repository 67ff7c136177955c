#include "gui/windows/UWindow.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UPostedClose.h"
#include "gui/windows/UWindowOwner.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/Commands.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UWindow, UView, 0)

namespace {

bool ownedWindowsFollowMinimize { false };

}  // namespace

UWindow::UWindow() = default;

UWindow::UWindow(const URect& frame, std::uint32_t style, const char* title)
    : UView(frame, title),
      sizeLimits(defaultMinWidth, defaultMinHeight, defaultMaxSize, defaultMaxSize),
      style(style),
      state(DrawingDeferred) {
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

bool UWindow::getOwnedWindowsFollowMinimize() {
    return ownedWindowsFollowMinimize;
}

void UWindow::setOwnedWindowsFollowMinimize(bool on) {
    ownedWindowsFollowMinimize = on;
}

bool UWindow::usesMdi() {
    const UController* controller = UController::get();
    return controller && !controller->isNoMdi();
}

bool UWindow::isMdiChild() const {
    return !keepsTopLevel && (isKindOf("UDocWindow") || isKindOf("UDialog"));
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

// ---- Framework messages ----------------------------------------------------------------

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
    if (message->isNamed(UPostedClose::messageName)) {
        close();
        return 1;
    }
    return CmObject::handleMessage(message);
}

void UPostedClose::post(UWindow* window) {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(window, new FMessage(messageName));
}
