#include "tempo/PSignatureMoveManip.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/TSigMoveCommand.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/dragdrop/USprite.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/windows/UWindow.h"
#include "tempo/PSignatureView.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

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

PSignatureMoveManip::~PSignatureMoveManip() {
    dropSprite();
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
    // The lane is painted without the signature before the sprite saves what lies under it.
    if (UController* controller = UController::get()) controller->flushPaint();
    snapped = UPoint(lane->columnOfTicks(position), 0);
    findInnerArea();
    if (out) makeSprite();
}

UPoint PSignatureMoveManip::windowPoint(const UPoint& lanePoint) const {
    UPoint offset;
    lane->getWindowOffset(offset);
    return UPoint(lanePoint.x + offset.x, lanePoint.y + offset.y);
}

void PSignatureMoveManip::findInnerArea() {
    URect visible;
    if (!lane->getVisibleClientRect(visible)) visible = URect();
    inner =
        URect(visible.left + signatureScrollMargin, visible.top, visible.right - signatureScrollMargin, visible.bottom);
}

void PSignatureMoveManip::makeSprite() {
    UWindow* window = lane->getWindow();
    if (window == nullptr) return;
    TTimeSignature shown;
    shown.position = position;
    shown.numerator = numerator;
    shown.denominator = denominator;
    URect bounds;
    lane->markBounds(shown, bounds);
    const UPoint topLeft = windowPoint(UPoint(bounds.left, bounds.top));
    const URect rect(topLeft.x, topLeft.y, topLeft.x + bounds.getWidth(), topLeft.y + bounds.getHeight());
    const UPoint hot = windowPoint(UPoint(snapped.x, 0));
    PSignatureView* view = lane;
    sprite = new USprite(
        rect, 0,
        [view, shown](UDrawPort* port, USprite* drawn) {
            const URect& at = drawn->getRect();
            view->drawMarkAt(*port, shown, UPoint(at.left + PSignatureView::boundsLeft, at.top - 1), true);
        },
        hot, nullptr);
    URect visible;
    if (lane->getVisibleClientRect(visible)) {
        const UPoint from = windowPoint(UPoint(visible.left, visible.top));
        sprite->setLimits(URect(from.x, from.y, from.x + visible.getWidth(), from.y + visible.getHeight()));
    }
    UDrawPort port(window);
    sprite->moveTo(&port, hot);
    sprite->show(&port, sprite->getLimits());
}

void PSignatureMoveManip::dropSprite() {
    if (sprite == nullptr) return;
    if (UWindow* window = lane ? lane->getWindow() : nullptr) {
        UDrawPort port(window);
        sprite->hide(&port);
    }
    sprite->release();
    sprite = nullptr;
}

void PSignatureMoveManip::follow(const UPoint& at) {
    UPoint mouse(std::clamp(at.x, 0, std::max(lane->getWidth() - 1, 0)), at.y);
    UWindow* window = lane->getWindow();
    if (mouse.x < inner.left || mouse.x > inner.right) {
        if (sprite && window) {
            UDrawPort port(window);
            sprite->hide(&port);
        }
        UPoint before;
        lane->getWindowOffset(before);
        lane->scrollRectIntoView(URect(mouse.x - signatureScrollMargin, 0, mouse.x + signatureScrollMargin, 1));
        UPoint after;
        lane->getWindowOffset(after);
        if (!after.equals(before)) {
            findInnerArea();
            // The sprite's place in the window moved with the content.
            if (sprite) {
                URect visible;
                lane->getVisibleClientRect(visible);
                const UPoint from = windowPoint(UPoint(visible.left, visible.top));
                sprite->setLimits(URect(from.x, from.y, from.x + visible.getWidth(), from.y + visible.getHeight()));
                sprite->moveTo(nullptr, windowPoint(snapped));
            }
        }
        if (sprite && window) {
            UDrawPort port(window);
            sprite->show(&port, sprite->getLimits());
        }
    }
    lane->constrainPoint(mouse, this);
    if (mouse.equals(snapped)) return;
    snapped = mouse;
    if (sprite && window) {
        UDrawPort port(window);
        sprite->moveTo(&port, windowPoint(snapped));
    }
}

bool PSignatureMoveManip::end(int column) {
    dropSprite();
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
    while (tracker.waitAndPaint()) follow(tracker.getMouse());
    end(snapped.x);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    return true;
}
