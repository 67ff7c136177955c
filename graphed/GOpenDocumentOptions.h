#pragma once

// The dialog of the ways to start working: open one of the recent documents,
// open another through the open dialog, or make a new project. The choice
// reaches the application as a posted "StartupAction" message, so that the
// document opens after the dialog has gone; in top-level window mode, where
// the program has no window without a document, Cancel is Quit.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UStringList;
class UTextButton;

class GOpenDocumentOptions : public UModalDialog {
    TARVEX_CLASS(GOpenDocumentOptions)

    static constexpr int dialogWidth { 400 };
    static constexpr int dialogHeight { 200 };
    static constexpr std::int32_t openSelectionTag { 1 };
    static constexpr std::int32_t openOtherTag { 101 };
    static constexpr std::int32_t newProjectTag { 100 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr const char* helpTopic { "open options" };
    static constexpr const char* titleFormat { "%s Open Document Options" };
    // The message to the application and its attributes.
    static constexpr const char* startupActionMessage { "StartupAction" };
    static constexpr const char* typeAttribute { "Type" };
    static constexpr const char* pathAttribute { "Path" };
    // The message's types: a new document, open (a path, or the open dialog
    // without one), and the dialog was dismissed.
    static constexpr std::int32_t newDocumentType { 0 };
    static constexpr std::int32_t openDocumentType { 1 };
    static constexpr std::int32_t dismissedType { 2 };
    static constexpr int buttonColumnPadding { 20 };
    static constexpr int minimumListWidth { 120 };
    static constexpr int minimumHeight { 150 };
    static constexpr int fullPathMaximumWidth { 800 };
    static constexpr int nameMaximumWidth { 500 };
    static constexpr int rowHeightMetric { 7 };

    // Lists the recent documents; the dialog is marked open until it goes.
    GOpenDocumentOptions();
    GOpenDocumentOptions(const GOpenDocumentOptions&) = delete;
    GOpenDocumentOptions& operator=(const GOpenDocumentOptions&) = delete;
    // Tells the application the dialog was dismissed.
    ~GOpenDocumentOptions() override;

    // A pressed button posts its choice to the application and closes.
    void update(CmObject* sender, FChangeMessage message) override;
    // The keys go to the first control that takes them.
    bool show() override;
    // Ctrl+Q quits in top-level window mode.
    bool keyDown(const UKeyCode& key) override;

    static bool isOpen() { return open; }
    UStringList* getList() const { return list; }
    UTextButton* getOpenSelectionButton() const { return openSelection; }
    UTextButton* getNewProjectButton() const { return newProject; }
    UTextButton* getCancelButton() const { return cancel; }
    bool showsFullPaths() const { return fullPaths; }

    // Posts "StartupAction" with the type (and the path when given, copied) to
    // the application the controller runs.
    static void postStartupAction(std::int32_t type, const CmObject* path);

private:
    UTextButton* addButton(const URect& rect, const char* text, std::int32_t tag, std::uint32_t autosize);
    void choose(std::int32_t tag);

    static bool open;

    UStringList* list { nullptr };
    UTextButton* openSelection { nullptr };
    UTextButton* newProject { nullptr };
    UTextButton* cancel { nullptr };
    bool fullPaths { false };
};
