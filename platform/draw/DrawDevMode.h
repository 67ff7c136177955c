#pragma once

// How a printer prints: its paper and orientation, as a printer's
// mode record holds them. Print and page-setup dialogs hand it back and forth.

#include "platform/draw/DrawPaper.h"

#include <cstdint>

struct DrawDevMode {
    static constexpr std::int16_t orientPortrait { 1 };
    static constexpr std::int16_t orientLandscape { 2 };

    // A paper the layer does not know counts as A4.
    const DrawPaper& getPaper() const {
        const DrawPaper* known = DrawPaper::find(paperSize);
        return known ? *known : *DrawPaper::find(DrawPaper::a4Code);
    }
    bool isLandscape() const { return orientation == orientLandscape; }

    std::int16_t orientation { orientPortrait };
    std::int16_t paperSize { DrawPaper::a4Code };
};
