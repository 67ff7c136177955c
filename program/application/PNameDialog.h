#pragma once

// A small modal dialog that asks for one text: a labelled field with OK and
// Cancel, as "Save as Template" asks for the template's name.

#include "collect/CmText.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UTextEdit;

class PNameDialog : public UModalDialog {
    TARVEX_CLASS(PNameDialog)

    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr int dialogWidth { 300 };
    static constexpr int dialogHeight { 110 };

    PNameDialog() = default;
    PNameDialog(const char* title, const char* label);

    void update(CmObject* sender, FChangeMessage message) override;

    bool isCancelled() const { return cancelled; }
    // The field's text as it was when the dialog closed with OK.
    const CmText& getText() const { return text; }
    UTextEdit* getField() const { return field; }

private:
    UTextEdit* field { nullptr };  // a subview
    CmText text;
    bool cancelled { true };
};
