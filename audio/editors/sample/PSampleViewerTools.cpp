#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/MSnapPointCommand.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/PRegionClip.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "devices/PPreviewer.h"
#include "engine/MEditContext.h"
#include "engine/MLengthCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MRoot.h"
#include "engine/MSizeCommand.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"
#include "graphed/GAction.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/resources/UCursorCache.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "tools/PRangeSelectTool.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr const char* zoomToolClass { "PZoomTool" };
constexpr const char* pencilClass { "GDrawTool" };
constexpr const char* speakerToolClass { "PSpeakerTool" };
constexpr const char* scrubToolClass { "PScrubTool" };
constexpr const char* zoomFirstAlert { "Please zoom to a resolution that is lower than 1!" };
constexpr const char* regionToSelectionTitle { "Set Region to Selection" };
constexpr const char* eventToSelectionTitle { "Set Audio Event to Selection" };
constexpr const char* sizeRegionEndTitle { "Size Region End" };
constexpr const char* sizeRegionStartTitle { "Size Region Start" };
constexpr const char* sizeEventEndTitle { "Size Event End" };
constexpr const char* sizeEventStartTitle { "Size Event Start" };
constexpr const char* moveEventTitle { "Move Event" };
constexpr const char* selectEventCategory { "Edit" };
constexpr const char* selectEventName { "Select Event" };
constexpr int handleCursorId { 0 };
constexpr int noDragPosition { -10000 };
constexpr int dragRedrawMargin { 2 };
constexpr int feedbackWidth { 2 };

// One handle drag at a time, in any sample viewer. The viewer and its window
// stay alive until the drag ends, even when the window closes meanwhile.
struct BoundDrag {
    double pressValue { 0.0 };
    int lowest { 0 };
    int highest { 0 };
    int position { noDragPosition };
    FSharedHolder<UView> viewer;
    FSharedHolder<UView> window;
};

BoundDrag& boundDrag() {
    static BoundDrag drag;
    return drag;
}

void holdDuringDrag(UView* viewer) {
    BoundDrag& drag = boundDrag();
    viewer->retain();
    drag.viewer.reset(viewer);
    drag.window.reset();
    if (UWindow* window = viewer->getWindow()) {
        window->retain();
        drag.window.reset(window);
    }
}

void releaseDrag() {
    BoundDrag& drag = boundDrag();
    drag.position = noDragPosition;
    drag.window.reset();
    drag.viewer.reset();
}

int modifiers() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}

MRoot* rootOf(MEditContext* context) {
    return context ? context->getRoot() : nullptr;
}

}  // namespace

// ---- Hover ---------------------------------------------------------------------------------

bool PSampleViewer::mouseMoved(const UPoint& point) {
    GTool* tool = getTool();
    const bool pencil = tool && tool->isKindOf(pencilClass);
    const bool overHandle = !pencil && hitTestHandles(point);
    trackPosition(point);
    if (overHandle) {
        if (UController* controller = UController::get()) controller->setCursor(getCursorForId(handleCursorId), this);
        return true;
    }
    return MTimeView::mouseMoved(point);
}

bool PSampleViewer::mouseExited(const UPoint& point) {
    currentHandle() = Handle();
    if (cursorValue) cursorValue->setDefined(false);
    return MTimeView::mouseExited(point);
}

void PSampleViewer::trackPosition(const UPoint& point) {
    if (!cursorValue) return;
    const double frame = std::floor(std::max(0.0, frameAtColumn(point.x))) + 1.0;
    cursorValue->setValue(static_cast<int>(std::min(frame, static_cast<double>(INT_MAX))));
    cursorValue->setDefined(true);
}

// ---- Tools ---------------------------------------------------------------------------------

void PSampleViewer::setTool(GTool* tool) {
    if (tool && tool->isKindOf(pencilClass) && isVisible() && framesPerPixel >= 1.0) {
        GToolGroup* group = sampleEditor ? sampleEditor->findToolGroup() : nullptr;
        if (group) group->selectToolByClass(zoomToolClass);
        PAudioQuestion::alert(zoomFirstAlert);
        return;
    }
    MTimeView::setTool(tool);
    if (auto* range = dynamic_cast<PRangeSelectTool*>(tool)) range->setFlag(PRangeSelectTool::dragContentFlag, true);
}

