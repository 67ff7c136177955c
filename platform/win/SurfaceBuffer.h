#pragma once

// The pixels of one top-level window's backing store, as the drawing layer
// draws into them: 32-bit premultiplied ARGB in native byte order (Cairo's
// ARGB32), rows `stride` bytes apart. Valid until the window's size changes.

#include "platform/win/Geometry.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace win {

struct SurfaceBuffer {
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    std::uint32_t* pixels { nullptr };

    bool isValid() const { return pixels != nullptr && width > 0 && height > 0; }
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * stride);
    }
    std::uint32_t pixelAt(int x, int y) const { return row(y)[x]; }

    // Fills the part of rect that lies in the buffer with one ARGB value.
    void fill(const Rect& rect, std::uint32_t argb) const;
    // A Cairo image surface on these pixels (not a copy); the caller destroys it.
    cairo_surface_t* createCairoSurface() const;
    // Writes the part `area` of the buffer as a PNG file; false when it is
    // empty or the file cannot be written.
    bool writePng(const char* path, const Rect& area) const;
};

}  // namespace win
