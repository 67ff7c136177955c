#include "tempo/PTempoScaleView.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/UScrollView.h"
#include "tempo/PTempoScale.h"

TARVEX_DEFINE_CLASS(PTempoScaleView, UView, 0)

PTempoScaleView::PTempoScaleView(const URect& frame, int topInset, int bottomInset) : UView(frame, nullptr) {
    const int width = frame.getWidth();
    const int height = frame.getHeight();
    const URect inner(frameInset, frameInset + topInset, width - frameInset, height - frameInset - bottomInset);
    scale = new PTempoScale(URect(0, 0, inner.getWidth(), inner.getHeight()));
    scroller = new UScrollView(inner, 0, scale);
    scroller->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom | 0x100 | 0x200);
    addSubview(scroller);
}

bool PTempoScaleView::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (scheme == nullptr) return true;
    UDrawPort port(this);
    URect bounds;
    getBounds(bounds);
    port.setBrush(scheme->getBrush(backgroundBrush));
    port.fillRect(bounds);
    scheme->drawBevel(&port, bounds, false);
    return true;
}