GManipulator* PSampleViewer::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (!tool) return nullptr;
    if (tool->isKindOf(pencilClass)) {
        // The pencil ignores handles: a record left from an earlier hover must not turn the stroke into a drag.
        currentHandle() = Handle();
        return new GDirectManipulator(this, point, 0, nullptr);
    }
    auto* range = dynamic_cast<PRangeSelectTool*>(tool);
    const std::uint32_t inside = PRangeSelectTool::dragContentFlag | PRangeSelectTool::insideFlag;
    if (range && (range->getFlags() & inside) == inside) {
        dragSelectionOut();
        return new GNullManipulator(true);
    }
    const bool speaker = tool->isKindOf(speakerToolClass);
    if (speaker || tool->isKindOf(scrubToolClass)) {
        if (!hitTestHandles(point)) {
            if (speaker)
                audition(point);
            else
                scrub(point);
            return new GNullManipulator(true);
        }
    }
    const Handle& handle = currentHandle();
    if (handle.kind == noKind || !handle.element) return nullptr;
    const int keys = modifiers();
    if (clickHandle(keys & UController::shiftBit, keys & UController::altBit)) return new GNullManipulator(true);
    if (keys & UController::altBit) return nullptr;
    auto* manipulator = new GDirectManipulator(this, point, GDirectManipulator::freeY, nullptr);
    manipulator->setGrabOffset(UPoint((handle.end ? handle.rect.right : handle.rect.left) - point.x, 0));
    viewFlags |= handleDragFlag;
    return manipulator;
}

// Drags the selected range out of the view as audio; the loop ends with the drop.
void PSampleViewer::dragSelectionOut() {
    CmObject* region = createDragObject();
    if (!region) return;
    holdDuringDrag(this);
    FSharedHolder<UDragPack> pack(new UDragPack(region, this, 0));
    region->release();
    URect rect;
    if (getSelectionRect(getOwnRange(), rect)) pack->setDragRect(rect);
    pack->doDragDrop();
    releaseDrag();
}

bool PSampleViewer::clickHandle(bool shift, bool alt) {
    const Handle handle = currentHandle();
    auto* region = dynamic_cast<MRegionMarker*>(handle.element);
    auto* event = dynamic_cast<MAudioEvent*>(handle.element);
    if (shift) {
        if (region && handle.kind == regionBoundsKind)
            setRange(static_cast<std::int64_t>(region->getStart()), static_cast<std::int64_t>(region->getLength()),
                     true);
        else if (event && sampleEditor)
            sampleEditor->sendAction(selectEventCategory, selectEventName);
        return true;
    }
    if (!alt || handle.kind == syncPointKind) return false;
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!getRange(start, count) || count < 1) return true;
    if (region) setRegionToSelection(region, start, count);
    if (event && handle.kind == eventBoundsKind) setEventToSelection(event, start, count);
    return true;
}

bool PSampleViewer::setRegionToSelection(MRegionMarker* region, std::int64_t start, std::int64_t count) {
    if (region->getStart() == static_cast<double>(start) && region->getLength() == static_cast<double>(count))
        return false;
    FSharedHolder<MSizeCommand> command(new MSizeCommand(region, getClip(), static_cast<double>(start),
                                                         static_cast<double>(count), region->getOffset()));
    command->perform(regionToSelectionTitle, rootOf(getContext()));
    return true;
}

bool PSampleViewer::setEventToSelection(MAudioEvent* event, std::int64_t start, std::int64_t count) {
    MEditContext* context = getContext();
    MEditContext* lane = context ? context->getParent() : nullptr;
    if (!lane) return false;
    const double secondsPerFrame = sampleDomain.getFactor();
    const double contentStart = lane->getContentStart(event);
    const double newStart = contentStart + static_cast<double>(start) * secondsPerFrame;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    if (static_cast<double>(start) != event->getOffset()) macro->append(new MSizeStartCommand(event, lane, newStart));
    if (static_cast<double>(count) != event->getLength())
        macro->append(new MLengthCommand(event, lane, static_cast<double>(count) * secondsPerFrame));
    macro->performIfNotEmpty(eventToSelectionTitle, rootOf(context));
    return true;
}

