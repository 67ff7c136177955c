#pragma once

// The file selectors' dialog of the running program: each question is one
// modal UFileDialogWindow, started in the selector's folder.

#include "gui/windows/UFileSelectorDialog.h"

class UFileDialog : public UFileSelectorDialog {
public:
    bool ask(UFileSelector& selector, Answer& answer) override;
};
