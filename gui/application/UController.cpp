#include "gui/application/UController.h"

#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FTerminator.h"
#include "gui/windows/UAlert.h"
#include "gui/application/UApplication.h"
#include "gui/resources/UCursor.h"
#include "gui/views/UToolTipCollection.h"
#include "gui/windows/UDesktop.h"
#include "gui/application/UKeyCode.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/drawing/UScheme.h"
#include "gui/application/UTimer.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowClasses.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/Monitor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowSystem.h"
#include "storage/FCrashLog.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "storage/FSpecialFolders.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

TARVEX_DEFINE_CLASS_NO_FACTORY(UController, CmObject, 0)

namespace {

UController* theController { nullptr };

// A wake-up for the messenger is on its way to the loop. Kept apart from the
// controller: a worker thread may post while the controller goes.
std::atomic<bool> wakePosted { false };

// The default frame rectangle stays this far inside the largest trackable size.
constexpr int frameWidthMargin { 20 };
constexpr int frameHeightMargin { 50 };

// The user-interface language from the locale the user chose.
int languageFromLocale() {
    const char* names[] { "LC_ALL", "LC_MESSAGES", "LANG" };
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        if (std::strncmp(value, "de", 2) == 0) return UController::languageGerman;
        if (std::strncmp(value, "fr", 2) == 0) return UController::languageFrench;
        if (std::strncmp(value, "ja", 2) == 0) return UController::languageJapanese;
        if (std::strncmp(value, "es", 2) == 0) return UController::languageSpanish;
        return UController::languageOther;
    }
    return UController::languageOther;
}

bool isKeyMessage(std::uint32_t message) {
    return message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_SYSKEYDOWN ||
           message == win::WM_SYSKEYUP;
}

// The double-click messages are not among them: they pass a modal capture.
bool isFilteredMouseMessage(std::uint32_t message) {
    switch (message) {
    case win::WM_MOUSEMOVE: case win::WM_LBUTTONDOWN: case win::WM_LBUTTONUP: case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP: case win::WM_MBUTTONDOWN: case win::WM_MBUTTONUP: case win::WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

URect clickBoxAround(const UPoint& point) {
    return URect(point.x - UController::clickBox, point.y - UController::clickBox, point.x + UController::clickBox + 1,
                 point.y + UController::clickBox + 1);
}

}  // namespace

UController::UController(int noMdi, const char* applicationName)
    : noMdi(noMdi), applicationName(applicationName ? applicationName : "") {
    theController = this;
    system = win::WindowSystem::get();
    language = languageFromLocale();
    desktop = new UDesktop;
    UToolTipCollection::setGlobal(new UToolTipCollection);
    if (!startWindowSystem()) quitRequested = true;
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->setWakeUp(&wakeForMessages, nullptr);
    FNFileSystem::setLoopStep(&stepForFileSearch);
}

UController::~UController() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->setWakeUp(nullptr, nullptr);
    FNFileSystem::setLoopStep(nullptr);
    if (cursor) cursor->release();
    cursor = nullptr;
    FTerminator::runTerminators();
    UMenuBar::exchange(menuBar, nullptr, nullptr);
    while (!timers.empty()) destroyTimer(timers.back());
    while (!menuBarsToUpdate.isEmpty()) menuBarsToUpdate.removeFirst()->release();
    shutdownWindowSystem();
    // Windows the desktop still owns go with it; they find no desktop to leave.
    UDesktop* going = desktop;
    desktop = nullptr;
    going->release();
    UToolTipCollection::setGlobal(nullptr);
    theController = nullptr;
}

UController* UController::get() { return theController; }

// ---- The window system -----------------------------------------------------------------

bool UController::startWindowSystem() {
    if (!system) return false;
    frameClassName = applicationName + frameClassSuffix;
    findFolders();
    if (!UWindowClasses::registerAll(frameClassName.getChars(), &frameWindowProc)) {
        startError = "the window classes cannot be registered";
        return false;
    }
    instanceChannel = std::make_unique<win::InstanceChannel>();
    switch (instanceChannel->start(applicationName.getChars(), UApplication::getCommandLine(), startError)) {
    case win::InstanceChannel::Start::first:
        break;
    case win::InstanceChannel::Start::handedOver:
        handedOver = true;
        instanceChannel.reset();
        return false;
    case win::InstanceChannel::Start::failed:
        instanceChannel.reset();
        return false;
    }
    URect rect = defaultFrameRect();
    bool maximized = false;
    readFramePlacement(rect, maximized);
    frameWindow = system->createWindow(win::WS_EX_WINDOWEDGE, frameClassName.getChars(), applicationName.getChars(),
                                       win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, rect.left, rect.top,
                                       rect.getWidth(), rect.getHeight(), {});
    if (!frameWindow || !mdiClient) {
        startError = "the frame window cannot be made";
        return false;
    }
    instanceChannel->listen(frameWindow, win::WM_SECONDINSTANCE);
    system->setTimer(frameWindow, frameTimerId, tickPeriod);
    // Without MDI the frame only carries the timers and commands.
    if (!noMdi) {
        system->showWindow(frameWindow, maximized ? win::SW_SHOWMAXIMIZED : win::SW_SHOW);
        system->updateWindow(frameWindow);
    }
    return true;
}

