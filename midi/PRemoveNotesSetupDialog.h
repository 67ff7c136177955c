#pragma once

// The "Delete Notes" settings dialog: the minimum length and velocity, which
// of them count, and whether a note goes when under both or under one of them,
// stored for PRemoveNotesCommand. One criterion always stays in use.

#include "midi/PMidiFunctionDialog.h"

class PRemoveNotesSetupDialog : public PMidiFunctionDialog {
    TARVEX_CLASS(PRemoveNotesSetupDialog)

    static constexpr std::int32_t minimumTicksTag { 1000 };
    static constexpr std::int32_t minimumVelocityTag { 1001 };
    static constexpr std::int32_t combinationTag { 1002 };
    static constexpr std::int32_t useTicksTag { 1004 };
    static constexpr std::int32_t useVelocityTag { 1005 };
    static constexpr int width { 300 };
    static constexpr int height { 220 };
    // The length bar starts on one bar of 4/4.
    static constexpr int lengthRange { 1 };
    static constexpr const char* title { "Delete Notes" };
    static constexpr const char* helpTopic { "midi/remove notes" };

    PRemoveNotesSetupDialog();

protected:
    void valueChanged(std::int32_t tag) override;

private:
    // Applies a criterion's switch: its box, the combination, and the other
    // criterion switched on when this one leaves none.
    void applySwitch(std::int32_t tag, std::int32_t box, std::int32_t other);
    bool isOn(std::int32_t tag) const;
};

bool runRemoveNotesDialog();