bool PSampleViewer::trackObject(GManipulator* manipulator, const UPoint& point) {
    trackPosition(point);
    const int phase = manipulator->getPhase();
    const bool press = phase != GManipulator::phaseMove && phase != GManipulator::phaseEnd;
    GTool* tool = getTool();
    if (tool && tool->isKindOf(pencilClass)) {
        if (framesPerPixel >= 1.0) return true;
        if (press) return beginPencil(point), true;
        if (phase == GManipulator::phaseEnd) return endPencil(), true;
        return movePencil(point), true;
    }
    const int kind = currentHandle().kind;
    const bool bound = kind == eventBoundsKind || kind == regionBoundsKind;
    const bool marker = kind == syncPointKind || kind == loopMarkerKind || kind == hitpointKind;
    if (!bound && !marker) return false;
    const int keys = modifiers();
    if (press) {
        bound ? beginBoundDrag() : beginMarkerDrag(point);
        if (bound) moveBoundDrag(point);
        return true;
    }
    if (phase == GManipulator::phaseEnd) {
        viewFlags &= ~handleDragFlag;
        bound ? endBoundDrag(point)
              : endMarkerDrag(point, keys & UController::controlBit, keys & UController::shiftBit);
        return true;
    }
    bound ? moveBoundDrag(point) : moveMarkerDrag(point, keys & UController::shiftBit);
    return true;
}

// ---- Bound drags ---------------------------------------------------------------------------

void PSampleViewer::beginBoundDrag() {
    Handle& handle = currentHandle();
    BoundDrag& drag = boundDrag();
    viewFlags &= ~handleDragFlag;
    double first = 0.0;
    double last = 0.0;
    elementFrames(handle.element, handle.kind, first, last);
    URect start;
    URect end;
    getHandleRect(handle.element, handle.kind, false, start);
    getHandleRect(handle.element, handle.kind, true, end);
    if (handle.end) {
        drag.pressValue = last;
        drag.lowest = start.left + 1;
        drag.highest = getWidth();
    } else {
        drag.pressValue = first;
        drag.highest = end.right - 1;
        drag.lowest = handle.kind == eventBoundsKind ? std::max(0, columnOfFrame(0.0)) : 0;
    }
    drag.position = noDragPosition;
    holdDuringDrag(this);
    viewFlags |= handleDragFlag;
}

void PSampleViewer::moveBoundDrag(const UPoint& point) {
    Handle& handle = currentHandle();
    BoundDrag& drag = boundDrag();
    if (windowGone()) return;
    const int position = std::clamp(point.x, drag.lowest, std::max(drag.lowest, drag.highest));
    if (position == drag.position) return;
    URect before;
    getHandleRect(handle.element, handle.kind, handle.end, before);
    drag.position = position;
    handle.dragX = position;
    URect after;
    getHandleRect(handle.element, handle.kind, handle.end, after);
    before.unionWith(after);
    before.inset(-dragRedrawMargin);
    before.top = 0;
    before.bottom = getHeight();
    invalidateRect(before);
}

void PSampleViewer::endBoundDrag(const UPoint& point) {
    // Letting the drag go may let the last other reference to the view go.
    retain();
    const FSharedHolder<UView> keep(this);
    moveBoundDrag(point);
    viewFlags &= ~handleDragFlag;
    const int position = boundDrag().position;
    if (position != noDragPosition && !windowGone()) finishBoundDrag(snapFrame(frameAtColumn(position)));
    releaseDrag();
    invalidate();
}