// The host draws the frame's caption outside its rectangle, so the default
// frame stays inside the primary display's work area, short of the largest
// trackable size by the same margins.
URect UController::defaultFrameRect() const {
    URect rect(0, 0, system->getSystemMetrics(win::SM_CXMAXTRACK) - frameWidthMargin,
               system->getSystemMetrics(win::SM_CYMAXTRACK) - frameHeightMargin);
    for (const win::Monitor& monitor : system->getMonitors()) {
        if (!monitor.primary) continue;
        const win::Rect& work = monitor.workRect;
        rect = URect(work.left, work.top, work.left + std::min(rect.getWidth(), work.width() - frameWidthMargin),
                     work.top + std::min(rect.getHeight(), work.height() - frameHeightMargin));
    }
    return rect;
}

void UController::findFolders() {
    char buffer[PATH_MAX + 1] {};
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    programPathText = length > 0 ? CmText(buffer, static_cast<int>(length)) : CmText();
    programFile = std::make_unique<FNPath>(programPathText.getChars(), FNPath::fileKind);
    const auto folder = [](int which) {
        CmText text;
        FSpecialFolders::getFolder(which, text);
        return std::make_unique<FNPath>(text.getChars(), FNPath::folderKind);
    };
    applicationFolder = folder(FSpecialFolders::applicationFolder);
    systemFolder = folder(FSpecialFolders::systemFolder);
    tempFolder = folder(FSpecialFolders::temporaryFolder);
    userDataFolder = folder(FSpecialFolders::userDataFolder);
}

bool UController::readFramePlacement(URect& rect, bool& maximized) const {
    std::int32_t record[framePlacementSize / 4] {};
    const CmText key = CmText(registryKeyPrefix) + applicationName;
    if (readRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(key.getChars(), framePlacementValue), record,
                           framePlacementSize) != framePlacementSize) {
        return false;
    }
    maximized = record[0] != 0;
    rect = URect(record[1], record[2], record[1] + record[3], record[2] + record[4]);
    URect reach = UDesktop::getScreenRect();
    reach.inset(framePlacementMargin);
    // Touching the shrunk screen is enough to reach the frame with the mouse.
    const bool meets = rect.left <= reach.right && rect.right >= reach.left && rect.top <= reach.bottom &&
                       rect.bottom >= reach.top;
    if (!meets) rect.moveTo(UPoint(0, 0));
    return true;
}

void UController::writeFramePlacement() const {
    win::Rect rect;
    win::WindowPlacement placement;
    if (system->isZoomed(frameWindow) || system->isIconic(frameWindow)) {
        if (!system->getWindowPlacement(frameWindow, placement)) return;
        rect = placement.normalPosition;
    } else if (!system->getWindowRect(frameWindow, rect)) {
        return;
    }
    const std::int32_t record[framePlacementSize / 4] { system->isZoomed(frameWindow) ? 1 : 0, rect.left, rect.top,
                                                         rect.width(), rect.height() };
    const CmText key = CmText(registryKeyPrefix) + applicationName;
    writeRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(key.getChars(), framePlacementValue), record,
                        framePlacementSize);
}

void UController::shutdownWindowSystem() {
    if (!system) return;
    if (frameWindow) {
        writeFramePlacement();
        system->destroyWindow(frameWindow);
    }
    frameWindow = {};
    mdiClient = {};
    UWindowClasses::unregisterAll(frameClassName.getChars());
    instanceChannel.reset();
}

// Each text the running instance received is a document path for the application.
void UController::handOverCommandLine() {
    std::string text;
    while (instanceChannel && instanceChannel->takeText(text)) {
        if (text.empty() || !application) continue;
        char resolved[PATH_MAX + 1] {};
        if (realpath(text.c_str(), resolved) != nullptr) text = resolved;
        FMessage* handed = new FMessage(commandLineMessage);
        handed->addObjectAttribute(commandLineAttribute, new CmString(text.c_str()), true);
        application->handleMessage(handed);
        handed->release();
    }
}

void UController::onMenuSelect(win::WParam wParam, win::LParam lParam) {
    if (frameDisabledByModal || modalCaptureWindow || !menuBar) return;
    const win::MenuHandle menu { static_cast<std::uint32_t>(lParam) };
    if (menu != menuBar->getHandle()) return;
    const win::MenuHandle opened = system->getMenus().getSubMenu(menu, static_cast<int>(win::loWord(wParam)));
    if (UMenu* shown = menuBar->findMenuByHandle(opened)) shown->update();
}

