#pragma once

// The settings of a spectrum analysis in the process dialog: window size and
// overlap, window function, normalisation and, for stereo sources, which
// channels are analysed. A stepped size doubles or halves; a typed one snaps
// to the nearest power of two, and the overlap follows at an eighth.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

struct PFftSettings;
class UIntValue;
class UStringListValue;

class PFftView : public UView {
    TARVEX_CLASS(PFftView)

    static constexpr std::int32_t sizeTag { 0 };
    static constexpr std::int32_t overlapTag { 1 };
    static constexpr int rowSpacing { 30 };
    static constexpr int viewWidth { 200 };

    PFftView();
    // settings is not owned and must outlive the view.
    PFftView(PFftSettings* settings, int channelCount);
    ~PFftView() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // The size a new box value gives after the stored size.
    static int snappedSize(int typed, int stored);

    int getSize() const;
    int getOverlap() const;

private:
    void build(int channelCount);

    PFftSettings* settings { nullptr };
    FSharedHolder<UIntValue> size;
    FSharedHolder<UIntValue> overlap;
    FSharedHolder<UStringListValue> window;
    FSharedHolder<UIntValue> normalized;
    FSharedHolder<UStringListValue> channels;
    int storedSize { 4096 };
};
