#pragma once

// A reference to a device, a channel or a port by names, so that it survives
// a restart or a reload.

#include "collect/CmText.h"

#include <cstdint>

struct PDeviceLink {
    // A device by name.
    static constexpr std::int32_t kindDevice { 0 };
    // A device name with a number.
    static constexpr std::int32_t kindDeviceNumber { 1 };
    static constexpr std::int32_t kindNone { 2 };
    // A device name and a port name.
    static constexpr std::int32_t kindPort { 3 };
    // A device name and the channel's kind code.
    static constexpr std::int32_t kindChannel { 4 };

    std::int32_t kind { kindNone };
    std::int32_t number { 0 };
    CmText name;
    CmText secondName;
};