win::LResult UController::frameWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                          win::LParam lParam) {
    UController* self = theController;
    win::WindowSystem* system = win::WindowSystem::get();
    if (!self || !system) return system ? system->defWindowProc(handle, message, wParam, lParam) : 0;
    switch (message) {
    case win::WM_CREATE: {
        win::ClientCreateStruct create;
        self->mdiClient = system->createWindow(win::WS_EX_CLIENTEDGE, win::mdiClientClassName, "",
                                               win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN | win::WS_VSCROLL |
                                                   win::WS_HSCROLL | win::MDIS_ALLCHILDSTYLES,
                                               0, 0, 0, 0, handle, mdiClientId, &create);
        break;
    }
    case win::WM_DESTROY:
        system->postQuitMessage(0);
        break;
    case win::WM_SIZE:
        // Minimising the frame deactivates the application, restoring activates it.
        if (system->isIconic(handle) == self->applicationActive) self->setApplicationActive(!self->applicationActive);
        break;
    case win::WM_CLOSE:
    case win::WM_QUIT:
        if (self->application) {
            self->application->quit();
        } else {
            self->quit();
        }
        return 1;
    case win::WM_QUERYENDSESSION: {
        self->closingAllWindows = true;
        const bool closed = self->desktop->closeAllWindows();
        if (closed) {
            self->quit();
        } else {
            self->closingAllWindows = false;
        }
        return closed ? 1 : 0;
    }
    case win::WM_ACTIVATEAPP: {
        if (self->quitRequested) break;
        self->setApplicationActive(wParam != 0 && !system->isIconic(handle));
        UWindow* modal = self->desktop->getFrontModalWindow();
        if (modal && modal->getHandle()) {
            system->sendMessage(modal->getHandle(), win::WM_NCACTIVATE, wParam, 0);
            if (wParam && self->noMdi) {
                system->setActiveWindow(modal->getHandle());
                for (UWindow* document : self->desktop->getDocumentPlane()->getWindows()) {
                    if (document->getHandle()) system->postMessage(document->getHandle(), win::WM_NCACTIVATE, 0, 0);
                }
            }
        } else if (!self->frameDisabledByModal) {
            system->sendMessage(handle, win::WM_NCACTIVATE, wParam, 0);
            UWindow* document = self->desktop->getFrontDocumentWindow();
            if (document && document->getHandle()) system->sendMessage(document->getHandle(), win::WM_NCACTIVATE, wParam, 0);
        }
        break;
    }
    case win::WM_MOUSEACTIVATE: {
        UWindow* modal = self->desktop->getFrontModalWindow();
        if (modal && !self->modalCaptureWindow) {
            system->setActiveWindow(modal->getHandle());
            return win::MA_NOACTIVATEANDEAT;
        }
        break;
    }
    case win::WM_DISPLAYCHANGE:
        self->desktop->clampWindowsToScreen();
        break;
    case win::WM_NCACTIVATE:
        // The frame keeps its active caption while a panel or dialog of the application is active.
        if (wParam == 0 && self->applicationActive && !self->frameDisabledByModal) return 1;
        break;
    case win::WM_COMMAND:
        self->dispatchCommand(static_cast<int>(win::loWord(wParam)));
        break;
    case win::WM_TIMER:
        if (wParam == frameTimerId) {
            self->onIdleTick();
        } else {
            for (UTimer* timer : self->timers) {
                if (timer->getNativeId() == wParam) {
                    self->dispatchTimerMessage(timer);
                    break;
                }
            }
        }
        return 0;
    case win::WM_SYSCOLORCHANGE:
        system->setClassBackground(handle, system->getSysColor(win::COLOR_BTNFACE));
        if (UScheme* scheme = UScheme::getCurrent()) scheme->loadSystemColors();
        if (UScheme* dialogs = UApplication::getDialogScheme(); dialogs && dialogs != UScheme::getCurrent()) {
            dialogs->loadSystemColors();
        }
        break;
    case win::WM_MENUSELECT:
        self->onMenuSelect(wParam, lParam);
        break;
    case win::WM_SECONDINSTANCE:
        self->handOverCommandLine();
        return 0;
    case win::WM_ENTERMENULOOP:
        self->inMenuLoop = true;
        break;
    case win::WM_EXITMENULOOP:
        self->inMenuLoop = false;
        break;
    case win::WM_WININICHANGE:
    case win::WM_FONTCHANGE:
    case win::WM_NCDESTROY:
        return 0;
    default:
        break;
    }
    return win::Mdi::defFrameProc(*system, handle, self->mdiClient, message, wParam, lParam);
}

// ---- The loop --------------------------------------------------------------------------

