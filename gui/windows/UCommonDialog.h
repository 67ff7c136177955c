#pragma once

// The small standard questions: a modal dialog that remembers whether the
// user confirmed it, and the two questions built on it, one number within a
// range and one line of text.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class CmText;

class UCommonDialog : public UModalDialog {
    TARVEX_CLASS(UCommonDialog)

    static constexpr std::int32_t dialogStyle { 0x120F2 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };

    UCommonDialog();
    UCommonDialog(const URect& frame, const char* title);

    // OK confirms and closes, Cancel closes.
    void update(CmObject* sender, FChangeMessage message) override;
    bool isAccepted() const { return accepted; }

private:
    bool accepted { false };
};

// The entered number, kept within minimum..maximum; 0 when cancelled.
int askValue(const char* title, const char* label, int value, int minimum, int maximum);
// Whether the user confirmed; then text holds the line entered, else it is unchanged.
bool askText(const char* title, const char* label, const char* initial, CmText& text);
