#pragma once

// The options dialog of an export engine: the engine's extra option view in a frame,
// with OK and Cancel, which hand their value to the engine and answer through the
// caller's result flag.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class CoderEngine;
class UFrame;

class POptionDialog : public UModalDialog {
    TARVEX_CLASS(POptionDialog)

    static constexpr std::int32_t dialogStyle { 8192 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    // The frame around the view follows the window on every edge.
    static constexpr std::int32_t panelStyle { 1 };

    POptionDialog() = default;
    // The view gets the dialog's title; neither the flag nor the engine is owned.
    POptionDialog(UView* view, bool* result, CoderEngine* engine);
    // The engine's Options button takes clicks again.
    ~POptionDialog() override;

    // OK and Cancel: the engine hears the value first, then the flag is written.
    void update(CmObject* sender, FChangeMessage message) override;

    UFrame* getPanel() const { return panel; }

private:
    bool* result { nullptr };
    CoderEngine* engine { nullptr };
    UFrame* panel { nullptr };
};
