#include "timeedit/PTimeOverview.h"

#include "collect/FClass.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/URubberBand.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PTimeOverview, PTimeView, 0)

PTimeOverview::PTimeOverview() = default;

PTimeOverview::PTimeOverview(const URect& frame, CmObject* model, PTimeEditor* editor) : PTimeView(frame, model) {
    setEditor(editor);
    if (!editor) return;
    for (auto [holder, value] :
         { std::pair { &startValue, editor->getStartValue() }, std::pair { &endValue, editor->getEndValue() } }) {
        if (!value) continue;
        value->retain();
        holder->reset(value);
        value->addDependent(this);
    }
}

PTimeOverview::~PTimeOverview() {
    for (FSharedHolder<TTimeValue>* holder : { &startValue, &endValue }) {
        if (*holder) (*holder)->removeDependent(this);
        holder->reset();
    }
}

void PTimeOverview::applyVisibleRange() {
    PTimeEditor* editor = getTimeEditor();
    if (editor && startValue && endValue) editor->setVisibleRange(startValue->getTime(), endValue->getTime(), true);
}

void PTimeOverview::update(CmObject* sender, FChangeMessage) {
    if (sender && (sender == startValue.get() || sender == endValue.get())) redraw();
}

bool PTimeOverview::layoutSubviews(const URect& oldClientRect) {
    return UView::layoutSubviews(oldClientRect);
}

bool PTimeOverview::getMarkerColumns(int& left, int& right) const {
    if (!startValue || !endValue || !getTimeScale()) return false;
    std::int32_t column = 0;
    timeToPixel(startValue->getTime(), column);
    left = column;
    timeToPixel(endValue->getTime(), column);
    right = column;
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------

bool PTimeOverview::drawSubviews(const URect& updateRect) {
    if (!getTimeScale()) return false;
    UDrawPort port(this);
    port.setClipRect(updateRect);
    drawBackground(port, updateRect);
    int left = 0;
    int right = 0;
    if (!getMarkerColumns(left, right)) return true;
    const int h = getHeight();
    if (right - left < thinMarkerWidth) {
        port.setPenColorIndex(outerColour);
        port.moveTo(UPoint(left, 0));
        port.lineTo(UPoint(left, h));
        port.setPenColorIndex(innerColour);
        port.moveTo(UPoint(left + 1, 0));
        port.lineTo(UPoint(left + 1, h));
        return true;
    }
    port.setPenColorIndex(outerColour);
    port.frameRect(URect(left, 0, right, h));
    port.setPenColorIndex(innerColour);
    port.frameRect(URect(left + 1, 1, right - 1, h - 1));
    return true;
}

// ---- Mouse -------------------------------------------------------------------------------

std::uint16_t PTimeOverview::bandModeAt(const UPoint& point, int left, int right) const {
    if (point.y <= getHeight() / 2) return URubberBand::modeCrossing | URubberBand::modeLeft;
    if (point.x < left + endZone) return URubberBand::modeLeft;
    if (point.x > right - endZone) return URubberBand::modeRight;
    return URubberBand::modeMove;
}

bool PTimeOverview::mouseDown(const UPoint& point) {
    int left = 0;
    int right = 0;
    if (!getMarkerColumns(left, right)) return true;
    const std::uint16_t mode = bandModeAt(point, left, right);
    const URect from = (mode & URubberBand::modeCrossing) ? URect(point.x, 0, point.x + 1, getHeight())
                                                          : URect(left, 0, right, getHeight());
    const URect to = trackBand(from, point, mode);
    if (!to.equals(from)) showColumns(to.left, to.left == to.right ? to.right + 1 : to.right);
    return true;
}

// Only horizontal movement counts: every mouse point keeps the press's y.
URect PTimeOverview::trackBand(const URect& from, const UPoint& press, std::uint16_t mode) {
    FSharedHolder<URubberBand> band(new URubberBand(this, from, press, mode));
    band->setLimit(URect(0, 0, getWidth(), getHeight()));
    band->show();
    UPressTracker tracker(this);
    while (tracker.waitAndPaint()) {
        const UPoint mouse = tracker.getMouse();
        band->track(UPoint(mouse.x, press.y));
    }
    band->hide();
    return band->getRect();
}

void PTimeOverview::showColumns(int left, int right) {
    PTimeEditor* editor = getTimeEditor();
    if (!editor) return;
    TTime start;
    TTime end;
    pixelToTime(left, start);
    pixelToTime(right, end);
    editor->setVisibleRange(start, end, true);
}