void UController::run(UApplication* runApplication) {
    application = runApplication;
    if (application) application->startUp();
    // A fault ended the last run before the user could be told.
    if (FCrashLog::takeUnseenReport()) showCrashNotice();
    if (system && frameWindow) system->setWindowText(frameWindow, application ? application->getName() : "");
    for (;;) {
        while (processNextMessage()) {
        }
        if (closingAllWindows) break;
        closingAllWindows = true;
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
            routeMessage(currentMessage);
        }
        deliverNotifications();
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

bool UController::isForeignKeyTarget(win::WindowHandle target) const {
    win::WindowHandle top = target;
    for (win::WindowHandle parent = system->getParent(top); parent; parent = system->getParent(parent)) top = parent;
    return top != frameWindow && system->isWindowVisible(target) && !desktop->findWindowByHandle(top);
}

// Keys go to the framework first and reach the window only when nothing
// consumed them; keys of windows the framework does not know are theirs.
bool UController::handleKeyMessage(const win::Message& message) {
    if (isForeignKeyTarget(message.window)) {
        dispatch(message);
        return true;
    }
    char character = 0;
    std::uint8_t code = 0;
    if (UKeyCode::translateKey(message.lParam, static_cast<int>(message.wParam), character, code)) {
        pollModifiers();
        const bool modifierKey =
            code == UKeyCode::codeShift || code == UKeyCode::codeControl || code == UKeyCode::codeAlt;
        const UKeyCode key(character, code, modifierKey ? 0 : static_cast<std::uint8_t>(modifiers));
        const bool up = message.message == win::WM_KEYUP || message.message == win::WM_SYSKEYUP;
        if (up ? routeKeyUp(key) : routeKeyDown(key)) return true;
    }
    return mouseTracking;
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

int UController::handleMessage(FMessage* message) {
    if (!message->isNamed(notificationMessage)) return 0;
    CmObject* text = message->getObjectAttribute(textAttribute);
    if (text && text->isKindOf("CmString")) UAlert::show(static_cast<CmString*>(text)->getChars());
    return 1;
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

// ---- The frame tick --------------------------------------------------------------------

void UController::onIdleTick() {
    if (inFrameTick || !system) return;
    std::uint32_t now = getTickCount();
    if (static_cast<std::int32_t>(nextTickTime - now) > static_cast<std::int32_t>(earlyTickSleep)) {
        system->sleep(earlyTickSleep);
        now += earlyTickSleep;
    }
    nextTickTime = now + tickPeriod;
    if (!mouseTracking && !modalCaptureWindow && !busyCursor) {
        const UPoint position = getMousePosition();
        if (!position.equals(lastMousePosition)) {
            trackMouseHover(position);
            lastMousePosition = position;
        }
    }
    inFrameTick = true;
    std::vector<UView*> ticking;
    auto iterator = tickViews.createIterator();
    while (!iterator->isDone()) ticking.push_back(static_cast<UView*>(iterator->next()));
    for (UView* view : ticking) {
        if (tickViews.includes(view)) view->tick();
    }
    if (!idleTasks.isEmpty()) {
        FLockHolder locked(idleLock);
        FMessage* idle = new FMessage(idleTickMessage);
        for (int index = 0; index < idleTasks.getCount();) {
            CmObject* task = idleTasks.at(index);
            if (task) task->handleMessage(idle);
            // A task that removed itself moved the next one to its place.
            if (idleTasks.at(index) == task) ++index;
        }
        idle->release();
    }
    inFrameTick = false;
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
}

void UController::addIdleTask(CmObject* receiver) {
    FLockHolder locked(idleLock);
    if (receiver && !idleTasks.includes(receiver)) idleTasks.add(receiver);
}

void UController::removeIdleTask(CmObject* receiver) {
    FLockHolder locked(idleLock);
    idleTasks.removeObject(receiver);
}

void UController::addTickView(UView* view) {
    if (view && !tickViews.includes(view)) tickViews.append(view);
}

bool UController::setTickSuspended(bool on) {
    const bool old = inFrameTick;
    inFrameTick = on;
    return old;
}

std::uint32_t UController::getTickCount() const { return system ? system->getTickCount() : 0; }

std::uint32_t UController::getEventTime() const {
    if (!inMenuLoop) return lastMessageTime;
    auto* self = const_cast<UController*>(this);
    self->lastMessageTime = getTickCount();
    return lastMessageTime;
}

// ---- Keys ------------------------------------------------------------------------------

bool UController::routeKeyDown(const UKeyCode& key) {
    if (focusedView && focusedView->keyDown(key)) return true;
    if (handleNavigationKey(key)) return true;
    if (UWindow* modal = desktop->getFrontModalWindow(); modal && modal->keyDown(key)) return true;
    if (inModalLoop || modalCaptureWindow) return true;
    if (UWindow* document = desktop->getFrontDocumentWindow()) {
        if (document->keyDown(key)) return true;
        if (document->getMenuBar() && document->getMenuBar()->handleKey(key)) return true;
    }
    if (UWindow* fullScreen = desktop->getFrontFullScreenWindow(); fullScreen && fullScreen->keyDown(key)) return true;
    return application && application->keyDown(key);
}

bool UController::routeKeyUp(const UKeyCode& key) {
    if (focusedView && focusedView->keyUp(key)) return true;
    UWindow* document = desktop->getFrontDocumentWindow();
    return document && document->keyUp(key);
}

bool UController::handleNavigationKey(const UKeyCode& key) {
    if (key.getModifiers() & (UKeyCode::altModifier | UKeyCode::controlModifier | UKeyCode::metaModifier)) return false;
    const int code = key.getCode();
    if (focusedView && focusedView == editView && focusedView->getSuperview() &&
        (code == UKeyCode::codeTab || code == UKeyCode::codeUp || code == UKeyCode::codeDown ||
         code == UKeyCode::codePageUp || code == UKeyCode::codePageDown)) {
        if (focusedView->getSuperview()->keyDown(key)) return true;
    }
    switch (code) {
    case UKeyCode::codeTab: return moveFocus(!key.hasModifier(UKeyCode::shiftModifier), false);
    case UKeyCode::codeLeft: return moveFocus(false, true);
    case UKeyCode::codeRight: return moveFocus(true, true);
    default: return false;
    }
}

// ---- Focus -----------------------------------------------------------------------------

bool UController::moveFocus(bool forward, bool withinSuperview) {
    if (!focusedView) {
        UWindow* window = desktop->getFrontModalWindow();
        if (!window) window = desktop->getFrontDocumentWindow();
        if (!window || withinSuperview) return false;
        UView* first = window->findFirstFocusable();
        if (!first) return false;
        focusView(first);
        return true;
    }
    const UView* from = focusedView;
    UWindow* window = focusedView->getWindow();
    if (!window) return false;
    UView* container = focusedView->getSuperview() ? focusedView->getSuperview() : window;
    for (;;) {
        UView* next = forward ? container->findNextFocusable(&UView::canTakeFocusTest, nullptr, from)
                              : container->findFocusableBackward(&UView::canTakeFocusTest, nullptr, from);
        if (next) {
            if (next == focusedView) return false;
            focusView(next);
            return true;
        }
        if (withinSuperview) break;
        if (!container->getSuperview()) {
            container = window;
            break;
        }
        from = container;
        container = container->getSuperview();
    }
    UView* wrapped = forward ? container->findFirstFocusable() : container->findLastFocusable();
    if (!wrapped || wrapped == focusedView) return false;
    focusView(wrapped);
    return true;
}

void UController::focusView(UView* view) {
    UWindow* window = view ? view->getWindow() : nullptr;
    if (!window) return;
    window->setFocusView(view);
    activateWindow(window);
}

void UController::activateWindow(UWindow* window) {
    if (!window || UWindowManager::isApplyingLayout()) return;
    window->focusGained();
    UView* focus = window->getFocusView();
    if (focus == focusedView) return;
    UView* old = focusedView;
    focusedView = nullptr;
    if (old && old->isInWindow()) {
        if (!focus || !old->isUpdateDeferred()) old->drawFocusMark(false);
        old->focusLost();
    }
    if (!focus) return;
    focusedView = focus;
    focus->focusGained();
    if (!focus->isUpdateDeferred()) focus->drawFocusMark(true);
}

void UController::forgetFocus(UView* view) {
    if (focusedView == view) focusedView = nullptr;
}

void UController::setEditView(UView* view) {
    if (!view && editView) {
        if (focusedView == editView) focusedView = nullptr;
        if (savedFocusView == editView) savedFocusView = nullptr;
    }
    editView = view;
}

void UController::releaseEditView(UWindow* window) {
    if (!editView || (window && editView->getWindow() != window)) return;
    UView* released = editView;
    editView = nullptr;
    released->focusLost();
}

void UController::suspendFocus() {
    savedFocusView = focusedView;
    if (focusedView) {
        if (UWindow* window = focusedView->getWindow()) {
            window->setFocusView(nullptr);
            focusedView->drawFocusMark(false);
            focusedView->focusLost();
        }
    }
    focusedView = nullptr;
    if (system) savedCaptureWindow = system->getCapture();
}

// The window gets its focus view back too, so that activating it again
// keeps the focus where it was.
void UController::resumeFocus() {
    focusedView = savedFocusView;
    if (focusedView) {
        if (UWindow* window = focusedView->getWindow()) window->setFocusView(focusedView);
        if (focusedView->isVisible()) {
            focusedView->focusGained();
            focusedView->drawFocusMark(true);
        }
    }
    if (!frameDisabledByModal && savedCaptureWindow && system) system->setCapture(savedCaptureWindow);
    savedCaptureWindow = {};
}

void UController::setApplicationActive(bool active) {
    if (hoveredView) {
        hoveredView->mouseExited(UPoint());
        hoveredView->mouseUp(UPoint());
    }
    applicationActive = active;
    desktop->hidePanels(!active);
    if (application) application->setFlags(active ? 1 : 0);
    if (active) {
        resumeFocus();
    } else {
        suspendFocus();
    }
}

// ---- Windows ---------------------------------------------------------------------------

void UController::addToPlane(UWindow* window, int plane, bool hilite) {
    if (!window) return;
    if (hilite) {
        hideTooltips();
        if (UWindow* front = desktop->getFrontDocumentWindow()) {
            front->setHilited(false);
            front->focusLost();
        }
    }
    desktop->getPlane(plane)->addSubview(window);
    if (hilite) window->setHilited(true);
}

void UController::addPopupWindow(UWindow* window) { addToPlane(window, UDesktop::popupPlane, false); }

void UController::addPanelWindow(UWindow* window) { addToPlane(window, UDesktop::panelPlane, false); }

void UController::addFullScreenWindow(UWindow* window) { addToPlane(window, UDesktop::fullScreenPlane, true); }

void UController::addDocumentWindow(UWindow* window) { addToPlane(window, UDesktop::documentPlane, true); }

void UController::addDialogWindow(UWindow* window) { addToPlane(window, UDesktop::documentPlane, true); }

void UController::setActiveDocumentWindow(UWindow* window, bool active) {
    if (!window || window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow")) return;
    if (active) {
        activeDocumentWindow = window;
        activateWindow(window);
    } else if (activeDocumentWindow == window) {
        activeDocumentWindow = nullptr;
    }
}

void UController::bringWindowToFront(UWindow* window) {
    if (!window || window->isKindOf("UModalDialog") || !system) return;
    const win::WindowHandle handle = window->getHandle();
    if (handle && system->isIconic(handle)) system->showWindow(handle, win::SW_RESTORE);
    if (handle) {
        if (!noMdi && mdiClient && window->isKindOf("UDocWindow")) {
            system->sendMessage(mdiClient, win::WM_MDIACTIVATE, static_cast<win::WParam>(handle.toParam()), 0);
        } else if (window->isKindOf("UDialog")) {
            system->bringWindowToTop(handle);
        } else {
            system->setForegroundWindow(handle);
        }
    }
    if (!(window->getStyle() & UWindow::WindowNoAutoActivate)) activateWindow(window);
}

// The plane that holds the window takes it out, whatever its class.
void UController::windowClosed(UWindow* window) {
    UWindowPlane* plane = desktop->planeOf(window);
    window->focusLost();
    if (!plane) return;
    plane->removeSubview(window);
    if (closingAllWindows) return;
    if (UWindow* front = plane->getFrontWindow()) {
        front->setHilited(true);
        if (front != activeDocumentWindow) front->activate();
    } else if (mdiClient && system) {
        system->setActiveWindow(mdiClient);
    }
}

bool UController::isFrontWindow(const UWindow* window) const {
    if (inModalLoop) return true;
    const UWindowPlane* plane = desktop->planeOf(window);
    if (plane == desktop->getPanelPlane()) return desktop->getFrontPanel() == window;
    if (plane == desktop->getFullScreenPlane()) return desktop->getFrontFullScreenWindow() == window;
    return desktop->getFrontDocumentWindow() == window;
}

void UController::forgetView(UView* view) {
    if (!view) return;
    if (hoveredView == view) hoveredView = nullptr;
    if (cursorView == view) {
        cursorView = nullptr;
        setCursor(nullptr, nullptr);
    }
    if (focusedView == view) {
        focusedView = nullptr;
        if (mdiClient && system) system->setActiveWindow(mdiClient);
    }
    if (savedFocusView == view) savedFocusView = nullptr;
    if (editView == view) editView = nullptr;
    tickViews.removeObject(view);
}

void UController::forgetWindow(UWindow* window) {
    if (!desktop || window == desktop) return;
    if (UWindowPlane* plane = desktop->planeOf(window)) plane->removeSubview(window);
    if (activeDocumentWindow == window) activeDocumentWindow = nullptr;
    if (modalCaptureWindow == window) modalCaptureWindow = nullptr;
}

// ---- Modal loops and captures ----------------------------------------------------------

void UController::runModal(UWindow* dialog) {
    setMouseTracking(false);
    hideTooltips();
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(false);
        front->focusLost();
    }
    setCursor(nullptr, nullptr);
    if (UWindow* panel = desktop->getFrontPanel()) panel->setHilited(false);
    win::WindowHandle heldCapture;
    if (!inModalLoop && frameWindow && system) {
        heldCapture = system->getCapture();
        system->releaseCapture();
        frameDisabledByModal = true;
        system->enableWindow(frameWindow, false);
    }
    UWindowPlane* modalPlane = desktop->getModalPlane();
    if (dialog) {
        modalPlane->addSubview(dialog);
        dialog->show();
        if (system && dialog->getHandle()) {
            system->setForegroundWindow(dialog->getHandle());
            system->setActiveWindow(dialog->getHandle());
            system->bringWindowToTop(dialog->getHandle());
        }
    }
    const bool outer = inModalLoop;
    inModalLoop = true;
    while (inModalLoop && system) processNextMessage();
    // A dialog destroyed inside the loop has left the plane already.
    if (dialog && modalPlane->holds(dialog)) {
        hideTooltips();
        dialog->focusLost();
        modalPlane->removeSubview(dialog);
    }
    inModalLoop = outer;
    if (!outer && frameWindow && system) {
        system->enableWindow(frameWindow, true);
        frameDisabledByModal = false;
        if (heldCapture) system->setCapture(heldCapture);
    }
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(true);
        setActiveDocumentWindow(front, true);
    }
    if (UWindow* panel = desktop->getFrontPanel()) panel->setHilited(true);
}

void UController::endModal(UWindow* window) {
    inModalLoop = false;
    if (window && activeDocumentWindow == window) activeDocumentWindow = nullptr;
}

void UController::beginModalCapture(UWindow* window) {
    if (window) desktop->getModalPlane()->addSubview(window);
    modalCaptureWindow = window;
    setMouseTracking(false);
    hideTooltips();
    setCursor(nullptr, nullptr);
    if (system) system->releaseCapture();
    if (!window) return;
    if (menuBar) menuBar->setDisabled(true);
    window->activate();
    if (system && window->getHandle()) system->bringWindowToTop(window->getHandle());
}

void UController::endModalCapture(UWindow* window) {
    modalCaptureWindow = nullptr;
    if (window) {
        hideTooltips();
        window->focusLost();
    }
    if (menuBar) menuBar->setDisabled(false);
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(true);
        setActiveDocumentWindow(front, true);
    }
    if (window) desktop->getModalPlane()->removeSubview(window);
    trackMouseHover(getMousePosition());
}

// ---- Menus and commands ----------------------------------------------------------------

void UController::setMenuBar(UMenuBar* bar) { UMenuBar::exchange(menuBar, bar, nullptr); }

void UController::scheduleMenuUpdate(UMenuBar* bar) {
    if (!bar || menuBarsToUpdate.includes(bar)) return;
    bar->setUpdateScheduled(true);
    bar->retain();
    menuBarsToUpdate.append(bar);
}

bool UController::dispatchCommand(int commandId) { return menuBar && menuBar->dispatchCommand(commandId); }

bool UController::sendEditCommand(int commandId) {
    if (!editView || !menuBar) return false;
    UMenuItem* item = nullptr;
    for (int i = 0; i < menuBar->getMenuCount() && !item; ++i) item = menuBar->getMenuAt(i)->findItem(commandId, false);
    if (!item || item->getTag() < firstEditTag || item->getTag() > lastEditTag) return false;
    FMessage* chosen = new FMessage(menuChosenMessage);
    chosen->addObjectAttribute(menuItemAttribute, item, false);
    chosen->addIntAttribute(tagAttribute, item->getTag());
    editView->handleMessage(chosen);
    chosen->release();
    return true;
}

// ---- Mouse -----------------------------------------------------------------------------

bool UController::setMouseTracking(bool on) {
    const bool old = mouseTracking;
    mouseTracking = on;
    if (old && !on) trackMouseHover(getMousePosition());
    return old;
}

UPoint UController::getMousePosition() const {
    win::Point position;
    if (system) system->getCursorPos(position);
    return UPoint(position.x, position.y);
}

int UController::getMouseButtons() const {
    if (!system) return 0;
    int buttons = 0;
    if (system->getAsyncKeyState(win::VK_LBUTTON) & 0x8000) buttons |= leftButton;
    if (system->getAsyncKeyState(win::VK_MBUTTON) & 0x8000) buttons |= middleButton;
    if (system->getAsyncKeyState(win::VK_RBUTTON) & 0x8000) buttons |= rightButton;
    return buttons;
}

int UController::pollModifiers() {
    modifiers = 0;
    if (!system) return modifiers;
    if (system->getAsyncKeyState(win::VK_MENU) & 0x8000) modifiers |= altBit;
    if (system->getAsyncKeyState(win::VK_CONTROL) & 0x8000) modifiers |= controlBit;
    if (system->getAsyncKeyState(win::VK_SHIFT) & 0x8000) modifiers |= shiftBit;
    return modifiers;
}

// The search for a view that wants the hover goes front-most first and into
// the subviews of a view that declines.
UView* UController::offerMouseEntered(UView* view, const UPoint& screenPoint) {
    const CmLinkedList* list = view->getSubviews();
    if (!list) return nullptr;
    std::vector<UView*> subviews;
    auto iterator = list->createIterator();
    while (!iterator->isDone()) subviews.push_back(static_cast<UView*>(iterator->next()));
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        UView* subview = *it;
        UPoint inSuperview = screenPoint;
        view->screenToLocal(inSuperview);
        if (!subview->isVisible() || subview->isDisabled() || !subview->getFrame().contains(inSuperview)) continue;
        UPoint local = screenPoint;
        subview->screenToLocal(local);
        if (subview->mouseEntered(local)) return subview;
        if (UView* inner = offerMouseEntered(subview, screenPoint)) return inner;
    }
    return nullptr;
}

