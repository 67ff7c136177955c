#include "platform/win/BackingStore.h"

#include <algorithm>

namespace win {

bool BackingStore::resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) {
        return false;
    }
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(newWidth) * newHeight, 0);
    for (int y = 0; y < std::min(newHeight, height); ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, std::min(newWidth, width),
                    resized.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    }
    pixels = std::move(resized);
    width = newWidth;
    height = newHeight;
    return true;
}

SurfaceBuffer BackingStore::getBuffer() {
    SurfaceBuffer buffer;
    if (!pixels.empty()) {
        buffer.width = width;
        buffer.height = height;
        buffer.stride = width * static_cast<int>(sizeof(std::uint32_t));
        buffer.pixels = pixels.data();
    }
    return buffer;
}

}  // namespace win
