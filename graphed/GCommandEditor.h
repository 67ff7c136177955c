#pragma once

// The "Key Commands" dialog: the editing view over the command table and
// Cancel, OK and "Reset All" along the bottom. Edits take effect at once;
// OK saves the defaults store (the key commands with it) and closes.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class GCommandEditorView;
class GCommandManager;
struct UTranslationRecord;

class GCommandEditor : public UModalDialog {
    TARVEX_CLASS(GCommandEditor)

    static constexpr int minimumWidth { 540 };
    static constexpr int minimumHeight { 330 };
    static constexpr int maximumSide { 10000 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t resetAllTag { 1000 };
    static constexpr const char* helpTopic { "keycommands" };
    static UTranslationRecord titleText;

    GCommandEditor() = default;
    // The table is not owned; the caller runs the dialog and releases it.
    explicit GCommandEditor(GCommandManager* table);

    void update(CmObject* sender, FChangeMessage message) override;

    GCommandEditorView* getEditorView() const { return editorView; }

private:
    GCommandEditorView* editorView { nullptr };
};
