#pragma once

// The settings of a hitpoint detection in the process dialog: release,
// attack, threshold, events per second, type of attraction, grid snapping and
// its reference level.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <array>

struct PHitpointSettings;
class UIntValue;
class UStringListValue;

class PHitpointView : public UView {
    TARVEX_CLASS(PHitpointView)

    PHitpointView();
    // settings is not owned and must outlive the view.
    explicit PHitpointView(PHitpointSettings* settings);

    int handleMessage(FMessage* message) override;

private:
    PHitpointSettings* settings { nullptr };
    // Release, attack, threshold, events per second, synchro, reference.
    std::array<FSharedHolder<UIntValue>, 6> boxes;
    FSharedHolder<UStringListValue> attraction;
};
