#pragma once

// The picture of a spectrogram: every column kept as level bytes (0 for
// -60 dB, 255 for +40 dB of the unscaled magnitude), time from left to right,
// frequency from bottom to top and level as one of up to ten palette colours,
// with a kHz and a seconds scale and a read-out under the mouse.

#include "gui/views/UView.h"

#include <cstdint>
#include <string>
#include <vector>

class UDrawPort;

class MSpectroView : public UView {
    TARVEX_CLASS(MSpectroView)

    static constexpr std::size_t maximumColumns { 300000 };
    static constexpr int maximumRows { 256 };
    static constexpr int leftMargin { 25 };
    static constexpr int bottomMargin { 25 };
    static constexpr int plotInset { 35 };

    MSpectroView();
    MSpectroView(const URect& frame, int backgroundIndex, int binCount, double frequencyResolution,
                 double timeResolution, int colors, bool colorMode);

    // The level byte of a spectrum value.
    static std::uint8_t levelOf(float value);
    // False once the table is full (the column is dropped).
    bool addColumn(const float* values, int count);
    void setNumberOfColors(int count);
    void setColorMode(bool on);
    // The palette entry a level takes with the current number of colours.
    int paletteEntry(std::uint8_t level) const;
    int paletteColor(int entry) const;

    std::size_t getColumnCount() const { return columns.size(); }
    const std::vector<std::uint8_t>& getColumn(std::size_t index) const { return columns[index]; }
    int getRowCount() const { return rowCount; }
    double getXScale() const { return xScale; }
    int plotWidth() const { return getWidth() - plotInset; }
    int plotHeight() const { return getHeight() - plotInset; }
    // The read-out for a point of the view.
    std::string readoutAt(const UPoint& point) const;

    bool drawContent(const URect& updateRect) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint&) override { return true; }
    bool mouseExited(const UPoint&) override { return true; }
    bool layoutSubviews(const URect& oldClientRect) override;

private:
    void drawColumns(UDrawPort& port, std::size_t first, std::size_t end, double scale);
    void drawAxes(UDrawPort& port, int width, int height);
    void drawReadout(UDrawPort& port);

    std::vector<std::vector<std::uint8_t>> columns;
    int backgroundIndex { 0 };
    int rowCount { 0 };
    int binCount { 0 };
    double frequencyResolution { 0.0 };
    double timeResolution { 0.0 };
    double maximumKilohertz { 0.0 };
    double xScale { 1.0 };
    int colors { 10 };
    bool colorMode { false };
    std::string readout;
};
