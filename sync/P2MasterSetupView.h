#pragma once

// The 9-pin master's page of the Device Setup dialog: the serial port, whether
// the machine is recognised or taken as a generic one, its number of audio
// tracks and whether its speed is corrected. Nothing reaches the device
// before "Apply".

#include "gui/views/UView.h"

#include <cstdint>

class P2Master;

class P2MasterSetupView : public UView {
    TARVEX_CLASS(P2MasterSetupView)

    static constexpr std::int32_t portTag { 1000 };
    static constexpr std::int32_t genericTag { 1001 };
    static constexpr std::int32_t tracksTag { 1002 };
    static constexpr std::int32_t sendSpeedTag { 1003 };
    static constexpr int pageWidth { 250 };
    static constexpr int pageHeight { 350 };

    P2MasterSetupView() = default;
    explicit P2MasterSetupView(P2Master* device);

    void update(CmObject* sender, FChangeMessage message) override;
    // "Apply" stores the four settings and reactivates the device.
    int handleMessage(FMessage* message) override;

    std::int32_t getPendingPort() const { return port; }
    std::int32_t getPendingTracks() const { return tracks; }
    std::int32_t getPendingGeneric() const { return generic; }
    std::int32_t getPendingSendSpeed() const { return sendSpeed; }

private:
    P2Master* device { nullptr };
    std::int32_t port { 0 };
    std::int32_t tracks { 0 };
    std::int32_t generic { 0 };
    std::int32_t sendSpeed { 0 };
};
