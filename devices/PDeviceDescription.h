#pragma once

// The studio's entry for one device: the device (one reference held) and the
// flags it was added with.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"

#include <cstdint>

class PDeviceDescription : public CmObject {
    TARVEX_CLASS(PDeviceDescription)

    // Cannot be removed; in the stored device list only when a registered kind makes it.
    static constexpr std::uint32_t fixedFlag { 1 };
    // Its state goes into the project's device block.
    static constexpr std::uint32_t projectFlag { 2 };
    // Not listed in the Device Setup dialog.
    static constexpr std::uint32_t hiddenFlag { 4 };

    PDeviceDescription() = default;
    // Retains the device.
    PDeviceDescription(PDevice* device, std::uint32_t flags);
    PDeviceDescription(const PDeviceDescription&) = delete;
    PDeviceDescription& operator=(const PDeviceDescription&) = delete;

    PDevice* getDevice() const { return device.get(); }
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }

private:
    FSharedHolder<PDevice> device;
    std::uint32_t flags { 0 };
};
