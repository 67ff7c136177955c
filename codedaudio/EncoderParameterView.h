#pragma once

// The editor an encoder plug-in shows in the export's options dialog: one value box per
// parameter of the plug-in, stepping in hundredths of the parameter's range, with the
// plug-in's name for the parameter and its text and unit for the current value.

#include "gui/views/UView.h"

#include <cstdint>

class ANEffect;

class EncoderParameterView : public UView {
    TARVEX_CLASS(EncoderParameterView)

    static constexpr int rowHeight { 24 };
    static constexpr int viewWidth { 320 };
    static constexpr int titleIndent { 140 };
    static constexpr int steps { 100 };

    EncoderParameterView() = default;
    // The effect is not owned: it outlives the dialog the view is shown in.
    EncoderParameterView(ANEffect* effect, const char* title, int mode);

    // A box's new value goes to the plug-in's parameter of the box's tag.
    void update(CmObject* sender, FChangeMessage message) override;

    int getMode() const { return mode; }
    int getParameterCount() const { return parameterCount; }

private:
    ANEffect* effect { nullptr };
    int mode { 0 };
    int parameterCount { 0 };
};
