#pragma once

// Asks how "Dissolve Part" splits the selected parts: by MIDI channel or by
// pitch, a choice that is offered only where the parts allow it.

#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>

class URadioGroup;

class PMidiDissolveOptionsDialog : public UModalDialog {
    TARVEX_CLASS(PMidiDissolveOptionsDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr int channelChoice { 0 };
    static constexpr int pitchChoice { 1 };
    static constexpr int width { 300 };
    static constexpr int choiceWidth { 190 };
    static constexpr const char* title { "Dissolve Part" };
    static constexpr const char* helpTopic { "midi/dissolve parts" };

    PMidiDissolveOptionsDialog() = default;
    PMidiDissolveOptionsDialog(bool channelsPossible, bool pitchesPossible);
    ~PMidiDissolveOptionsDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;

    bool isCancelled() const { return cancelled; }
    int getChoice() const;
    bool isChoiceEnabled(int choice) const;
    URadioGroup* getGroup() const { return group; }

private:
    bool cancelled { true };
    URadioGroup* group { nullptr };
};
