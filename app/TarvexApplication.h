#pragma once

// The program object of the tarvex executable: the program object with plain
// document windows standing in for project windows until projects open
// their own: each open project gets one, a handed-over file that is not a
// project gets one too, inside the frame or as a window of its own with its
// own menus.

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
    // Project files go to the program object.
    bool openDocument(FNPath* path) override;

protected:
    void showProject(PArrangement* document) override;

private:
    // A project's window when a document is given.
    UDocWindow* openWindow(const char* title, PArrangement* document = nullptr);
    URect nextFrame() const;

    int untitledCount { 0 };
    int openedCount { 0 };
};
