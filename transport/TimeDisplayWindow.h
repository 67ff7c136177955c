#pragma once

// The floating panel of a time display: one text display filling the panel
// shows the time the transport device last located to, in the device's time
// format, in the largest font that fits. A right click chooses the format.

#include "gui/windows/UPanel.h"

#include <cstdint>

class TimeDisplayDevice;
class TTime;
class UTextDisplay;

class TimeDisplayWindow : public UPanel {
    TARVEX_CLASS(TimeDisplayWindow)

    static constexpr const char* defaultsSection { "TimeDisplayWindow" };
    static constexpr const char* widthKey { "Width" };
    static constexpr const char* heightKey { "Height" };
    // Where the window shows, stored by the window itself (it remembers its location).
    static constexpr const char* locationKey { "Location" };
    static constexpr int firstLocation { 300 };
    static constexpr int defaultWidth { 300 };
    static constexpr int defaultHeight { 80 };
    static constexpr int defaultLocation { 300 };
    static constexpr int minimumWidth { 130 };
    static constexpr int minimumHeight { 25 };
    static constexpr int maximumWidth { 550 };
    static constexpr int maximumHeight { 110 };
    // The font never shrinks below this.
    static constexpr int smallestFontSize { 11 };
    static constexpr int schemeFontIndex { 6 };
    static constexpr const char* locateMessage { "Locate" };
    static constexpr const char* timeAttribute { "Time" };

    TimeDisplayWindow() = default;
    explicit TimeDisplayWindow(TimeDisplayDevice* device);
    ~TimeDisplayWindow() override;

    int handleMessage(FMessage* message) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // Shows the time in the device's format and fits the font.
    void showTime(const TTime& time);
    // The transport's current position.
    void showCurrentTime();
    // Stores the kind as the device's format and shows the position in it.
    void chooseFormat(std::int32_t kind);
    // The popup of the formats at a screen point.
    void popupFormats(const UPoint& screenPoint);
    void fitFont();

    UTextDisplay* getDisplay() const { return display; }
    TimeDisplayDevice* getDevice() const { return device; }

private:
    void takeColors();

    TimeDisplayDevice* device { nullptr };
    UTextDisplay* display { nullptr };
};
