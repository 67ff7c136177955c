#include "platform/win/SurfaceBuffer.h"

#include <cairo.h>

namespace win {

void SurfaceBuffer::fill(const Rect& rect, std::uint32_t argb) const {
    if (!isValid()) {
        return;
    }
    const Rect area = rect.intersected(Rect { 0, 0, width, height });
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* line = row(y);
        for (int x = area.left; x < area.right; ++x) {
            line[x] = argb;
        }
    }
}

cairo_surface_t* SurfaceBuffer::createCairoSurface() const {
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width,
                                               height, stride);
}

bool SurfaceBuffer::writePng(const char* path, const Rect& area) const {
    if (!isValid()) {
        return false;
    }
    const Rect part = area.intersected(Rect { 0, 0, width, height });
    if (part.isEmpty()) {
        return false;
    }
    unsigned char* start = reinterpret_cast<unsigned char*>(row(part.top) + part.left);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(start, CAIRO_FORMAT_ARGB32, part.width(), part.height(), stride);
    const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace win
