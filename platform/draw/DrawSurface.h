#pragma once

// A 32-bit ARGB pixel buffer (premultiplied alpha, one native-endian word per
// pixel) that the drawing layer draws into: an off-screen bitmap or a window's
// backing store.

#include "platform/draw/DrawTypes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

struct _cairo_surface;

class DrawSurface {
public:
    // Larger pictures are refused: no caller needs them, and sizes read from
    // files must not decide how much memory is taken.
    static constexpr int maxDimension { 16384 };
    static constexpr std::int64_t maxPixels { std::int64_t { 1 } << 25 };

    // A new buffer of opaque black; null when the size is not 1..maxDimension
    // in both directions or larger than maxPixels.
    static std::unique_ptr<DrawSurface> create(int width, int height);
    // Draws into memory owned by the caller (stride in bytes, a multiple of 4),
    // which must outlive the surface.
    static std::unique_ptr<DrawSurface> wrap(std::uint32_t* pixels, int width, int height, int stride);
    static bool isAcceptedSize(int width, int height);

    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;
    ~DrawSurface();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    DrawRect getBounds() const { return { 0, 0, width, height }; }
    // Bytes from one row to the next.
    int getStride() const { return stride; }
    std::uint32_t* getRow(int y) {
        return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    }
    const std::uint32_t* getRow(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    }

    // The stored word of a pixel inside the surface.
    std::uint32_t getPixel(int x, int y) const { return getRow(y)[x]; }
    void setPixel(int x, int y, std::uint32_t argb) { getRow(y)[x] = argb; }
    // The colour of a pixel with premultiplication undone; 0 outside.
    DrawColor getColor(int x, int y) const;
    void fill(std::uint32_t argb);

    std::unique_ptr<DrawSurface> copy() const;
    // Every opaque pixel of the key colour becomes fully transparent.
    void keyOut(DrawColor key);
    bool writePng(const char* path) const;

    // Cairo keeps its own view of the pixels: flush before reading or writing
    // them directly, mark what was written afterwards. A repaint writes directly
    // thousands of times and cairo rarely in between, so cairo is flushed only
    // where it was handed the surface since, and the written areas are marked
    // together when cairo is handed it next.
    void beginDirectAccess();
    void endDirectAccess(const DrawRect& written) {
        unmarked = { std::min(unmarked.left, std::max(written.left, 0)),
                     std::min(unmarked.top, std::max(written.top, 0)),
                     std::max(unmarked.right, std::min(written.right, width)),
                     std::max(unmarked.bottom, std::min(written.bottom, height)) };
    }
    // For cairo to draw on or read from: take it again before each use.
    _cairo_surface* getCairoSurface() const;

private:
    explicit DrawSurface(_cairo_surface* surface);

    _cairo_surface* surface { nullptr };
    unsigned char* data { nullptr };
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    // One box around what was written directly and not yet marked for cairo, widened by four
    // comparisons from "nothing", a box turned inside out. An empty or outlying written area
    // may widen it past what was written, never past the surface: marking more is harmless.
    static constexpr DrawRect nothingUnmarked { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    mutable DrawRect unmarked { nothingUnmarked };
    // Cairo was handed the surface since the last flush.
    mutable bool cairoHandedOver { true };
};

constexpr std::uint32_t drawOpaque(DrawColor color) {
    return 0xFF000000u | (color & 0xFFFFFFu);
}
