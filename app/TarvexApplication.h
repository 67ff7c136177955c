#pragma once

// The program's application object: the standard menus with the Window and
// Help menus, document windows for new and opened documents, inside the
// frame or as windows of their own, the About box, and the settings of the
// run: the defaults store opened before the start-up hooks, the auto-saved
// objects restored before the first message, and both saved at the end.

#include "collect/UTranslationRecord.h"
#include "gui/application/UApplication.h"

#include <cstdint>

class UDocWindow;
class URect;

class TarvexApplication : public UApplication {
public:
    static constexpr const char* programName { "Tarvex" };
    // The About box's picture: bitmap 1 of the program's resources.
    static constexpr int aboutPictureId { 1 };
    // The key colour of the picture's corners, 0xRRGGBB.
    static constexpr std::uint32_t aboutKeyColor { 0xFF00FF };
    static UTranslationRecord helpMenuText;
    static UTranslationRecord aboutText;
    static UTranslationRecord untitledText;
    static UTranslationRecord versionText;
    // New windows step down and right from the first place by this much.
    static constexpr int cascadeStep { 24 };
    static constexpr int cascadeSteps { 8 };
    static constexpr int documentWidth { 560 };
    static constexpr int documentHeight { 360 };
    static constexpr int firstDocumentOffset { 20 };

    TarvexApplication(int noMdi, const char* version);
    // Saves the defaults store and the auto-saved objects, then clears the store.
    ~TarvexApplication() override;

    int handleMessage(FMessage* message) override;
    // Opens the defaults store, before the start-up hooks register their settings.
    void didStart() override;
    // Restores the auto-saved objects, then the standard start.
    bool startUp() override;
    UMenuBar* createMenuBar() override;
    // Without the splash flag: the program's picture, name and version.
    void showAbout(bool splash) override;
    // The About box's text: the name, then the translated "Version" and the version.
    CmText aboutBoxText() const;
    bool openDocument(FNPath* path) override;

private:
    UDocWindow* openWindow(const char* title);
    URect nextFrame() const;

    // This run opened the defaults store, so it saves it at the end.
    bool storeOpened { false };
    int untitledCount { 0 };
    int openedCount { 0 };
};
