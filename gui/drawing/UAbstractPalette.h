#pragma once

// What every palette answers: the entries colours are drawn with, counted
// by their users. Colours are 0xRRGGBB: red in bits 16-23, blue in 0-7.

#include "collect/CmObject.h"

#include <cstdint>

class UAbstractPalette : public CmObject {
    TARVEX_CLASS(UAbstractPalette)

    // The colours a screen with a palette is given, one a colour, in entry order.
    using Handle = const std::uint32_t*;

    // Brings what the screen uses up to date with the entries.
    virtual void realize() = 0;
    // Realizes first; null when the screen is given no palette.
    virtual Handle getHandle() = 0;
    virtual std::uint32_t getSize() const = 0;
    // Entries with at least one user.
    virtual std::uint32_t getUsedCount() const = 0;
    // Whether the entry may show the colour: every entry of either palette may.
    virtual bool checkEntry(int index, std::uint32_t color) const = 0;
    virtual std::uint32_t getEntryColor(int index) const = 0;
    // The first entry holding exactly the colour; -1 when none.
    virtual int findColor(std::uint32_t color) const = 0;
    // An entry for the colour, retained when it holds the colour.
    virtual int allocateColor(std::uint32_t color) = 0;
    virtual int releaseColor(std::uint32_t color) = 0;
    // The colour, retaining the entry.
    virtual void setEntry(std::uint32_t color, int index) = 0;
    virtual void setEntry(std::uint32_t color, int index, std::uint32_t usage) = 0;
    virtual std::uint32_t getUsage(int index) const = 0;
    // Both answer the usage after the change.
    virtual std::uint32_t retainEntry(int index) = 0;
    virtual std::uint32_t releaseEntry(int index) = 0;
};
