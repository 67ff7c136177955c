#pragma once

// A progress dialog for an operation of several steps: below the progress of
// the current step, a second line and bar show the step reached.

#include "gui/windows/UProgressDialog.h"

class UMultiStepProgressDialog : public UProgressDialog {
    TARVEX_CLASS(UMultiStepProgressDialog)

    static constexpr int multiStepHeight { 210 };
    static constexpr int stepLineTop { 110 };
    static constexpr int stepBarTop { 130 };
    static constexpr int stepBarBottom { 155 };

    UMultiStepProgressDialog() = default;
    UMultiStepProgressDialog(const char* title, bool* abortFlag, std::int32_t flags);

    // Changes only when it differs; then the pump.
    void setStepText(const char* text);
    void setStepMin(int minimum);
    void setStepMax(int maximum);
    void setStepValue(int step);
    int getStepValue() const;
    void getStepText(CmText& out) const;
    UProgressBar* getStepBar() const { return stepBar; }

private:
    UTextView* stepLine { nullptr };
    UProgressBar* stepBar { nullptr };
};
