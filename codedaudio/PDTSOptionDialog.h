#pragma once

// The options dialog of the DTS export: the Dolby Digital export's dialog under its own name.

#include "codedaudio/PAC3OptionDialog.h"

class PDTSOptionDialog : public PAC3OptionDialog {
    TARVEX_CLASS(PDTSOptionDialog)

    PDTSOptionDialog() = default;
    PDTSOptionDialog(UView* editor, bool* result, CodedExportEngine* engine)
        : PAC3OptionDialog(editor, result, engine) { }
};
