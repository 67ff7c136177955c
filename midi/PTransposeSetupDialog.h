#pragma once

// The "Transpose" settings dialog: the amount in semitones and the note range
// the notes are folded into, stored for PMidiTransposeCommand.

#include "midi/PMidiFunctionDialog.h"

class PTransposeSetupDialog : public PMidiFunctionDialog {
    TARVEX_CLASS(PTransposeSetupDialog)

    static constexpr std::int32_t amountTag { 1000 };
    static constexpr std::int32_t topTag { 1001 };
    static constexpr std::int32_t bottomTag { 1002 };
    static constexpr std::int32_t useRangeTag { 1003 };
    static constexpr int width { 270 };
    static constexpr int height { 200 };
    static constexpr const char* title { "Transpose" };
    static constexpr const char* helpTopic { "midi/transpose" };

    PTransposeSetupDialog();

protected:
    void valueChanged(std::int32_t tag) override;

private:
    void enableRange();
};

bool runTransposeDialog();
