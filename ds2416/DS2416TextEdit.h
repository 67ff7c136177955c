#pragma once

// An editable text field without a box of its own: it stands on a piece of its
// parent's background bitmap, which it copies back under the text before each
// redraw so that the old text goes.

#include "gui/controls/UTextEdit.h"
#include "gui/geometry/UPoint.h"

class UBitmap;
class CmText;
class UDrawDevice;

class DS2416TextEdit : public UTextEdit {
    TARVEX_CLASS(DS2416TextEdit)

    // Display style: texts too wide for the field are shortened in the middle.
    static constexpr std::uint16_t editStyle { UTextDisplay::shortenText };
    static constexpr int copyMode { 4 };

    DS2416TextEdit() = default;
    // The backdrop stays its loader's; the offset is where the control's
    // top-left corner lies in it.
    DS2416TextEdit(const URect& frame, UValue* value, UBitmap* backdrop, const UPoint& backdropOffset);

    CmObject* clone() const override;
    bool drawSubviews(const URect& updateRect) override;
    // The parent's backdrop shows through: no box is painted.
    bool drawContent(const URect&) override { return false; }
    bool redrawRect(const URect& rect) override;

    // The value's text as drawn into the field: too wide, it keeps its start, two dots
    // and its last two characters (texts of seven characters or fewer stay whole).
    void getDrawnText(UDrawDevice& port, CmText& out) const;

    UBitmap* getBackdrop() const { return backdrop; }
    const UPoint& getBackdropOffset() const { return backdropOffset; }

private:
    UFont drawnFont() const;
    void drawPlainText();

    UBitmap* backdrop { nullptr };
    UPoint backdropOffset;
};
