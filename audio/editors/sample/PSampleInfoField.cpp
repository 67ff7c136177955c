#include "audio/editors/sample/PSampleInfoField.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PSampleInfoField, UFrame, 0)

PSampleInfoField::PSampleInfoField(const URect& frame, PSampleViewer* viewer)
    : UFrame(frame, fieldStyle, nullptr), viewer(viewer) {
}

bool PSampleInfoField::makeText(std::string& out) const {
    out.clear();
    return false;
}

bool PSampleInfoField::canDraw() const {
    return viewer && viewer->getClip() && viewer->getTimeScale();
}

bool PSampleInfoField::drawSubviews(const URect& updateRect) {
    std::string text;
    if (!canDraw() || !makeText(text)) return true;
    UDrawPort port(this);
    if (UScheme* scheme = getScheme()) {
        port.setBrush(scheme->getBrush(backgroundBrushIndex));
        port.fillRect(updateRect);
        port.setFont(scheme->getFont(textFontIndex));
    }
    URect bounds;
    getBounds(bounds);
    bounds.left += textIndent;
    port.drawTextInRect(text.c_str(), bounds, textAlignment, 0);
    return true;
}

bool PSampleInfoField::showsFrames(PSampleViewer* viewer) {
    PTimeScale* scale = viewer ? viewer->getTimeScale() : nullptr;
    return !scale || scale->getDisplayDomain().getKind() == TTimeDomain::samples;
}

std::string PSampleInfoField::frameText(PSampleViewer* viewer, double frames) {
    PTimeScale* scale = viewer ? viewer->getTimeScale() : nullptr;
    if (!scale) return {};
    TTimeValue value(viewer->getSampleDomain(), false);
    value.setMaxValue(frames + 1.0);
    value.setTime(TTime(viewer->getSampleDomain(), frames));
    value.setDomain(scale->getDisplayDomain());
    CmText text;
    value.toString(text);
    return text.getChars();
}
