#pragma once

// The vertical measures of a font in device pixels.

#include <cstdint>

struct UFontMetrics {
    std::int32_t height { 0 };
    std::int32_t ascent { 0 };
    std::int32_t descent { 0 };
    std::int32_t externalLeading { 0 };
};