void PSampleViewer::finishBoundDrag(double frame) {
    const Handle handle = currentHandle();
    const double pressValue = boundDrag().pressValue;
    MRoot* root = rootOf(getContext());
    if (auto* region = dynamic_cast<MRegionMarker*>(handle.element)) {
        const double start = region->getStart();
        const double end = start + region->getLength();
        if (handle.end) {
            frame = std::max(frame, start);
            if (frame == pressValue) return;
            FSharedHolder<MSizeCommand> command(
                new MSizeCommand(region, getClip(), start, frame - start, region->getOffset()));
            command->perform(sizeRegionEndTitle, root);
            return;
        }
        frame = std::min(frame, end);
        if (frame == pressValue) return;
        FSharedHolder<MSizeCommand> command(
            new MSizeCommand(region, getClip(), frame, end - frame, region->getOffset() + (frame - start)));
        command->perform(sizeRegionStartTitle, root);
        PPreviewer* previewer = sampleEditor ? sampleEditor->getPreviewer() : nullptr;
        if (previewer && previewer->isPlaying() && previewer->getOwner() == region) playRegion(region);
        return;
    }
    auto* event = dynamic_cast<MAudioEvent*>(handle.element);
    MEditContext* lane = getContext() ? getContext()->getParent() : nullptr;
    if (!event || !lane) return;
    const double offset = event->getOffset();
    const double end = offset + event->getLength();
    frame = handle.end ? std::max(frame, offset) : std::min(frame, end);
    if (frame == pressValue) return;
    const double global = lane->getContentStart(event) + frame * sampleDomain.getFactor();
    if (handle.end) {
        FSharedHolder<MSizeEndCommand> command(new MSizeEndCommand(event, lane, global));
        command->perform(sizeEventEndTitle, root);
    } else {
        FSharedHolder<MSizeStartCommand> command(new MSizeStartCommand(event, lane, global));
        command->perform(sizeEventStartTitle, root);
    }
}

// ---- Marker drags (the sync point) ---------------------------------------------------------

void PSampleViewer::beginMarkerDrag(const UPoint& point) {
    Handle& handle = currentHandle();
    invalidateRect(URect(handle.rect.left - dragRedrawMargin, 0, handle.rect.right + dragRedrawMargin, getHeight()));
    holdDuringDrag(this);
    BoundDrag& drag = boundDrag();
    drag.position = point.x;
    handle.dragX = point.x;
    viewFlags |= handleDragFlag;
    invalidateColumns(point.x - dragRedrawMargin, point.x + feedbackWidth + dragRedrawMargin);
}

void PSampleViewer::moveMarkerDrag(const UPoint& point, bool shift) {
    BoundDrag& drag = boundDrag();
    if (windowGone()) return;
    int x = point.x;
    if (shift && getTimeScale()) getTimeScale()->snapColumn(x, PTimeScale::snapNearest);
    if (x == drag.position) return;
    invalidateColumns(drag.position - dragRedrawMargin, drag.position + syncHandleWidth + dragRedrawMargin);
    drag.position = x;
    currentHandle().dragX = x;
    invalidateColumns(x - dragRedrawMargin, x + syncHandleWidth + dragRedrawMargin);
}

void PSampleViewer::endMarkerDrag(const UPoint& point, bool control, bool shift) {
    retain();
    const FSharedHolder<UView> keep(this);
    moveMarkerDrag(point, shift);
    viewFlags &= ~handleDragFlag;
    const Handle handle = currentHandle();
    const int x = boundDrag().position;
    const bool alive = !windowGone();
    releaseDrag();
    invalidate();
    if (!alive) return;
    double frame = std::max(0.0, frameAtColumn(x));
    if (auto* clip = dynamic_cast<PAudioClip*>(handle.element)) {
        if (control) frame = snapFrame(frame);
        clip->setMarkerPosition(PAudioClip::syncPoint, std::floor(frame));
        clip->changed(PAudioClip::eventsChanged);
        return;
    }
    auto* event = dynamic_cast<MAudioEvent*>(handle.element);
    MEditContext* lane = getContext() ? getContext()->getParent() : nullptr;
    if (!event || !lane) return;
    if (!shift) frame = snapFrame(frame);
    if (control) {
        const double delta = (frame - event->getSnapPoint()) * sampleDomain.getFactor();
        if (delta == 0.0) return;
        const double newStart = lane->toLocal(lane->getStart(event) + delta);
        FSharedHolder<MMoveInsideCommand> command(new MMoveInsideCommand(event, event->getParent(), newStart, 0));
        command->perform(moveEventTitle, rootOf(getContext()));
        return;
    }
    if (frame == event->getSnapPoint()) return;
    FSharedHolder<MSnapPointCommand> command(new MSnapPointCommand(event, event->getParent(), frame));
    command->perform(moveEventTitle, rootOf(getContext()));
}
