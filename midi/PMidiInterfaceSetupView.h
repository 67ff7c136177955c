#pragma once

// The setup view of a MIDI interface: a grid of its sockets in which the user
// gives each port a display name of its own (PMidiInterfaceMatrixDef).

#include "gui/views/UView.h"

#include <cstdint>

class PDevice;
class UMatrixView;
struct UTranslationRecord;

class PMidiInterfaceSetupView : public UView {
    TARVEX_CLASS(PMidiInterfaceSetupView)

    static constexpr int viewWidth { 350 };
    static constexpr int viewHeight { 450 };
    static constexpr int gridHeight { 380 };
    static constexpr std::uint32_t gridStyle { 16794 };
    static constexpr int directionWidth { 30 };
    static constexpr int deviceWidth { 170 };
    static constexpr int activeWidth { 50 };
    static UTranslationRecord directionTitle;
    static UTranslationRecord deviceTitle;
    static UTranslationRecord activeTitle;

    PMidiInterfaceSetupView() = default;
    // The device is not retained: the view lives inside its lifetime.
    explicit PMidiInterfaceSetupView(PDevice* device);

    UMatrixView* getGrid() const { return grid; }

private:
    PDevice* device { nullptr };
    UMatrixView* grid { nullptr };
};
