#pragma once

// The small floating panel of a 9-pin master: the machine's status text, the
// AutoEdit button and one switch per audio track of the machine, eight to a
// row, that arms the track for recording.

#include "gui/windows/UPanel.h"

#include <cstdint>

class P2Master;
class UBitmap;

class P2ControlPanel : public UPanel {
    TARVEX_CLASS(P2ControlPanel)

    static constexpr std::int32_t firstTrackTag { 1000 };
    static constexpr std::int32_t lastTrackTag { 1128 };
    static constexpr std::int32_t autoEditTag { 2000 };
    static constexpr int switchesPerRow { 8 };
    static constexpr int switchSize { 26 };
    static constexpr int switchGap { 2 };
    static constexpr int edge { 10 };
    static constexpr int switchesTop { 40 };
    // Four 26 x 26 faces shared by every track switch.
    static constexpr int switchBitmapId { 19797 };
    static constexpr const char* hookName { "P2ControlPanel" };

    P2ControlPanel() = default;
    explicit P2ControlPanel(P2Master* device);
    ~P2ControlPanel() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // Rebuilds the controls for the device's track count.
    void build();
    P2Master* getDevice() const { return device; }
    // The device is gone.
    void dropDevice() { device = nullptr; }

    // The start-up hook loads the switches' faces, the shut-down hook lets them go.
    static bool loadSwitchBitmap();
    static bool releaseSwitchBitmap();
    // Not retained for the caller; null before loading or when missing.
    static UBitmap* getSwitchBitmap();

private:
    void buildTrackSwitches(int left, int top, int count);

    P2Master* device { nullptr };
};
