#pragma once

// A decor view that shows its title as word-wrapped text between two margins.

#include "gui/drawing/UFont.h"
#include "gui/views/UDecor.h"

#include <cstdint>

class UTextView : public UDecor {
    TARVEX_CLASS(UTextView)

    static constexpr int fontIndex { 1 };
    static constexpr int textColor { 0 };
    static constexpr std::int16_t defaultMargin { 4 };

    UTextView() : UTextView(URect(0, 0, 0, 0), nullptr, 0) { }
    // textFlags: the alignment bits of the text layout.
    UTextView(const URect& frame, const char* text, std::uint16_t textFlags);

    bool drawContent(const URect& updateRect) override;
    bool setTitle(const char* text) override;

    virtual void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    std::uint16_t getTextFlags() const { return textFlags; }

private:
    UFont font;
    std::uint16_t textFlags { 0 };
    std::int16_t margin { defaultMargin };
};
