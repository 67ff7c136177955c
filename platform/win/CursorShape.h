#pragma once

// A mouse cursor as the backend shows it: a system cursor or an ARGB image.

#include <cstdint>
#include <vector>

namespace win {

struct CursorShape {
    // The window system's number for the cursor; backends may cache by it.
    std::uint32_t id { 0 };
    // IDC_* for a system cursor; 0 for an image.
    int systemCursor { 0 };
    int width { 0 };
    int height { 0 };
    int hotX { 0 };
    int hotY { 0 };
    // width * height premultiplied ARGB values, rows without padding.
    std::vector<std::uint32_t> pixels;
};

}  // namespace win
