#include "gui/controls/UFrameControl.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UFrameControl, USwitch, 0)

UFrameControl::UFrameControl(const URect& frame, std::int32_t kind) : USwitch(frame, nullptr, nullptr, 0), kind(kind) {
    if (UValue* own = getValueObject()) own->setTag(kind);
}

void UFrameControl::setKind(std::int32_t newKind) {
    kind = newKind;
    if (UValue* own = getValueObject()) own->setTag(newKind);
    if (isVisible()) invalidateFrame();
}

// A face with the glyph of the kind: sunken while pressed, grey while disabled.
bool UFrameControl::drawSubviews(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    const URect face(getWidth(), getHeight());
    const bool pressed = isHilited();
    const UValue* own = getValueObject();
    const bool enabled = own == nullptr || own->isEnabled();
    port.setBrushColorIndex(pressed ? UColor::Named::gray60 : UColor::Named::gray80);
    port.fillRect(face);
    port.setPenColorIndex(pressed ? UColor::Named::gray30 : UColor::Named::white);
    port.frameRect(face);
    port.setPenColorIndex(enabled ? UColor::Named::black : UColor::Named::gray50);
    const int shift = pressed ? 1 : 0;
    const URect glyph(4 + shift, 3 + shift, face.right - 4 + shift, face.bottom - 3 + shift);
    switch (kind) {
    case 1:
        port.moveTo(glyph.getTopLeft());
        port.lineTo({ glyph.right, glyph.bottom });
        port.moveTo({ glyph.right, glyph.top });
        port.lineTo({ glyph.left, glyph.bottom });
        break;
    case 2: port.drawTextInRect("?", face, 0x25, 0); break;
    case 4: port.frameRect(glyph); break;
    case 8:
        port.frameRect(URect(glyph.left + 2, glyph.top, glyph.right, glyph.bottom - 2));
        port.frameRect(URect(glyph.left, glyph.top + 2, glyph.right - 2, glyph.bottom));
        break;
    case 16:
        port.moveTo({ glyph.left, glyph.bottom });
        port.lineTo({ glyph.right, glyph.bottom });
        break;
    default: break;
    }
    return true;
}
