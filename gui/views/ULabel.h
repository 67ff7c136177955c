#pragma once

// A decor view that shows one line of text, its title, in its own font and
// alignment; it can keep its width fitted to the title.

#include "gui/drawing/UFont.h"
#include "gui/views/UDecor.h"

#include <cstdint>

class ULabel : public UDecor {
    TARVEX_CLASS(ULabel)

    // Alignment: the drawing layer's text-in-rectangle codes.
    static constexpr std::uint32_t alignLeft { 0x1 };
    static constexpr std::uint32_t alignRight { 0x2 };
    static constexpr std::uint32_t alignTop { 0x10 };
    static constexpr std::uint32_t alignBottom { 0x20 };
    static constexpr std::uint32_t horizontalMask { 0xF };
    // Options.
    static constexpr std::uint32_t fitWidth { 0x1 };
    static constexpr int fontIndex { 1 };
    static constexpr int colorIndex { 15 };
    // Room a fitted label keeps beside its title.
    static constexpr int fitPadding { 2 };

    ULabel() : ULabel(URect(0, 0, 0, 0), nullptr, 0, 0) { }
    ULabel(const URect& frame, const char* text, std::uint32_t alignment, std::uint32_t options);

    bool drawContent(const URect& updateRect) override;
    // Only a different text is taken; a fitted label follows its width.
    bool setTitle(const char* text) override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;

    virtual void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    std::uint32_t getAlignment() const { return alignment; }

private:
    UFont font;
    std::uint32_t alignment { 0 };
    std::uint32_t options { 0 };
};
