#pragma once

// The edit history dialog: every action of a processor, done and undone, in
// one list with a marker between them that undoes and redoes as it moves.
// Only an OK button: each move has already taken effect.

#include "gui/windows/UModalDialog.h"

class GActionProcessor;
class GActionStackView;

class GActionStackDialog : public UModalDialog {
    TARVEX_CLASS(GActionStackDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr const char* helpTopic { "edit/history" };

    GActionStackDialog() = default;
    // The processor must outlive the dialog.
    explicit GActionStackDialog(GActionProcessor* processor);

    void update(CmObject* sender, FChangeMessage message) override;

    GActionStackView* getStackView() const { return view; }

private:
    GActionProcessor* processor { nullptr };
    GActionStackView* view { nullptr };
};
