#include "audioprocess/processes/SkCurveEditor.h"

#include "audio/editors/fades/PAudioClipViewer.h"
#include "collect/FClass.h"
#include "engine/MFramedSpline.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(SkCurveEditor, MCurveEditor, 0)

SkCurveEditor::SkCurveEditor(const URect& frame, PAudioClip* clip, MInterpolator* curve, UValue* positionValue)
    : MCurveEditor(frame, curve, 0, 0), position(positionValue) {
    setOption(optionAddOnClick, true);
    setEndpointMode(endpointMode);
    setMinPointCount(2);
    if (position) {
        position->retain();
        position->addDependent(this);
    }
    clipViewer = new PAudioClipViewer(URect(1, 0, frame.getWidth() - 1, frame.getHeight() - 1), clip);
    addSubview(clipViewer);
}

SkCurveEditor::~SkCurveEditor() {
    if (position) position->removeDependent(this);
}

void SkCurveEditor::update(CmObject* sender, FChangeMessage message) {
    if (position && sender == position.get()) {
        invalidate();
        return;
    }
    MCurveEditor::update(sender, message);
}

void SkCurveEditor::setRangeStart(std::int64_t frame) {
    clipViewer->setStart(frame);
}

void SkCurveEditor::setRangeLength(std::int64_t frames) {
    clipViewer->setLength(frames);
}

void SkCurveEditor::setGridLineCount(int count) {
    gridLines = count;
    invalidate();
}

void SkCurveEditor::selectPoint(int index) {
    selected = index;
}

double SkCurveEditor::getSelectedPointY() const {
    MInterpolator* curve = getModel();
    const int index = getSelectedPoint() >= 0 ? getSelectedPoint() : selected;
    MPoint* point = curve && index >= 0 ? curve->getPoint(index) : nullptr;
    return point ? curve->getValue(point->x) : -1.0;
}

void SkCurveEditor::setSelectedPointY(double y) {
    MInterpolator* curve = getModel();
    const int index = getSelectedPoint() >= 0 ? getSelectedPoint() : selected;
    MPoint* point = curve && index >= 0 ? curve->getPoint(index) : nullptr;
    if (!point) return;
    curve->replacePointAt(index, MPoint(point->x, y));
    curve->update();
    refreshCurve(true);
    invalidate();
}

void SkCurveEditor::resetCurve(double y) {
    MInterpolator* curve = getModel();
    if (!curve) return;
    curve->clearPoints();
    curve->addPoint(MPoint(0.0, y));
    if (dynamic_cast<MFramedSpline*>(curve)) curve->addPoint(MPoint(0.5, y));
    curve->addPoint(MPoint(1.0, y));
    curve->update();
    refreshCurve(true);
    invalidate();
}

// The waveform below, then the semitone lines, the curve with its handles and the position line.
bool SkCurveEditor::drawSubviews(const URect& updateRect) {
    UView::drawSubviews(updateRect);
    UDrawPort port(this);
    const int w = getWidth();
    const int h = getHeight();
    port.setPen(UPen(gridColor));
    for (int i = 1; i <= gridLines; ++i) {
        const int y = i * h / (gridLines + 1);
        port.moveTo(UPoint(1, y));
        port.lineTo(UPoint(w - 1, y));
    }
    port.setPen(UPen(lineColor));
    paintCurve(port);
    paintHandles(port);
    if (position) {
        const int x = static_cast<int>(position->getNormalized() * static_cast<float>(w - 2));
        port.setPen(UPen(lineColor));
        port.moveTo(UPoint(x, 1));
        port.lineTo(UPoint(x, h - 2));
    }
    return true;
}
