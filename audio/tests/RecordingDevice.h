#pragma once

// A drawing device whose context records the calls that reach it (lines with
// their pen colour, segments, texts, filled ovals) and still draws them into a
// white surface, so tests can check coordinates and pixels alike.

#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawSurface.h"

#include <memory>
#include <string>
#include <vector>

struct RecordedLine {
    int x1 { 0 };
    int y1 { 0 };
    int x2 { 0 };
    int y2 { 0 };
    DrawColor color { 0 };
    bool operator==(const RecordedLine&) const = default;
};

struct RecordedText {
    int x { 0 };
    int y { 0 };
    std::string text;
};

class RecordingContext : public DrawContext {
public:
    explicit RecordingContext(DrawSurface* surface) : DrawContext(surface) { }

    void lineTo(int x, int y) override {
        lines.push_back({ getPosition().x, getPosition().y, x, y, penColor() });
        DrawContext::lineTo(x, y);
    }
    // Segments arrive as two-point polylines.
    void polyPolyline(const DrawPoint* points, const int* counts, int polylines) override {
        const DrawPoint* point = points;
        for (int i = 0; i < polylines; point += counts[i], ++i)
            if (counts[i] == 2) segments.push_back({ point[0].x, point[0].y, point[1].x, point[1].y, penColor() });
        DrawContext::polyPolyline(points, counts, polylines);
    }
    // Column spans arrive as the vertical segments they stand for.
    void columnSpans(int left, const int* tops, const int* bottoms, int count, int dy) override {
        for (int i = 0; i < count; ++i)
            if (bottoms[i] >= tops[i])
                segments.push_back({ left + i, tops[i] + dy, left + i, bottoms[i] + dy, penColor() });
        DrawContext::columnSpans(left, tops, bottoms, count, dy);
    }
    // Spans along an axis arrive as the lines that light them, from the first pixel to just past the last.
    void axisSpans(const DrawRect* spans, const DrawColor* colors, int count) override {
        for (int i = 0; i < count; ++i) {
            const DrawRect& span = spans[i];
            const bool across = span.height() == 1;
            lines.push_back({ span.left, span.top, across ? span.right : span.left, across ? span.top : span.bottom,
                              colors[i] & 0xFFFFFFu });
        }
        DrawContext::axisSpans(spans, colors, count);
    }
    void textOut(int x, int y, const char* text, int length) override {
        texts.push_back({ x, y, length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length)) });
        DrawContext::textOut(x, y, text, length);
    }
    void ellipse(const DrawRect& rect) override {
        ovals.push_back(rect);
        DrawContext::ellipse(rect);
    }
    void clear() {
        lines.clear();
        segments.clear();
        texts.clear();
        ovals.clear();
    }

    std::vector<RecordedLine> lines;
    std::vector<RecordedLine> segments;
    std::vector<RecordedText> texts;
    std::vector<DrawRect> ovals;

private:
    DrawColor penColor() const { return getPen() != nullptr ? getPen()->getColor() & 0xFFFFFFu : 0; }
};

class RecordingDevice : public UPhysicalDrawDevice {
public:
    RecordingDevice(int width, int height)
        : surface(DrawSurface::create(width, height)), context(std::make_unique<RecordingContext>(surface.get())) {
        surface->fill(drawOpaque(0xFFFFFF));
        setHDC(context.get());
    }
    ~RecordingDevice() override {
        restoreObjects();
        setHDC(nullptr);
    }

    RecordingContext& calls() { return *context; }
    DrawSurface* pixels() const { return surface.get(); }

private:
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<RecordingContext> context;
};

// A device and a port over all of it, port coordinates equal to the device's.
struct RecordingCanvas {
    RecordingDevice* device;
    UDrawPort* port;

    RecordingCanvas(int width, int height)
        : device(new RecordingDevice(width, height)),
          port(new UDrawPort(device, UPoint(0, 0), URect(0, 0, width, height))) { }
    ~RecordingCanvas() {
        port->release();
        device->release();
    }
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    RecordingContext& calls() { return device->calls(); }
};
