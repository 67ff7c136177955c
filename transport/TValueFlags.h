#pragma once

// The flags the transport's numeric values start with.

#include "gui/values/UValue.h"

#include <cstdint>

// A numeric value that is enabled.
inline constexpr std::uint32_t numericEnabled { UValue::kindNumeric | UValue::enabledBit };
