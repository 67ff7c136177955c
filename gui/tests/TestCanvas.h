#pragma once

// A white bitmap and a device drawing into it, for pixel tests.

#include "gui/drawing/UBitmapDevice.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawSurface.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Pixels = std::set<std::pair<int, int>>;

struct TestCanvas {
    UBitmap* bitmap;
    UBitmapDevice* device;

    explicit TestCanvas(int width = 40, int height = 30, DrawColor background = 0xFFFFFF)
        : bitmap(new UBitmap(UPoint(width, height))) {
        bitmap->getHandle()->fill(drawOpaque(background));
        device = new UBitmapDevice(bitmap);
    }
    ~TestCanvas() {
        device->release();
        bitmap->release();
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    UBitmapDevice* operator->() const { return device; }
    DrawSurface* pixels() const { return bitmap->getHandle(); }
    DrawColor at(int x, int y) const { return pixels()->getColor(x, y); }
    // Every pixel that is not the background colour.
    Pixels other(DrawColor background = 0xFFFFFF) const {
        Pixels result;
        for (int y = 0; y < pixels()->getHeight(); ++y)
            for (int x = 0; x < pixels()->getWidth(); ++x)
                if (pixels()->getColor(x, y) != background) result.insert({ x, y });
        return result;
    }
    // Every stored pixel word, row by row.
    std::vector<std::uint32_t> words() const {
        std::vector<std::uint32_t> result;
        for (int y = 0; y < pixels()->getHeight(); ++y)
            for (int x = 0; x < pixels()->getWidth(); ++x) result.push_back(pixels()->getPixel(x, y));
        return result;
    }
    // The pixels of one row that are not the background.
    Pixels row(int y, DrawColor background = 0xFFFFFF) const {
        Pixels result;
        for (auto point : other(background))
            if (point.second == y) result.insert(point);
        return result;
    }
};

// The pixels from (x0, y0) to (x1, y1), both included.
inline Pixels box(int x0, int y0, int x1, int y1) {
    Pixels result;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) result.insert({ x, y });
    return result;
}

inline Pixels span(int x0, int x1, int y) {
    Pixels result;
    for (int x = x0; x <= x1; ++x) result.insert({ x, y });
    return result;
}
