#pragma once

// The modal dialog of the small event-edit questions (Repeat, Lock): its OK
// and Cancel buttons end it, OK also marks it as confirmed.

#include "gui/windows/UModalDialog.h"

class PParamDialog : public UModalDialog {
    TARVEX_CLASS(PParamDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };

    PParamDialog() = default;
    PParamDialog(const URect& frame, std::int32_t style, const char* title) : UModalDialog(frame, style, title) { }

    void update(CmObject* sender, FChangeMessage message) override;
    bool isConfirmed() const { return confirmed; }

private:
    bool confirmed { false };
};
