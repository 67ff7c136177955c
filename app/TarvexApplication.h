#pragma once

// The program's application object: the standard menus with the Window and
// Help menus, and document windows for new and opened documents, inside the
// frame or as windows of their own.

#include "gui/application/UApplication.h"

class UDocWindow;
class URect;

class TarvexApplication : public UApplication {
public:
    static constexpr const char* programName { "Tarvex" };
    static constexpr const char* helpMenuText { "Help" };
    static constexpr const char* aboutText { "About Tarvex" };
    static constexpr const char* untitledText { "Untitled" };
    // New windows step down and right from the first place by this much.
    static constexpr int cascadeStep { 24 };
    static constexpr int cascadeSteps { 8 };
    static constexpr int documentWidth { 560 };
    static constexpr int documentHeight { 360 };
    static constexpr int firstDocumentOffset { 20 };

    TarvexApplication(int noMdi, const char* version);

    int handleMessage(FMessage* message) override;
    bool startUp() override;
    UMenuBar* createMenuBar() override;
    bool openDocument(FNPath* path) override;

private:
    UDocWindow* openWindow(const char* title);
    URect nextFrame() const;

    int untitledCount { 0 };
    int openedCount { 0 };
};