void UController::trackMouseHover(const UPoint& screenPoint) {
    if (mouseTracking || busyCursor || modalCaptureWindow) return;
    UWindow* window = desktop->windowFromPoint(screenPoint);
    if (UView* hovered = hoveredView; hovered && hovered->isInWindow()) {
        UPoint local = screenPoint;
        hovered->screenToLocal(local);
        URect visible;
        hovered->getVisibleClientRect(visible);
        if (visible.contains(local) && window == hovered->getWindow()) {
            tellTooltips(window, screenPoint);
            if (hovered->mouseMoved(local)) return;
        } else {
            hideTooltips();
            if (!hovered->mouseExited(local) && hovered->mouseMoved(local)) return;
            if (hovered == cursorView) setCursor(nullptr, nullptr);
            hoveredView = nullptr;
        }
    }
    if (!window || window->isDisabled()) return;
    UPoint inWindow = screenPoint;
    window->screenToLocal(inWindow);
    tellTooltips(window, screenPoint);
    if (window->mouseEntered(inWindow)) {
        hoveredView = window;
        return;
    }
    if (UView* entered = offerMouseEntered(window, screenPoint)) {
        hoveredView = entered;
        return;
    }
    if (URect(window->getWidth() - 1, window->getHeight() - 1).contains(inWindow)) setCursor(nullptr, nullptr);
}

