#pragma once

// An editable strip text drawn over the strip's bitmap while it is not being edited.

#include "gui/controls/UTextEdit.h"
#include "gui/geometry/UPoint.h"

class UBitmap;

class ZSPTextEdit : public UTextEdit {
    TARVEX_CLASS(ZSPTextEdit)

    // Texts that do not fit are shortened in the middle.
    static constexpr std::uint16_t editStyle { 128 };

    ZSPTextEdit() = default;
    // The background is not owned; offset is the field's place within it.
    ZSPTextEdit(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset);

    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect&) override { return false; }
    bool redrawRect(const URect& rect) override;

private:
    UBitmap* background { nullptr };
    UPoint offset;
};
