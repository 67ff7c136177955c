#pragma once

// The control styles the mixer strips share, so their faders, switches and boxes behave alike.

#include <cstdint>

// The level faders.
inline constexpr std::uint32_t faderStyle { 257 };
// A toggle that does not track its press (USwitch::noTracking | USwitch::toggle).
inline constexpr std::uint16_t untrackedToggle { 0x201 };
// The clip lamps: plain toggles.
inline constexpr std::uint16_t lampStyle { 1 };
// The level boxes under the faders.
inline constexpr std::uint16_t boxStyle { 256 };