// An empty cursor shows the arrow rather than hiding the pointer.
win::CursorHandle UController::shownHandle(const UCursor* shown) const {
    if (shown && shown->getHandle()) return shown->getHandle();
    return system ? system->loadCursor(win::IDC_ARROW) : win::CursorHandle {};
}

void UController::tellTooltips(UWindow* window, const UPoint& screenPoint) {
    UToolTipCollection* tooltips = UToolTipCollection::get();
    if (!tooltipsEnabled || !tooltips || !window || !window->isActive()) return;
    UPoint inWindow = screenPoint;
    window->screenToLocal(inWindow);
    tooltips->update(window, inWindow);
}

void UController::hideTooltips() {
    if (UToolTipCollection* tooltips = UToolTipCollection::get()) tooltips->hide();
}

void UController::setCursor(UCursor* newCursor, UView* view) {
    if (desktop && cursorView == desktop && newCursor && view) {
        newCursor->release();
        return;
    }
    if (newCursor == cursor && view == cursorView) {
        if (newCursor) newCursor->release();
        return;
    }
    if (system) system->setCursor(shownHandle(newCursor));
    if (cursor) cursor->release();
    cursor = newCursor;
    cursorView = view;
}

void UController::reapplyCursor() {
    if (system) system->setCursor(shownHandle(cursor));
}

