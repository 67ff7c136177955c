#pragma once

// The picture of a window class's icon: what the host shows for the class's
// top-level windows (a window manager's title bar, task bar and switcher).

#include <cstdint>
#include <vector>

namespace win {

struct IconImage {
    int width { 0 };
    int height { 0 };
    // Rows from the top, 0xAARRGGBB, not premultiplied.
    std::vector<std::uint32_t> pixels;

    bool isValid() const {
        return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
    }
};

}  // namespace win
