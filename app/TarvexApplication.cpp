#include "app/TarvexApplication.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Monitor.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"

#include <string>

UTranslationRecord TarvexApplication::helpMenuText { "Help" };
UTranslationRecord TarvexApplication::aboutText { "About Tarvex" };
UTranslationRecord TarvexApplication::untitledText { "Untitled" };
UTranslationRecord TarvexApplication::versionText { "Version" };

TarvexApplication::TarvexApplication(int noMdi, const char* version) : UApplication(noMdi, programName) {
    setVersionText(version, "");
}

// Only a run that opened the store saves it (and only once it restored the
// auto-saved objects), so a start that handed its document over or failed
// leaves the settings as they were. Either way the objects registered for
// saving go with this application.
TarvexApplication::~TarvexApplication() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (storeOpened) defaults->saveAll();
    defaults->clear();
}

void TarvexApplication::didStart() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->open(FDefaultPool::programStoreName, getName(), FDefaultPool::programVersion);
        storeOpened = true;
    }
}

UMenuBar* TarvexApplication::createMenuBar() {
    UMenuBar* bar = UApplication::createMenuBar();
    bar->addWindowMenu();
    auto* help = new UMenu(getTranslatedString(&helpMenuText));
    help->appendItem(getTranslatedString(&aboutText), aboutTag, this);
    bar->addMenu(help);
    return bar;
}

bool TarvexApplication::startUp() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->restoreAutoSavers();
    UApplication::startUp();
    // Without the frame the program shows itself through its document windows.
    const UController* controller = getController();
    if (controller && controller->isNoMdi() && UDesktop::get()->getDocumentPlane()->getFrontWindow() == nullptr) {
        openWindow(nullptr);
    }
    return true;
}

URect TarvexApplication::nextFrame() const {
    const int step = cascadeStep * (openedCount % cascadeSteps);
    int left = firstDocumentOffset + step;
    int top = firstDocumentOffset + step;
    const UController* controller = getController();
    win::WindowSystem* system = win::WindowSystem::get();
    if (controller && controller->isNoMdi() && system) {
        // Without MDI a frame is a place on the screen.
        for (const win::Monitor& monitor : system->getMonitors()) {
            if (!monitor.primary) continue;
            left += monitor.workRect.left;
            top += monitor.workRect.top;
        }
    }
    return URect(left, top, left + documentWidth, top + documentHeight);
}

UDocWindow* TarvexApplication::openWindow(const char* title) {
    std::string name;
    if (title) {
        name = title;
    } else {
        name = std::string(getTranslatedString(&untitledText)) + " " + std::to_string(++untitledCount);
    }
    auto* window = new UDocWindow(nextFrame(), UDocWindow::defaultStyle(), name.c_str());
    ++openedCount;
    UController* controller = getController();
    if (controller && controller->isNoMdi()) {
        // Each window of its own carries the menus.
        UMenuBar* bar = createMenuBar();
        window->setMenuBar(bar);
        bar->release();
    }
    UDesktop::get()->addOwnedWindow(window);
    window->show();
    return window;
}

void TarvexApplication::showAbout(bool splash) {
    if (splash) return;
    auto* picture = new UBitmapResource(aboutPictureId, nullptr);
    // The picture's corners are magenta: the desktop shows through them.
    picture->setTransparentColor(UColor::fromRgb(aboutKeyColor));
    UAlert::showWithIcon(aboutBoxText().getChars(), picture);
    picture->release();
}

CmText TarvexApplication::aboutBoxText() const {
    CmText text(getName());
    text.append("\n");
    text.append(getTranslatedString(&versionText));
    text.append(" ");
    text.append(getVersionText());
    return text;
}

bool TarvexApplication::openDocument(FNPath* path) {
    if (!path) return false;
    const CmText& name = path->getNameText();
    openWindow(name.isEmpty() ? nullptr : name.getChars());
    return true;
}

int TarvexApplication::handleMessage(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    const UController* controller = getController();
    UWindow* active = controller ? controller->getActiveDocumentWindow() : nullptr;
    if (message->isId(UController::menuEnableMessage)) {
        if (tag == newTag) return 1;
        if (tag == closeTag) return active ? 1 : 0;
    }
    if (message->isId(UController::menuChosenMessage)) {
        if (tag == newTag) {
            openWindow(nullptr);
            return 1;
        }
        if (tag == closeTag) {
            if (active) active->close();
            return 1;
        }
    }
    return UApplication::handleMessage(message);
}
