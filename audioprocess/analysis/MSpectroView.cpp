#include "audioprocess/analysis/MSpectroView.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(MSpectroView, UView, 0)

namespace {

constexpr int greyPalette[10] { 11, 10, 9, 8, 7, 6, 5, 4, 3, 1 };
constexpr int colourPalette[10] { 14, 13, 29, 28, 17, 16, 20, 19, 23, 22 };
constexpr int spectroFontIndex { 2 };

}  // namespace

MSpectroView::MSpectroView() = default;

MSpectroView::MSpectroView(const URect& frame, int backgroundIndex, int binCount, double frequencyResolution,
                           double timeResolution, int colors, bool colorMode)
    : UView(frame, nullptr),
      backgroundIndex(backgroundIndex),
      rowCount(std::clamp(binCount, 0, maximumRows)),
      binCount(binCount),
      frequencyResolution(frequencyResolution),
      timeResolution(timeResolution),
      maximumKilohertz(binCount * frequencyResolution * 0.001),
      colors(std::clamp(colors, 1, 10)),
      colorMode(colorMode) {
    setAutosizeFlags(AutosizeMask);
}

std::uint8_t MSpectroView::levelOf(float value) {
    if (!(value > 0.0f)) return 0;
    const float level = (20.0f * std::log10(value) + 60.0f) * 2.55f;
    if (!(level > 0.0f)) return 0;
    if (level > 255.0f) return 255;
    return static_cast<std::uint8_t>(level);
}

bool MSpectroView::addColumn(const float* values, int count) {
    if (columns.size() >= maximumColumns) return false;
    float step = 1.0f;
    if (count > maximumRows) {
        step = static_cast<float>(count) / maximumRows;
        count = maximumRows;
    }
    const int stride = std::max(1, static_cast<int>(step));
    std::vector<std::uint8_t> column(static_cast<std::size_t>(std::max(count, 0)));
    for (int r = 0; r < count; ++r) column[static_cast<std::size_t>(r)] = levelOf(values[r * stride]);
    columns.push_back(std::move(column));
    // Columns past the plot's width wait for the end of the run, which draws all at once.
    if (columns.size() == 1 || static_cast<int>(columns.size()) < getWidth() - plotInset) invalidate();
    return true;
}

void MSpectroView::setNumberOfColors(int count) {
    colors = std::clamp(count, 1, 10);
    invalidate();
}

void MSpectroView::setColorMode(bool on) {
    colorMode = on;
    invalidate();
}

int MSpectroView::paletteEntry(std::uint8_t level) const {
    const int q = 255 / colors;
    return std::max(0, level / q - 1);
}

int MSpectroView::paletteColor(int entry) const {
    const int* palette = colorMode ? colourPalette : greyPalette;
    return palette[std::clamp(entry, 0, 9)];
}

bool MSpectroView::layoutSubviews(const URect& oldClientRect) {
    const bool laid = UView::layoutSubviews(oldClientRect);
    if (oldClientRect.getWidth() != getClientRect().getWidth() ||
        oldClientRect.getHeight() != getClientRect().getHeight())
        invalidate();
    return laid;
}

bool MSpectroView::drawContent(const URect& updateRect) {
    UDrawPort port(this);
    port.setBrushColorIndex(backgroundIndex);
    port.fillRect(updateRect);
    port.setPenColorIndex(UColor::Named::black);
    port.frameRect(updateRect);
    const std::size_t count = columns.size();
    const double scale = count == 0 ? 1.0 : static_cast<double>(std::min<std::size_t>(count, plotWidth())) / count;
    std::size_t end = count;
    if (updateRect.right < count * scale + leftMargin)
        end = static_cast<std::size_t>(std::max(0L, std::lround((updateRect.right - leftMargin) / scale)));
    std::size_t first = 0;
    if (updateRect.left > leftMargin) first = static_cast<std::size_t>((updateRect.left - leftMargin) / scale);
    drawColumns(port, std::min(first, end), std::min(end, count), scale);
    if (!readout.empty()) drawReadout(port);
    return true;
}

