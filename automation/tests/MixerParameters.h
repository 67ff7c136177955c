#pragma once

// The mixer device the automation tests automate, and the tags of its parameters.

#include "devices/PDeviceLink.h"

#include <cstdint>

inline constexpr std::int32_t volume { 1025 };
inline constexpr std::int32_t pan { 1026 };
inline constexpr std::int32_t mute { 1027 };

inline PDeviceLink deviceLink() {
    PDeviceLink link;
    link.kind = PDeviceLink::kindDevice;
    link.name = "Mixer";
    return link;
}
