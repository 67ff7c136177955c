#include "gui/application/UController.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UApplication.h"
#include "gui/drawing/UColorSpace.h"
#include "gui/menus/UMenuBar.h"
#include "gui/views/UToolTipCollection.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowClasses.h"
#include "platform/win/Commands.h"
#include "platform/win/InstanceChannel.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Monitor.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowPlacement.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNFileSystem.h"
#include "storage/FRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TARVEX_DEFINE_CLASS_NO_FACTORY(UController, CmObject, 0)

namespace {

UController* theController { nullptr };

// The first %s is the program's name, the second why it has no channel.
UTranslationRecord channelWarningText {
    "%s runs without its single-instance channel, because %s.\nA file opened from outside now starts another "
    "copy of the program instead of coming to this one."
};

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

}  // namespace

UController::UController(int noMdi, const char* applicationName)
    : noMdi(noMdi),
      system(win::WindowSystem::get()),
      cursors(system),
      timers(system),
      applicationName(applicationName ? applicationName : "") {
    theController = this;
    language = languageFromLocale();
    desktop = new UDesktop;
    UToolTipCollection::setGlobal(new UToolTipCollection);
    if (!startWindowSystem()) quitRequested = true;
    UColorSpace::startUp();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->setWakeUp(&wakeForMessages, nullptr);
    FNFileSystem::setLoopStep(&stepForFileSearch);
}

UController::~UController() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->setWakeUp(nullptr, nullptr);
    FNFileSystem::setLoopStep(nullptr);
    cursors.release();
    FTerminator::runTerminators();
    UMenuBar::exchange(menuBar, nullptr, nullptr);
    timers.destroyAll(frameWindow);
    while (!menuBarsToUpdate.isEmpty()) menuBarsToUpdate.removeFirst()->release();
    UColorSpace::shutDown();
    shutdownWindowSystem();
    // Windows the desktop still owns go with it; they find no desktop to leave.
    UDesktop* going = desktop;
    desktop = nullptr;
    going->release();
    UToolTipCollection::setGlobal(nullptr);
    theController = nullptr;
}

UController* UController::get() {
    return theController;
}

// A menu loop would hold the main loop until the user dismissed the menus.
void UController::quit() {
    quitRequested = true;
    if (system) system->endMenu();
}

int UController::handleMessage(FMessage* message) {
    if (!message->isNamed(notificationMessage)) return 0;
    CmObject* text = message->getObjectAttribute(textAttribute);
    if (text && text->isKindOf("CmString")) UAlert::show(static_cast<CmString*>(text)->getChars());
    return 1;
}

// ---- The window system -----------------------------------------------------------------

bool UController::startWindowSystem() {
    if (!system) return false;
    frameClassName = applicationName + frameClassSuffix;
    folders.find();
    if (!UWindowClasses::registerAll(frameClassName.getChars(), &frameWindowProc)) {
        startError = "the window classes cannot be registered";
        return false;
    }
    instanceChannel = std::make_unique<win::InstanceChannel>();
    switch (instanceChannel->start(applicationName.getChars(), UApplication::getCommandLine(), startError)) {
    case win::InstanceChannel::Start::first: break;
    case win::InstanceChannel::Start::handedOver:
        handedOver = true;
        handedOverTo = instanceChannel->getReceiver();
        instanceChannel.reset();
        return false;
    case win::InstanceChannel::Start::unavailable:
        // Without the channel the program still serves the user; it never uses what it refused.
        channelWarning = startError;
        startError.clear();
        instanceChannel.reset();
        break;
    case win::InstanceChannel::Start::failed: instanceChannel.reset(); return false;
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
    if (instanceChannel) instanceChannel->listen(frameWindow, win::WM_SECONDINSTANCE);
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
    const bool meets =
        rect.left <= reach.right && rect.right >= reach.left && rect.top <= reach.bottom && rect.bottom >= reach.top;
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

bool UController::holdsHandOvers() const {
    return inModalLoop || inMenuLoop || alertRunning || modalCaptureWindow || desktop->getFrontModalWindow();
}

void UController::stepHandOvers() {
    if (!instanceChannel || !application) return;
    // Asked after every message: with nothing handed over and nothing to say, as almost
    // always, the desktop's planes are not walked for a modal window.
    if (!handOvers.hasRefusals() && !instanceChannel->hasText()) return;
    if (holdsHandOvers()) return;
    std::string text;
    if (!instanceChannel->takeText(text)) {
        handOvers.sayRefusals(getTickCount());
        return;
    }
    handOvers.open(text, application, getTickCount());
    // The next one after the messages that wait now, the user's input among them.
    if (instanceChannel->hasText()) system->postMessage(frameWindow, win::WM_SECONDINSTANCE, 0, 0);
}

void UController::sayChannelWarning() {
    if (channelWarning.empty()) return;
    std::string text = getTranslatedString(&channelWarningText);
    for (const std::string& part : { std::string(applicationName.getChars()), channelWarning }) {
        const std::size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, part);
    }
    UAlert::show(text.c_str());
}
