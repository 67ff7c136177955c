#pragma once

// A group channel of the host busses: one engine submixer channel with its bus entry.

#include <cstdint>
#include <string>

struct AHostGroupChannel {
    std::int16_t index { 0 };
    int busId { 0 };
    bool stereo { true };
    std::uint8_t mode { 0 };
    std::string name;
};
