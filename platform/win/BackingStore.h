#pragma once

// The pixels a backend keeps for one surface: 32-bit ARGB rows without
// padding. A new size keeps the old picture in the top-left corner until the
// window system draws it again.

#include "platform/win/SurfaceBuffer.h"

#include <cstdint>
#include <vector>

namespace win {

class BackingStore {
public:
    // Negative sizes count as 0; answers whether the size changed.
    bool resize(int newWidth, int newHeight);
    // Invalid while the store is empty.
    SurfaceBuffer getBuffer();

    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels;
};

}  // namespace win
