#pragma once

// The program object of the tarvex executable: the program object with plain
// document windows standing in for project windows until projects open
// their own: File > New and a document handed over open one, inside the
// frame or as a window of its own with its own menus.

#include "collect/UTranslationRecord.h"
#include "program/application/PApplication.h"

#include <cstdint>

class UDocWindow;
class URect;

class TarvexApplication : public PApplication {
public:
    static UTranslationRecord untitledText;
    // New windows step down and right from the first place by this much.
    static constexpr int cascadeStep { 24 };
    static constexpr int cascadeSteps { 8 };
    static constexpr int documentWidth { 560 };
    static constexpr int documentHeight { 360 };
    static constexpr int firstDocumentOffset { 20 };

    TarvexApplication(int noMdi, const char* version);

    // The standard menu tags New and Close, as the frame's own menus send them.
    int handleMessage(FMessage* message) override;
    // Without the frame the program shows itself through a document window.
    bool startUp() override;
    GDocument* newDocument(int flag) override;
    bool openDocument(FNPath* path) override;

private:
    UDocWindow* openWindow(const char* title);
    URect nextFrame() const;

    int untitledCount { 0 };
    int openedCount { 0 };
};
