#include "sync/TransportPanelPiece.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"

TARVEX_DEFINE_CLASS(TransportPanelPiece, UView, 0)

TransportPanelPiece::TransportPanelPiece(int left, UBitmap* background, const URect& source)
    : UView(URect(left, 0, left + source.getWidth(), source.getHeight()), nullptr),
      background(background),
      source(source) {
}

bool TransportPanelPiece::drawContent(const URect& updateRect) {
    if (!background) return UView::drawContent(updateRect);
    UDrawPort port(this);
    port.drawBitmapInRect(background, source, URect(getWidth(), getHeight()), copyMode);
    return true;
}
