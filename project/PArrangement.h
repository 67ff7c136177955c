#pragma once

// The project document: owns a project's setup and root, pushes the setup into
// the shared transport, mixer and audio device when the project takes the play
// focus or its setup changes, hands the studio's devices over between open
// projects, and stores itself as the entry "Arrangement1" of a project file.

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GDocument.h"
#include "gui/layouts/UWindowLayoutSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FMemoryStream;
class FNPath;
class MRoot;
class PArrangeSetup;
class UWindow;
class UWindowLayout;

class PArrangement : public GDocument {
    TARVEX_CLASS(PArrangement)

    // Version 1 adds the track sheet's texts, version 2 the states of the project's windows.
    static constexpr int textsVersion { 1 };
    static constexpr int windowStatesVersion { 2 };
    // Kinds of openWindow: the project window and the browser.
    static constexpr int projectWindowKind { 0 };
    static constexpr int browserWindowKind { 1 };
    static constexpr const char* rateChangedMessage { "Rate Changed" };
    static constexpr const char* rootAttribute { "Root" };
    static constexpr const char* createAutomationMessage { "CreateAutomation" };
    static constexpr const char* controllerAttribute { "Controller" };
    static constexpr std::int32_t appendAtEnd { 32767 };
    // The track sheet's window, made by class name with a message carrying the root and the
    // project window's edit context; the window answers itself in "Window".
    static constexpr int trackSheetKind { 2 };
    static constexpr const char* trackSheetWindowClass { "PTrackSheetWindow" };
    static constexpr const char* openTrackSheetMessage { "OpenTrackSheet" };
    static constexpr const char* editContextAttribute { "EditContext" };
    static constexpr const char* windowAttribute { "Window" };

    static UTranslationRecord untitledText;
    static UTranslationRecord folderFailedText;
    static UTranslationRecord rateRefusedText;
    static UTranslationRecord sizeRefusedText;
    static UTranslationRecord addTrackText;

    // Empty, for the class registry: root and setup come from readFrom.
    PArrangement();
    // A new project in the folder (null allowed), listed with the project list, modified.
    explicit PArrangement(FNPath* folder);
    // Shares root and setup with the original, holding references of its own.
    PArrangement(const PArrangement& other);
    // A root this document owns leaves the project list.
    ~PArrangement() override;

    // While one lives, documents read on this thread stay apart from the
    // program: not listed with the project list, the studio and the window
    // states untouched when they go (the cleanup reads projects on its own
    // thread only to learn what they use).
    class DetachedReading {
    public:
        DetachedReading();
        ~DetachedReading();
        DetachedReading(const DetachedReading&) = delete;
        DetachedReading& operator=(const DetachedReading&) = delete;

    private:
        bool previous { false };
    };

    CmObject* clone() const override { return new PArrangement(*this); }
    // From the root: the setup's length follows it.
    void update(CmObject* sender, FChangeMessage message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // "CreateAutomation" makes an automation track; nothing else is answered.
    int handleMessage(FMessage* message) override;
    // Always true, so Save is always offered; see hasUnsavedChanges.
    bool isModified() const override { return true; }
    // The studio's modified state too.
    void clearModified() override;
    // Kind 0 makes the project window once; kind 2 opens the project's track sheet window or
    // brings the open one to the front; other kinds answer null.
    CmObject* openWindow(int kind) override;
    // The pool learns the document's path.
    void setPath(FNPath* path) override;
    // The layouts of the project's windows, written with the document.
    UWindowLayoutSet* getWindowStates() override { return &windowStates; }
    // A layout read from a project file's own entry becomes the current one; takes the reference.
    void adoptWindowLayout(UWindowLayout* layout);
    // Shows the project window as the stored states place it; as it is without states.
    void showWindowAsStored();

    bool isValid() const { return root != nullptr; }
    // Edits, the studio's changes, or takes recorded since the last save.
    bool hasUnsavedChanges() const;
    // Takes this run recorded for the project (into its record folder, or taken into its
    // pool) that no saved project refers to yet.
    std::vector<std::string> unsavedTakes() const;
    // Saved: the project's file refers to its takes now.
    void claimRecordedTakes();
    // Closed without saving: the unsaved takes go, except those another open project
    // uses. The number deleted.
    int deleteUnsavedTakes();
    // The empty take files a killed run left in the record folder go. The number deleted.
    int removeEmptyLeftoverTakes();
    // Copies the root's project folder into the path.
    void getFolder(FNPath* out) const;
    MRoot* getRoot() const { return root; }
    PArrangeSetup* getSetup() const { return setup; }

    // Into the transport, mixer (not full) and audio device; false without root or setup.
    bool applySetup(bool full);
    // Frame type, display format and length back from the transport and the root.
    void syncSetupFromTransport();
    void takePlayFocus();
    bool losePlayFocus();
    // The studio's settings while this project plays (the root keeps them).
    void setDeviceSettings(std::unique_ptr<FMemoryStream> settings);
    FMemoryStream* getDeviceSettings();

    const CmText& getEditor() const { return editor; }
    const CmText& getHeading() const { return heading; }
    const CmText& getProjectTitle() const { return projectTitle; }
    void setEditor(const char* text) { editor.assign(text); }
    void setHeading(const char* text) { heading.assign(text); }
    void setProjectTitle(const char* text) { projectTitle.assign(text); }

private:
    UWindow* openTrackSheet();
    void ownRoot(MRoot* newRoot);
    void applyToTransport(bool full);
    // True when the device's rate changed.
    bool applyToAudioDevice();
    void startAtAnOfferedRate();
    void takeSetupIntoRoot(bool& rootRateChanged);
    int createAutomation(FMessage* message);
    bool readTexts(FArchive* archive);

    UWindowLayoutSet windowStates;
    CmText editor;
    CmText heading;
    CmText projectTitle;
    MRoot* root { nullptr };  // retained
    PArrangeSetup* setup { nullptr };  // retained
    bool detached { false };
};
