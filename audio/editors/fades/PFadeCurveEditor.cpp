#include "audio/editors/fades/PFadeCurveEditor.h"

#include "audio/editors/fades/PClipInterpolatorView.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"

TARVEX_DEFINE_CLASS(PFadeCurveEditor, MCurveEditor, 0)

PFadeCurveEditor::PFadeCurveEditor(const URect& frame, PAudioClip* clip, MInterpolator* curve,
                                   std::int32_t backgroundColour)
    : MCurveEditor(frame, curve, backgroundColour, borderFramed) {
    setOption(optionAddOnClick, true);
    setMinPointCount(defaultMinPointCount);
    clipView = new PClipInterpolatorView(URect(1, 0, getWidth() - 1, getHeight() - 1), clip, curve);
    clipView->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(clipView);
}

bool PFadeCurveEditor::drawSubviews(const URect&) {
    UDrawPort port(this);
    paint(port);
    return true;
}

void PFadeCurveEditor::paint(UDrawPort& port) {
    paintBackground(port);
    if (clipView) clipView->drawWaveform(&port, URect(1, 0, getWidth() - 2, getHeight() - 1), 1);
    port.setPenColorIndex(0);
    paintCurve(port);
    paintHandles(port);
}
