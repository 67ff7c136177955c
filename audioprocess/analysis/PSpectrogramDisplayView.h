#pragma once

// The content of a "Spectrogram" window: the picture in a frame, the colour
// controls and the time and frequency resolution texts below it.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class MSpectroView;
class UIntValue;

class PSpectrogramDisplayView : public UView {
    TARVEX_CLASS(PSpectrogramDisplayView)

    static constexpr std::int32_t colorsTag { 0 };
    static constexpr std::int32_t colorModeTag { 1 };

    PSpectrogramDisplayView();
    PSpectrogramDisplayView(const URect& frame, int binCount, double frequencyResolution, double timeResolution);
    ~PSpectrogramDisplayView() override;

    bool addColumn(int index, const float* values, int count);
    // The end of a run: a picture wider than the plot is drawn anew whole.
    void finish();
    void update(CmObject* sender, FChangeMessage message) override;

    MSpectroView* getPicture() const { return picture; }
    UIntValue* getColorsValue() const { return colors.get(); }
    UIntValue* getColorModeValue() const { return colorMode.get(); }

private:
    MSpectroView* picture { nullptr };
    FSharedHolder<UIntValue> colors;
    FSharedHolder<UIntValue> colorMode;
};
