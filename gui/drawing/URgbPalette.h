#pragma once

// The palette of a true-colour screen: a colour is its own entry, and every
// entry is always in use.

#include "gui/drawing/UAbstractPalette.h"

class URgbPalette : public UAbstractPalette {
    TARVEX_CLASS(URgbPalette)

    static constexpr std::uint32_t colorCount { 0x1000000 };

    void realize() override { }
    // A true-colour screen is given no palette.
    Handle getHandle() override {
        realize();
        return nullptr;
    }
    std::uint32_t getSize() const override { return colorCount; }
    std::uint32_t getUsedCount() const override { return colorCount; }
    bool checkEntry(int, std::uint32_t) const override { return true; }
    std::uint32_t getEntryColor(int index) const override { return static_cast<std::uint32_t>(index); }
    int findColor(std::uint32_t color) const override { return static_cast<int>(color); }
    int allocateColor(std::uint32_t color) override { return static_cast<int>(color); }
    int releaseColor(std::uint32_t) override { return 1; }
    void setEntry(std::uint32_t, int) override { }
    void setEntry(std::uint32_t, int, std::uint32_t) override { }
    std::uint32_t getUsage(int) const override { return 1; }
    std::uint32_t retainEntry(int) override { return 1; }
    std::uint32_t releaseEntry(int) override { return 1; }
};
