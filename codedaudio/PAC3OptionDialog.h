#pragma once

// The options dialog of the Dolby Digital export: the encoder's editor with OK and
// Cancel. Cancel and the close box both cancel the export; keys the dialog does not use
// go to the editor.

#include "exportengines/POptionDialog.h"

class CodedExportEngine;

class PAC3OptionDialog : public POptionDialog {
    TARVEX_CLASS(PAC3OptionDialog)

    PAC3OptionDialog() = default;
    // Neither the view, the flag nor the engine is owned; not shown until run.
    PAC3OptionDialog(UView* editor, bool* result, CodedExportEngine* engine);

    void update(CmObject* sender, FChangeMessage message) override;
    // The close box: the export is cancelled.
    bool canClose() override;
    bool keyDown(const UKeyCode& key) override;

private:
    UView* editor { nullptr };
    bool* result { nullptr };
    CodedExportEngine* engine { nullptr };
    bool answered { false };
};
