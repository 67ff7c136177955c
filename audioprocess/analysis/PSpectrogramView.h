#pragma once

// The settings of a spectrogram in the process dialog: frame size (each step
// doubles or halves it), overlap (at most half the size), maximum frequency
// and window function.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

struct PSpectrogramSettings;
class UIntValue;
class UStringListValue;

class PSpectrogramView : public UView {
    TARVEX_CLASS(PSpectrogramView)

    static constexpr std::int32_t sizeTag { 0 };
    static constexpr std::int32_t overlapTag { 1 };

    PSpectrogramView();
    // settings is not owned and must outlive the view.
    explicit PSpectrogramView(PSpectrogramSettings* settings);
    ~PSpectrogramView() override;

    // The stored size after the size box changed to the value.
    static int steppedSize(int boxValue, int storedSize);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    UIntValue* getSizeValue() const { return size.get(); }
    UIntValue* getOverlapValue() const { return overlap.get(); }

private:
    PSpectrogramSettings* settings { nullptr };
    FSharedHolder<UIntValue> size;
    FSharedHolder<UIntValue> overlap;
    FSharedHolder<UIntValue> maximum;
    FSharedHolder<UStringListValue> window;
    int storedSize { 1024 };
};