void UController::showBusyCursor(bool on) {
    busyCursor = on;
    if (!system) return;
    if (on) {
        system->setCursor(system->loadCursor(win::IDC_WAIT));
    } else {
        reapplyCursor();
    }
}

bool UController::waitForInput(std::uint32_t deadline) {
    const auto remaining = static_cast<std::int32_t>(deadline - getTickCount());
    if (remaining <= 0) return false;
    system->waitForInput(static_cast<std::uint32_t>(remaining));
    return true;
}

// Waits on the queue, never spinning: each wake-up is new input or the end of
// the double-click time.
bool UController::isDoubleClick() {
    if (clickState >= 0) return clickState == clickDouble;
    clickState = clickSingle;
    if (!system) return false;
    const URect box = clickBoxAround(lastClickPosition);
    const std::uint32_t deadline = system->getMessageTime() + system->getDoubleClickTime();
    for (;;) {
        if (!box.contains(getMousePosition())) return false;
        win::Message waiting;
        if (system->peekMessage(waiting, {}, win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN, win::PM_NOREMOVE)) {
            // A press of another window, or with other buttons, is its own click.
            if (currentMessage.message == win::WM_LBUTTONDOWN &&
                (waiting.wParam != currentMessage.wParam || waiting.window != currentMessage.window)) {
                return false;
            }
            system->peekMessage(waiting, {}, win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN, win::PM_REMOVE | win::PM_NOYIELD);
            clickState = clickDouble;
            return true;
        }
        if (!waitForInput(deadline)) return false;
    }
}

