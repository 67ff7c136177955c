#include "remote/tovrane/PTovraneDynamicsType.h"

namespace {

using TovraneStrip = PTovraneDynamicsType::Strip;

constexpr int tovraneCardDevice { 2 };
constexpr TovraneStrip tovraneNoStrip { "", -1 };
constexpr TovraneStrip tovraneCompressor[PTovraneDynamicsType::stripCount] {
    tovraneNoStrip,  { "On", 40 },    { "Thres", 41 }, { "Attak", 43 },
    { "Rlese", 44 }, { "Ratio", 42 }, { "Knee", 46 },  { "Gain", 45 },
};
constexpr TovraneStrip tovraneGate[PTovraneDynamicsType::stripCount] {
    tovraneNoStrip, { "On", 40 },    { "Thres", 41 }, { "Attak", 43 },
    { "Hold", 53 }, { "Decay", 54 }, { "Range", 51 }, tovraneNoStrip,
};
constexpr TovraneStrip tovraneHardCompressor[PTovraneDynamicsType::stripCount] {
    tovraneNoStrip,  { "On", 40 },    { "Thres", 41 }, { "Attak", 43 },
    { "Rlese", 44 }, { "Ratio", 42 }, { "Width", 52 }, { "MGain", 55 },
};

constexpr PTovraneDynamicsType tovraneType(const char* name, const TovraneStrip (&strips)[8]) {
    PTovraneDynamicsType type { name, 1, tovraneCardDevice, {} };
    for (int s = 0; s < PTovraneDynamicsType::stripCount; ++s) {
        type.strips[0][s] = strips[s];
        type.strips[1][s] = tovraneNoStrip;
    }
    return type;
}

}  // namespace

const PTovraneDynamicsType PTovraneDynamicsType::types[typeCount] {
    tovraneType("Compr", tovraneCompressor),
    tovraneType("Gate", tovraneGate),
    tovraneType("Duck", tovraneGate),
    tovraneType("Expnd", tovraneCompressor),
    tovraneType("CompH", tovraneHardCompressor),
    tovraneType("CompS", tovraneHardCompressor),
};
