#pragma once

// The shared palette of a screen with 256 colours or fewer: entries handed
// out to the colours the program draws with, counted by their users, and
// the nearest used entry for a colour that no longer fits.

#include "gui/drawing/UAbstractPalette.h"

#include <vector>

class UPalette : public UAbstractPalette {
    TARVEX_CLASS(UPalette)

    static constexpr std::uint32_t defaultSize { 256 };
    static constexpr std::uint32_t maximumSize { 256 };
    static constexpr std::uint32_t emptyColor { 0xFFFFFFFF };
    // The system's static colours lie below and above these entries; only
    // entries between them are handed out.
    static constexpr int firstFreeEntry { 10 };
    static constexpr int lastFreeEntry { 245 };

    UPalette() : UPalette(defaultSize) { }
    explicit UPalette(std::uint32_t size);

    // False for a size of 0; otherwise every entry empty and unused.
    bool initialize() override;
    void realize() override;
    Handle getHandle() override;
    std::uint32_t getSize() const override { return size; }
    std::uint32_t getUsedCount() const override;
    bool checkEntry(int, std::uint32_t) const override { return true; }
    std::uint32_t getEntryColor(int index) const override;
    int findColor(std::uint32_t color) const override;
    int allocateColor(std::uint32_t color) override;
    int releaseColor(std::uint32_t color) override;
    void setEntry(std::uint32_t color, int index) override;
    void setEntry(std::uint32_t color, int index, std::uint32_t usage) override;
    std::uint32_t getUsage(int index) const override;
    std::uint32_t retainEntry(int index) override;
    std::uint32_t releaseEntry(int index) override;

    void setColor(std::uint32_t color, int index);
    bool isDirty() const { return dirty; }

private:
    bool contains(int index) const { return index >= 0 && static_cast<std::uint32_t>(index) < colors.size(); }
    int nearestUsedEntry(std::uint32_t color) const;

    std::vector<std::uint32_t> colors;
    std::vector<std::uint32_t> usages;
    std::uint32_t size { defaultSize };
    bool dirty { false };
};
