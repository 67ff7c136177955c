#pragma once

// The parameter types of window messages and the window procedure signature.
// Both parameters are pointer-sized, so a pointer or a handle fits in either.

#include "platform/win/Handle.h"

#include <cstdint>

namespace win {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

inline constexpr std::uint32_t loWord(std::uintptr_t value) {
    return static_cast<std::uint32_t>(value & 0xFFFF);
}
inline constexpr std::uint32_t hiWord(std::uintptr_t value) {
    return static_cast<std::uint32_t>((value >> 16) & 0xFFFF);
}
inline constexpr LParam makeLParam(int low, int high) {
    return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline constexpr WParam makeWParam(int low, int high) {
    return static_cast<WParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// The signed coordinates packed by makeLParam.
inline constexpr int xFromLParam(LParam value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}
inline constexpr int yFromLParam(LParam value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

}  // namespace win
