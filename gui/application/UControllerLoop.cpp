#include "gui/application/UController.h"

#include "collect/FDependencies.h"
#include "collect/FMessenger.h"
#include "gui/application/UApplication.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDeferredAlerts.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Mdi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"
#include "storage/FCrashLog.h"

#include <atomic>
#include <exception>

namespace {

// A wake-up for the messenger is on its way to the loop. Kept apart from the
// controller: a worker thread may post while the controller goes.
std::atomic<bool> wakePosted { false };

bool isKeyMessage(std::uint32_t message) {
    return message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_SYSKEYDOWN ||
           message == win::WM_SYSKEYUP;
}

// The double-click messages are not among them: they pass a modal capture.
bool isFilteredMouseMessage(std::uint32_t message) {
    switch (message) {
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
    case win::WM_MOUSEWHEEL: return true;
    default: return false;
    }
}

}  // namespace

// ---- The loop --------------------------------------------------------------------------

void UController::run(UApplication* runApplication) {
    application = runApplication;
    if (application) application->startUp();
    // A fault ended the last run before the user could be told.
    if (FCrashLog::takeUnseenReport()) showCrashNotice();
    if (system && frameWindow) system->setWindowText(frameWindow, application ? application->getName() : "");
    sayChannelWarning();
    for (;;) {
        while (processNextMessage()) stepHandOvers();
        if (closingAllWindows) break;
        closingAllWindows = true;
        // The questions closing asks (save the changes?) run their own loops.
        quitRequested = false;
        quitRequested = desktop->closeAllWindows();
        closingAllWindows = false;
        if (quitRequested) break;
    }
    if (system && frameWindow) system->killTimer(frameWindow, frameTimerId);
    if (menuBar) menuBar->detach();
}

bool UController::processNextMessage() {
    if (!system) return false;
    try {
        const int got = system->getMessage(currentMessage);
        if (got < 0) return false;
        if (got == 0) {
            quitRequested = true;
        } else {
            if (currentMessage.message != win::WM_TIMER) lastMessageTime = currentMessage.time;
            noteInput(currentMessage);
            routeMessage(currentMessage);
        }
        deliverNotifications();
        UDeferredAlerts::showWaiting();
    } catch (const std::exception& exception) {
        handleLoopException(exception.what());
        mouseTracking = false;
    } catch (...) {
        handleLoopException("");
        mouseTracking = false;
    }
    return !quitRequested;
}

void UController::routeMessage(win::Message& message) {
    if (isKeyMessage(message.message)) {
        if (!handleKeyMessage(message)) dispatch(message);
        return;
    }
    if (isFilteredMouseMessage(message.message) && modalCaptureWindow && !frameDisabledByModal &&
        !passesModalCapture(message.window)) {
        return;
    }
    dispatch(message);
}

bool UController::passesModalCapture(win::WindowHandle target) const {
    for (win::WindowHandle handle = target; handle; handle = system->getParent(handle)) {
        if (UWindow::fromHandle(handle) == modalCaptureWindow) return true;
    }
    return false;
}

void UController::dispatch(const win::Message& message) {
    const bool translated = !noMdi && mdiClient && win::Mdi::translateSysAccel(*system, mdiClient, message);
    if (!translated) system->translateMessage(message);
    system->dispatchMessage(message);
}

void UController::deliverNotifications() {
    wakePosted = false;
    FDependencies* dependencies = FDependencies::getGlobal();
    if (dependencies) dependencies->flushDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
    if (dependencies) dependencies->flushDeferred(nullptr);
    while (!menuBarsToUpdate.isEmpty()) {
        auto* bar = static_cast<UMenuBar*>(menuBarsToUpdate.removeFirst());
        bar->updateMenus();
        bar->release();
    }
}

// Another thread posted to the messenger: one empty message makes the loop
// turn, and deliver it, however many posts came meanwhile.
void UController::stepForFileSearch() {
    if (UController* controller = get()) controller->processOneMessage();
}

void UController::wakeForMessages(void*) {
    if (wakePosted.exchange(true)) return;
    if (win::WindowSystem* system = win::WindowSystem::get()) system->postThreadMessage(win::WM_NULL, 0, 0);
}

void UController::processPendingMessages() {
    if (pendingMessagesSuppressed || !system) return;
    win::Message waiting;
    while (system->peekMessage(waiting, {}, 0, 0, win::PM_NOREMOVE)) {
        if (!processNextMessage()) break;
    }
    deliverNotifications();
}

void UController::processOneMessage() {
    win::Message waiting;
    if (system && system->peekMessage(waiting, {}, 0, 0, win::PM_NOREMOVE)) {
        processNextMessage();
    } else {
        deliverNotifications();
    }
}

void UController::flushPaint() {
    onIdleTick();
    win::Message paint;
    if (system && system->peekMessage(paint, {}, win::WM_PAINT, win::WM_PAINT, win::PM_REMOVE)) {
        system->dispatchMessage(paint);
    }
}

bool UController::processInputFor(UWindow* window) {
    if (!system || !window || !window->getHandle()) return false;
    win::Message message;
    const bool found = system->peekMessage(message, window->getHandle(), 0, 0, win::PM_REMOVE) ||
                       system->peekMessage(message, {}, win::WM_KEYFIRST, win::WM_KEYLAST, win::PM_REMOVE) ||
                       system->peekMessage(message, {}, win::WM_MOUSEFIRST, win::WM_MOUSELAST, win::PM_REMOVE);
    if (!found) return false;
    currentMessage = message;
    if (message.message != win::WM_TIMER) lastMessageTime = message.time;
    noteInput(currentMessage);
    routeMessage(currentMessage);
    return true;
}

// The loop goes on after an exception: it is recorded in the crash log and
// the user is told where the log is.
void UController::handleLoopException(const char* description) {
    FCrashLog::recordException(description);
    showCrashNotice();
}

void UController::showCrashNotice() {
    if (!system) return;
    const CmText text = CmText("Unknown Exception ") + FCrashLog::getApplicationName() + " " + FCrashLog::getLogPath();
    system->messageBox({}, text.getChars(), "", win::MB_ICONERROR);
}
