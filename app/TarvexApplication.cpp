#include "app/TarvexApplication.h"

#include "project/PArrangement.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Monitor.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNPath.h"

#include <string>

UTranslationRecord TarvexApplication::untitledText { "Untitled" };

TarvexApplication::TarvexApplication(int noMdi, const char* version) : PApplication(noMdi, version) {
}

bool TarvexApplication::startUp() {
    PApplication::startUp();
    const UController* controller = getController();
    if (controller && controller->isNoMdi() && UDesktop::get()->getDocumentPlane()->getFrontWindow() == nullptr) {
        openWindow(nullptr);
    }
    return true;
}

void TarvexApplication::showProject(PArrangement* document) {
    auto* window = dynamic_cast<UDocWindow*>(document->getWindow());
    if (!window) return;
    // Project windows keep their size and take the next place of the cascade,
    // unless the project brings the places its windows had.
    const URect place = nextFrame();
    URect frame = window->getFrame();
    frame.moveTo({ place.left, place.top });
    window->setFrame(frame, false);
    ++openedCount;
    attachWindow(window);
    document->showWindowAsStored();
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
    showWindow(window);
    return window;
}

void TarvexApplication::showWindow(UDocWindow* window) {
    attachWindow(window);
    window->show();
}

void TarvexApplication::attachWindow(UDocWindow* window) {
    window->carryProgramMenus();
    UDesktop::get()->addOwnedWindow(window);
}

bool TarvexApplication::openDocument(FNPath* path) {
    if (!path) return false;
    return PApplication::openDocument(path);
}

int TarvexApplication::handleMessage(FMessage* message) {
    // Only the menus' messages carry a tag: the idle tick's, ten a second standing still,
    // are not searched for one.
    const bool menu = message->isId(UController::menuEnableMessage) || message->isId(UController::menuChosenMessage);
    if (!menu) return PApplication::handleMessage(message);
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    const UController* controller = getController();
    UWindow* active = controller ? controller->getActiveDocumentWindow() : nullptr;
    if (message->isId(UController::menuEnableMessage)) {
        if (tag == newTag) return 1;
        if (tag == closeTag) return active ? 1 : 0;
    }
    if (message->isId(UController::menuChosenMessage)) {
        if (tag == newTag) {
            newDocument(0);
            return 1;
        }
        if (tag == closeTag) {
            if (active) active->close();
            return 1;
        }
    }
    return PApplication::handleMessage(message);
}
