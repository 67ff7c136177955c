#pragma once

// The page of a 9-pin port device in the Device Setup dialog: the serial port
// it uses, stored on "Apply", which reopens an open line on the new port.

#include "gui/views/UView.h"

#include <cstdint>

class P2Device;

class P2DeviceSetupView : public UView {
    TARVEX_CLASS(P2DeviceSetupView)

    static constexpr std::int32_t portTag { 1000 };
    static constexpr int pageWidth { 250 };
    static constexpr int pageHeight { 350 };

    P2DeviceSetupView() = default;
    explicit P2DeviceSetupView(P2Device* device);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    std::int32_t getPendingPort() const { return port; }

private:
    P2Device* device { nullptr };
    std::int32_t port { 0 };
};
