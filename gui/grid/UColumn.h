#pragma once

// One column of a grid: its width and minimum width, its title, the id it
// keeps wherever it is moved, and whether it is visible, movable, sortable
// and offered in the show/hide menu.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class UColumn : public CmObject {
    TARVEX_CLASS(UColumn)

    // Flags.
    static constexpr std::uint32_t movable { 0x01 };
    static constexpr std::uint32_t visible { 0x02 };
    static constexpr std::uint32_t sortable { 0x04 };
    static constexpr std::uint32_t hideable { 0x08 };
    static constexpr std::uint32_t initialFlags { movable | visible };

    UColumn() = default;
    // A minimum width of -1 is the width; with translate the display title
    // is the title's translation.
    UColumn(int width, const char* title, int minimumWidth, bool translate);
    UColumn(const UColumn& other) = default;

    CmObject* clone() const override { return new UColumn(*this); }
    // int32 width, int32 minimum width, the title, uint32 id, uint32 flags;
    // stored by the first version, the flags are a bool for movable.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    int getWidth() const { return width; }
    void setWidth(int pixels) { width = pixels; }
    int getMinimumWidth() const { return minimumWidth; }
    void setMinimumWidth(int pixels) { minimumWidth = pixels; }
    const CmText& getTitle() const { return title; }
    const CmText& getDisplayTitle() const { return displayTitle; }
    std::int32_t getId() const { return id; }
    void setId(std::int32_t newId) { id = newId; }
    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool isVisible() const { return flags & visible; }
    bool isMovable() const { return flags & movable; }
    bool isSortable() const { return flags & sortable; }
    bool isHideable() const { return flags & hideable; }

    // The translation of a title, or the title when it has none.
    static CmText translateTitle(const CmText& title);

private:
    std::int32_t width { 0 };
    std::int32_t minimumWidth { 0 };
    CmText title;
    CmText displayTitle;
    std::int32_t id { 0 };
    std::uint32_t flags { initialFlags };
};
