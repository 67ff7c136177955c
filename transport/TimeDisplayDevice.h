#pragma once

// "Time Display": a studio device, made any number of times, whose floating
// panel shows the transport's position in large characters in its own time
// format and colours. Each one has a name of its own (Time Display, Time
// Display 2, ...) under which the studio keeps its settings and lists its panel.

#include "devices/PDevice.h"

#include <cstdint>

class TimeDisplayDevice : public PDevice {
    TARVEX_CLASS(TimeDisplayDevice)

    static constexpr const char* baseName { "Time Display" };
    static constexpr const char* startUpHookName { "TimeDisplayDevice" };
    static constexpr const char* textColorKey { "textColor" };
    static constexpr const char* backColorKey { "backColor" };
    static constexpr const char* timeFormatKey { "timeFormat" };
    static constexpr std::int32_t defaultTextColor { 1 };
    static constexpr std::int32_t defaultBackColor { 0 };
    static constexpr int windowKind { 0 };
    static constexpr int setupViewKind { 101 };
    static constexpr std::int32_t unlimitedInstances { 0x7fffffff };

    // Named with the first free name among the studio's panels, whose list it joins.
    TimeDisplayDevice();
    ~TimeDisplayDevice() override;

    CmObject* clone() const override { return nullptr; }
    bool activate() override { return true; }
    bool deactivate() override { return true; }
    // Kind 0: its window; 101: its setup page; else none.
    CmObject* openWindow(int kind) override;

    // Indexes of the named colours, and the time-domain kind (0 to 10) shown.
    std::int32_t getTextColor() const;
    std::int32_t getBackColor() const;
    // The transport's display format when none is stored.
    std::int32_t getTimeFormat() const;
    void setTimeFormat(std::int32_t kind);

    static bool startUp();
    static CmObject* createForStudio(CmObject* studio);

private:
    std::int32_t readSetting(const char* key, std::int32_t fallback, std::int32_t last) const;
    static CmObject* openPanel(void* device);
};
