#pragma once

// The modal dialog of the small event-edit questions (Repeat, Lock): its OK
// and Cancel buttons end it, OK also marks it as confirmed, unless a check
// given to it holds the dialog open.

#include "gui/windows/UModalDialog.h"

#include <functional>

class PParamDialog : public UModalDialog {
    TARVEX_CLASS(PParamDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };

    PParamDialog() = default;
    PParamDialog(const URect& frame, std::int32_t style, const char* title) : UModalDialog(frame, style, title) { }

    void update(CmObject* sender, FChangeMessage message) override;
    bool isConfirmed() const { return confirmed; }
    // Asked when OK is pressed: false keeps the dialog open (the check tells the user why).
    void setOkCheck(std::function<bool()> check) { okCheck = std::move(check); }

private:
    bool confirmed { false };
    std::function<bool()> okCheck;
};