bool UController::waitForDragStart() {
    if (!system || getMouseButtons() == 0) return false;
    const URect box = clickBoxAround(lastClickPosition);
    const std::uint32_t start = getTickCount();
    bool left = false;
    for (;;) {
        const int buttons = getMouseButtons();
        if (!left && !box.contains(getMousePosition())) left = true;
        if (left && dragDelay <= 0) return true;
        if (buttons == 0) return false;
        if (left) {
            const std::uint32_t waited = getTickCount() - start;
            if (waited > static_cast<std::uint32_t>(dragDelay)) return true;
            system->waitForInput(static_cast<std::uint32_t>(dragDelay) - waited + 1);
        } else {
            system->waitForInput(system->getDoubleClickTime());
        }
    }
}

// ---- Timers ----------------------------------------------------------------------------

UTimer* UController::createTimer(CmObject* receiver, std::int32_t userValue, std::int32_t periodMs) {
    auto* timer = new UTimer(receiver, userValue, periodMs);
    if (system && frameWindow) {
        const auto id = reinterpret_cast<std::uintptr_t>(timer);
        timer->setNativeId(system->setTimer(frameWindow, id, static_cast<std::uint32_t>(std::max(periodMs, 0))));
    }
    timers.push_back(timer);
    return timer;
}

void UController::destroyTimer(UTimer* timer) {
    const auto found = std::find(timers.begin(), timers.end(), timer);
    if (found == timers.end()) return;
    timers.erase(found);
    if (timer->getNativeId() != 0 && system && frameWindow) system->killTimer(frameWindow, timer->getNativeId());
    timer->release();
}

void UController::dispatchTimerMessage(UTimer* timer) {
    if (!timer || !timer->getReceiver()) return;
    FMessage* fired = new FMessage(timerMessage);
    fired->addObjectAttribute(timerAttribute, timer, false);
    timer->getReceiver()->handleMessage(fired);
    fired->release();
}
