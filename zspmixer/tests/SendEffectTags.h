#pragma once

// The mixer's tag of the first send effect's input level; the others follow it.

#include "zspmixer/ZSPMixerDevice.h"

#include <cstdint>

inline constexpr std::int32_t mfx0 = ZSPMixerDevice::sendEffectInputLevelFirstTag;
