#include "platform/draw/DrawSurface.h"

#include <cairo.h>

#include <cstring>

bool DrawSurface::isAcceptedSize(int width, int height) {
    return width > 0 && height > 0 && width <= maxDimension && height <= maxDimension &&
           static_cast<std::int64_t>(width) * height <= maxPixels;
}

std::unique_ptr<DrawSurface> DrawSurface::create(int width, int height) {
    if (!isAcceptedSize(width, height)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::unique_ptr<DrawSurface> result(new DrawSurface(surface));
    result->fill(0xFF000000u);
    return result;
}

std::unique_ptr<DrawSurface> DrawSurface::wrap(std::uint32_t* pixels, int width, int height, int stride) {
    if (pixels == nullptr || !isAcceptedSize(width, height) || stride < width * 4 || stride % 4 != 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<DrawSurface>(new DrawSurface(surface));
}

DrawSurface::DrawSurface(_cairo_surface* surface)
    : surface(surface),
      data(cairo_image_surface_get_data(surface)),
      width(cairo_image_surface_get_width(surface)),
      height(cairo_image_surface_get_height(surface)),
      stride(cairo_image_surface_get_stride(surface)) {
}

DrawSurface::~DrawSurface() {
    cairo_surface_destroy(surface);
}

DrawColor DrawSurface::getColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    cairo_surface_flush(surface);
    const std::uint32_t argb = getPixel(x, y);
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 0xFF) return argb & 0xFFFFFFu;
    if (alpha == 0) return 0;
    auto channel = [alpha](std::uint32_t value) { return (value * 255 + alpha / 2) / alpha; };
    return drawRgb(static_cast<int>(channel((argb >> 16) & 0xFF)), static_cast<int>(channel((argb >> 8) & 0xFF)),
                   static_cast<int>(channel(argb & 0xFF)));
}

void DrawSurface::fill(std::uint32_t argb) {
    beginDirectAccess();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = getRow(y);
        for (int x = 0; x < width; ++x) row[x] = argb;
    }
    endDirectAccess(getBounds());
}

std::unique_ptr<DrawSurface> DrawSurface::copy() const {
    std::unique_ptr<DrawSurface> result = create(width, height);
    if (!result) return nullptr;
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) std::memcpy(result->getRow(y), getRow(y), static_cast<std::size_t>(width) * 4);
    result->endDirectAccess(result->getBounds());
    return result;
}

void DrawSurface::keyOut(DrawColor key) {
    const std::uint32_t keyed = drawOpaque(key);
    beginDirectAccess();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = getRow(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] == keyed) row[x] = 0;
        }
    }
    endDirectAccess(getBounds());
}

bool DrawSurface::writePng(const char* path) const {
    _cairo_surface* written = getCairoSurface();
    cairo_surface_flush(written);
    return cairo_surface_write_to_png(written, path) == CAIRO_STATUS_SUCCESS;
}

void DrawSurface::beginDirectAccess() {
    if (!cairoHandedOver) return;
    cairo_surface_flush(surface);
    cairoHandedOver = false;
}

_cairo_surface* DrawSurface::getCairoSurface() const {
    if (!unmarked.isEmpty()) {
        cairo_surface_mark_dirty_rectangle(surface, unmarked.left, unmarked.top, unmarked.width(), unmarked.height());
        unmarked = nothingUnmarked;
    }
    cairoHandedOver = true;
    return surface;
}
