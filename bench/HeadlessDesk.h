#pragma once

// A headless window system with a scheme, a controller and one shown document
// window of its own class: the desk the GUI benchmarks set their controls on.

#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <memory>

class HeadlessDesk {
public:
    HeadlessDesk(const char* windowClass, const char* title, const URect& frame)
        : system(std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>())) {
        win::WindowClass registered;
        registered.name = windowClass;
        registered.procedure = &UWindow::commonWindowProc;
        system->registerClass(registered);
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        window = new DeskWindow(windowClass, title, frame);
        window->show();
    }

    ~HeadlessDesk() {
        closeWindows();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
    }

    HeadlessDesk(const HeadlessDesk&) = delete;
    HeadlessDesk& operator=(const HeadlessDesk&) = delete;

    UWindow* getWindow() const { return window; }
    UController* getController() const { return controller; }

    // Before the values the controls show are let go.
    void closeWindows() {
        if (!window) return;
        UDesktop::get()->closeAllWindows();
        controller->processPendingMessages();
        window = nullptr;
    }

private:
    class DeskWindow : public UWindow {
    public:
        DeskWindow(const char* windowClass, const char* title, const URect& frame)
            : UWindow(frame, WindowResizable, title) {
            attachNativeWindow(
                win::WindowSystem::get()->createWindow(0, windowClass, title, win::WS_OVERLAPPED | win::WS_CAPTION,
                                                       frame.left, frame.top, frame.getWidth(), frame.getHeight(), {}));
            UController::get()->addDocumentWindow(this);
        }
    };

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    UWindow* window { nullptr };
};
