#pragma once

// The icon of a MIDI device: the program's icon with the device's display
// name and, below it, its name.

#include "program/PIconView.h"

class PMidiIconView : public PIconView {
    TARVEX_CLASS(PMidiIconView)

    static constexpr int textLeft { 3 };
    static constexpr int displayNameTop { 10 };
    static constexpr int nameBelowDisplayName { 27 };
    static constexpr int textFontIndex { 1 };

    PMidiIconView() = default;
    PMidiIconView(const URect& frame, CmObject* device);

    void drawIcon(UDrawDevice* device) override;
};