void MSpectroView::drawColumns(UDrawPort& port, std::size_t first, std::size_t end, double scale) {
    xScale = scale;
    const int height = getHeight();
    const int plot = plotHeight();
    drawAxes(port, getWidth(), height);
    if (end == 0 || rowCount == 0) return;
    int previousX = -1;
    int pen = -1;
    for (std::size_t i = first; i < end; ++i) {
        const int x = static_cast<int>(i * scale) + leftMargin;
        if (x == previousX) continue;
        previousX = x;
        const std::vector<std::uint8_t>& column = columns[i];
        port.moveTo(UPoint(x, height - bottomMargin));
        int previousY = height - bottomMargin;
        for (int r = 0; r < rowCount && r < static_cast<int>(column.size()); ++r) {
            const int y = (height - bottomMargin) - r * plot / rowCount;
            if (y == previousY && r > 0) continue;
            previousY = y;
            const int color = paletteColor(paletteEntry(column[static_cast<std::size_t>(r)]));
            if (color != pen) {
                port.setPenColorIndex(color);
                pen = color;
            }
            port.lineTo(UPoint(x, y - 1));
        }
    }
}

void MSpectroView::drawAxes(UDrawPort& port, int width, int height) {
    port.setPenColorIndex(UColor::Named::white);
    if (const UScheme* scheme = getScheme()) port.setFont(scheme->getFont(spectroFontIndex));
    port.moveTo(UPoint(20, 10));
    port.lineTo(UPoint(20, height - 20));
    port.lineTo(UPoint(width - 10, height - 20));
    char text[32];
    if (maximumKilohertz > 0.0) {
        const double m = plotHeight() / maximumKilohertz;
        for (int i = 0; i <= static_cast<int>(maximumKilohertz); ++i) {
            if ((m < 10 && m >= 5 && i % 2 != 0) || (m < 5 && i % 4 != 0)) continue;
            const int y = static_cast<int>(height - 25 - m * i);
            port.moveTo(UPoint(16, y));
            port.lineTo(UPoint(22, y));
            std::snprintf(text, sizeof text, "%d", i);
            port.drawText(text, UPoint(2, y + 4));
        }
    }
    port.drawText("kHz", UPoint(1, height - 2));
    for (int v = 0; v < plotWidth() / 10; ++v) {
        const int x = 25 + 10 * v;
        if (v % 10 != 0) {
            port.moveTo(UPoint(x, height - 20));
            port.lineTo(UPoint(x, height - 16));
            continue;
        }
        std::snprintf(text, sizeof text, "%.2f", v * timeResolution / xScale * 0.01);
        port.drawText(text, UPoint(x - 5, height - 6));
        port.moveTo(UPoint(x, height - 22));
        port.lineTo(UPoint(x, height - 14));
    }
    port.drawText("s", UPoint(width - 7, height - 2));
}

std::string MSpectroView::readoutAt(const UPoint& point) const {
    const int plot = plotHeight();
    const double above = getHeight() - bottomMargin - point.y;
    const long row = plot > 0 ? std::lround(rowCount * above / plot) : -1;
    const double frequency = plot > 0 ? above / plot * maximumKilohertz * 1000.0 : -1.0;
    const double column = std::floor((point.x - leftMargin) / xScale);
    if (row < 0 || row >= rowCount || frequency < 0 || column < 0 || column >= static_cast<double>(columns.size()))
        return "--- Hz / --- s / --- dB";
    const std::vector<std::uint8_t>& values = columns[static_cast<std::size_t>(column)];
    const int level = static_cast<std::size_t>(row) < values.size() ? values[static_cast<std::size_t>(row)] : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d Hz / %.3f s / %.1f dB", static_cast<int>(std::lround(frequency)),
                  column * timeResolution * 0.001, level * 100.0 / 255.0 - 60.0);
    return text;
}

void MSpectroView::drawReadout(UDrawPort& port) {
    const int width = getWidth();
    port.setBrushColorIndex(UColor::Named::black);
    port.fillRect(URect(width - 148, 1, width, 15));
    port.setPenColorIndex(UColor::Named::gray50);
    port.frameRect(URect(width - 148, 1, width, 15));
    port.setPenColorIndex(UColor::Named::white);
    port.drawTextInRect(readout.c_str(), URect(width - 145, 3, width, 13), 17, 0);
}

bool MSpectroView::mouseMoved(const UPoint& point) {
    readout = readoutAt(point);
    invalidateRect(URect(getWidth() - 148, 1, getWidth(), 15));
    return true;
}
