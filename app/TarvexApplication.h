#pragma once

// The program object of the tarvex executable: it shows each open project's
// window, inside the frame or as a window of its own with its own menus; a
// handed-over file that is not a project goes into the active project's pool.

#include "application/PApplication.h"
#include "collect/UTranslationRecord.h"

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
    // Handed-over files go to the program object.
    bool openDocument(FNPath* path) override;

protected:
    void showProject(PArrangement* document) override;

private:
    // A plain window: without the frame the program shows itself through one.
    UDocWindow* openWindow(const char* title);
    // With its own menus when there is no frame, owned by the desktop, shown.
    void showWindow(UDocWindow* window);
    // The same without showing it.
    void attachWindow(UDocWindow* window);
    URect nextFrame() const;

    int untitledCount { 0 };
    int openedCount { 0 };
};
