#include "graphed/GViewLayer.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GViewLayer, UView, 0)

GViewLayer::GViewLayer(const URect& frame, std::int32_t key, bool visible) : UView(frame, nullptr), key(key) {
    if (!visible) setFlag(Visible, false);
    setAutosizeFlags(AutosizeMask);
}

bool GViewLayer::show() {
    if (getFlags() & Visible) return true;
    setFlag(Visible, true);
    if (isInWindow()) {
        didAppear(getSuperview());
        URect bounds;
        getBounds(bounds);
        redrawRect(bounds);
    }
    return true;
}

bool GViewLayer::hide() {
    if (!(getFlags() & Visible)) return true;
    setFlag(Visible, false);
    if (isInWindow()) {
        didDisappear(getSuperview());
        if (UView* parent = getSuperview()) {
            URect area(getFrame());
            parent->redrawRect(area);
        }
    }
    return true;
}
