#pragma once

// The base of the program's application object: the application's name and
// version, the controller (and with it the window system), the ordered
// start-up (schemes, splash, start-up hooks, menu bar) before the main loop,
// the standard File and Edit menus and their commands, and documents handed
// over on the command line. Exactly one exists.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cstdint>

class FNPath;
class UController;
class UKeyCode;
class UMenu;
class UMenuBar;
class UMenuItem;
class UScheme;
class UWindow;

class UApplication : public FShared {
    TARVEX_CLASS(UApplication)

    // Standard menu item tags.
    enum StandardTag : std::int32_t {
        newTag = 1,
        openTag,
        closeTag,
        saveTag,
        saveAsTag,
        revertTag,
        quitTag,
        undoTag,
        redoTag,
        cutTag,
        copyTag,
        pasteTag,
        deleteTag,
        selectAllTag,
        selectNoneTag,
        aboutTag
    };
    // The splash waits at most this long, looking for a held button or modifier this often.
    static constexpr std::uint32_t splashWaitLimit { 8000 };
    static constexpr std::uint32_t splashPollPeriod { 20 };
    static constexpr const char* uninitializedText { "Uninitialized" };
    static constexpr const char* unknownCreatorCode { "????" };

    // The user interface's texts, translated when first shown.
    static UTranslationRecord defaultName;
    static UTranslationRecord fileMenuText;
    static UTranslationRecord editMenuText;
    static UTranslationRecord newText;
    static UTranslationRecord openText;
    static UTranslationRecord closeText;
    static UTranslationRecord saveText;
    static UTranslationRecord saveAsText;
    static UTranslationRecord revertText;
    static UTranslationRecord quitText;
    static UTranslationRecord undoText;
    static UTranslationRecord redoText;
    static UTranslationRecord cutText;
    static UTranslationRecord copyText;
    static UTranslationRecord pasteText;
    static UTranslationRecord deleteText;
    static UTranslationRecord selectAllText;
    static UTranslationRecord selectNoneText;

    // No controller: for the class registry and for tests that make their own.
    UApplication();
    // Creates the controller, which starts the window system; name null is the translated "Application".
    UApplication(int noMdi, const char* name);
    UApplication(const UApplication&) = delete;
    UApplication& operator=(const UApplication&) = delete;
    // Deletes the controller it created (shut-down hooks, window system) and the schemes.
    ~UApplication() override;

    CmObject* clone() const override { return nullptr; }

    // The application of the process; null when none exists.
    static UApplication* get();
    // The program's command line: one document path, taken before anything
    // changes the current folder, so a relative path is made absolute now.
    static void setCommandLine(const char* text);
    static const char* getCommandLine();
    // The schemes createSchemes made: views take the first, dialogs and panels the second.
    static UScheme* getFirstScheme();
    static UScheme* getDialogScheme();

    // Standard menu commands (chosen and enable query) and command lines handed over.
    int handleMessage(FMessage* message) override;

    // Start-up in its fixed order, then the main loop; returns when it ends.
    virtual void run();
    // The steps of run that a program on another loop takes as well: the translations and
    // the schemes (their colours and metrics from the system); the menu bar on the controller.
    void loadLook();
    void installMenuBar();
    // Called by the controller's run before the first message.
    virtual bool startUp();
    virtual void didStart() { }
    // The controller stores the activation state here.
    virtual void setFlags(std::uint8_t newFlags) { flags = newFlags; }
    virtual std::uint8_t getFlags() const { return flags; }
    // The standard menu bar: File and Edit.
    virtual UMenuBar* createMenuBar();
    // Tags 1-7: the File menu's item; 8-15: the Edit menu's; else null.
    virtual UMenuItem* getStandardMenuItem(std::int32_t tag) const;
    virtual UMenu* getFirstMenu() const { return fileMenu; }
    virtual UMenu* getSecondMenu() const { return editMenu; }
    // A menu is going.
    virtual void forgetMenu(UMenu* menu);
    // One scheme held twice.
    virtual bool createSchemes(UScheme*& first, UScheme*& second);
    virtual bool quit();
    virtual const char* getName() const;
    virtual void setName(const char* name);
    virtual const char* getVersionText() const;
    virtual const char* getVersionSuffix() const;
    virtual void setVersionText(const char* text, const char* suffix);
    virtual const char* getCreatorCode() const { return unknownCreatorCode; }
    // With the splash flag the subclass shows its splash window; without, an
    // alert names the application.
    virtual void showAbout(bool splash);
    virtual void closeSplash();
    virtual bool openDocument(FNPath* path);
    // Keys nobody else took: the menu bar's shortcuts, unless a modal window is in front.
    virtual bool keyDown(const UKeyCode& key);

    // The mixer's stereo pan law (0 -6 dB, 1 -3 dB, 2 0 dB), which the program's pan texts follow.
    void setPanMode(int mode) { panMode = mode; }
    int getPanMode() const { return panMode; }

    UWindow* getSplashWindow() const { return splashWindow; }
    void setSplashWindow(UWindow* window) { splashWindow = window; }
    // Shortens the splash's wait before the main loop (automated runs); never past the limit.
    void setSplashWait(std::uint32_t milliseconds) { splashWait = std::min(milliseconds, splashWaitLimit); }
    std::uint32_t getSplashWait() const { return splashWait; }
    UController* getController() const { return controller; }

protected:
    // A subclass that replaces the standard Edit menu names its own here.
    void setSecondMenu(UMenu* menu) { editMenu = menu; }

private:
    void waitForSplash(std::uint32_t startTime);

    std::uint8_t flags { 0 };
    int panMode { 1 };
    UMenu* fileMenu { nullptr };
    UMenu* editMenu { nullptr };
    UWindow* splashWindow { nullptr };
    std::uint32_t splashWait { splashWaitLimit };
    // The controller this application made, deleted with it.
    UController* controller { nullptr };
};
