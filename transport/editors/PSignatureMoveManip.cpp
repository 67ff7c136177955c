#include "transport/editors/PSignatureMoveManip.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/TSigMoveCommand.h"
#include "graphed/GSelection.h"
#include "gui/controls/UPressTracker.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"
#include "transport/editors/PSignatureView.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PSignatureMoveManip, GManipulator, 0)

namespace {

// The lane scrolls when the pointer comes this close to its visible edges.
constexpr int signatureScrollMargin { 20 };

}  // namespace

PSignatureMoveManip::PSignatureMoveManip(PSignatureView* view, const UPoint& start, const TTimeSignature* signature)
    : GManipulator(view, start, nullptr), lane(view) {
    if (signature) {
        position = signature->position;
        numerator = signature->numerator;
        denominator = signature->denominator;
    }
}

void PSignatureMoveManip::begin() {
    TSignatureTrack* track = lane->getSignatureTrack();
    {
        TSignatureAccessor writer(track, TSignatureAccessor::writeMode);
        out = writer.remove(position);
    }
    GSelection* selection = lane->getSelection();
    selection->removeAll();
    lane->showSelection(selection);
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

bool PSignatureMoveManip::end(int column) {
    if (!out) return false;
    TSignatureTrack* track = lane->getSignatureTrack();
    const std::int32_t bar = lane->barAtColumn(column + 2);
    bool failed = false;
    std::int32_t placed = -1;
    {
        TSignatureAccessor writer(track, TSignatureAccessor::writeMode);
        placed = writer.insert(bar, numerator, denominator);
        if (placed < 1) {
            placed = writer.insert(position, numerator, denominator);
            failed = true;
        }
        if (placed >= 0 && writer.findAt(placed)) lane->setReselect(placed);
    }
    out = false;
    if (failed || placed == position || placed < 0) return false;
    FSharedHolder<TSigMoveCommand> command(new TSigMoveCommand(track, placed, position));
    MEditContext* context = lane->getContext();
    command->performDone(PSignatureView::moveTitle, context ? context->getRoot() : nullptr, true);
    return true;
}

bool PSignatureMoveManip::track() {
    if (lane == nullptr) return false;
    begin();
    UPressTracker tracker(lane);
    UPoint snapped(lane->columnOfTicks(position), 0);
    while (tracker.waitAndPaint()) {
        UPoint mouse = tracker.getMouse();
        mouse.x = std::clamp(mouse.x, 0, std::max(lane->getWidth() - 1, 0));
        URect visible;
        if (lane->getVisibleClientRect(visible) &&
            (mouse.x < visible.left + signatureScrollMargin || mouse.x > visible.right - signatureScrollMargin))
            lane->scrollRectIntoView(URect(mouse.x - signatureScrollMargin, 0, mouse.x + signatureScrollMargin, 1));
        lane->constrainPoint(mouse, this);
        snapped = mouse;
    }
    end(snapped.x);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    return true;
}
