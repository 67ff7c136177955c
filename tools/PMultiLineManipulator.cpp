#include "tools/PMultiLineManipulator.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/URubberBand.h"

TARVEX_DEFINE_CLASS(PMultiLineManipulator, GLineManipulator, 0)

namespace {

using Bands = std::vector<FSharedHolder<URubberBand>>;

URubberBand* lineBand(GViewer* view, const UPoint& from) {
    return new URubberBand(
        view, URect(from.x, from.y, from.x + GLineManipulator::bandSize, from.y + GLineManipulator::bandSize),
        UPoint(0, 0), URubberBand::modeLine);
}

void showAll(const Bands& bands) {
    for (const auto& band : bands) band->show();
}

void hideAll(const Bands& bands) {
    for (const auto& band : bands) band->hide();
}

}  // namespace

PMultiLineManipulator::PMultiLineManipulator(GViewer* view, const UPoint& start) : GLineManipulator(view, start) {
}

void PMultiLineManipulator::addLine(GViewer* lineView, const UPoint& lineStart) {
    lines.push_back({ lineView, lineStart });
}

bool PMultiLineManipulator::track() {
    if (!view) return false;
    URect visible = visibleRect();
    notifyPhase(start, phaseBegin, true);
    Bands bands;
    bands.emplace_back(lineBand(view, start));
    // The extra views are kept alive for the drag, as the press tracker keeps the view.
    std::vector<FSharedHolder<GViewer>> keptViews;
    for (const Line& line : lines) {
        if (!line.view) continue;
        line.view->retain();
        keptViews.emplace_back(line.view);
        bands.emplace_back(lineBand(line.view, line.start));
    }
    showAll(bands);
    UPressTracker tracker(view);
    UPoint last = end;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = mousePoint();
        end = UPoint(mouse.x + offset.x, mouse.y + offset.y);
        if (!visible.contains(end)) {
            hideAll(bands);
            view->scrollPointIntoView(end);
            visible = visibleRect();
            showAll(bands);
        }
        keepInside(visible);
        if (!end.equals(last)) {
            const UPoint moved = end.minus(start);
            bands.front()->track(end);
            std::size_t index = 1;
            for (const Line& line : lines)
                if (line.view) bands[index++]->track(UPoint(line.start.x + moved.x, line.start.y + moved.y));
            last = end;
        }
        notifyPhase(end, phaseMove, true);
    }
    hideAll(bands);
    bands.clear();
    notifyPhase(end, phaseEnd, true);
    return true;
}
