#pragma once

// One row of the generic parameter editor: the parameter's name, its value as the plug-in's
// text (editable where the plug-in reads text), its unit and a slider.

#include "gui/views/UView.h"

#include <cstdint>

class ANEffect;
class ULabel;
class UTextDisplay;

class ZSPFXParam : public UView {
    TARVEX_CLASS(ZSPFXParam)

    static constexpr int width { 285 };
    static constexpr int height { 28 };
    // Bitmaps: the row's background (the slider's too) and the slider's handle.
    static constexpr int backgroundBitmap { 18724 };
    static constexpr int handleBitmap { 18725 };
    static constexpr std::uint16_t valueBoxStyle { 320 };
    static constexpr std::uint32_t sliderStyle { 8 };
    static constexpr int textFont { 2 };

    ZSPFXParam() = default;
    ZSPFXParam(const URect& frame, ANEffect* effect, std::int32_t index);

    // Name and unit again from the plug-in; the value shows its current setting.
    void refresh();
    // The plug-in reads a text for the parameter: asked with no text, it answers non-zero.
    static bool takesText(ANEffect& effect, std::int32_t index);
    // The row's text colour (a named colour) by the effect's kind.
    static int textColorFor(int slotKind);

    std::int32_t getIndex() const { return index; }
    ULabel* getNameLabel() const { return nameLabel; }
    ULabel* getUnitLabel() const { return unitLabel; }
    UTextDisplay* getValueView() const { return valueView; }

private:
    ANEffect* effect { nullptr };
    std::int32_t index { 0 };
    ULabel* nameLabel { nullptr };
    ULabel* unitLabel { nullptr };
    UTextDisplay* valueView { nullptr };
};
