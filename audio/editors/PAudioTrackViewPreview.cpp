// The audio lane's scrub and speaker tools: both play the track through the
// studio's clip player inside the press and move the editor's cursor with what
// plays; the scrub tool's size and slip drags let the clip at the edge be heard.

#include "audio/MAudioCollector.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/editors/PAESlipEditModeHook.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/PClipPreviewHook.h"
#include "collect/CmArray.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "graphed/GSizeManipulator.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UCursorShapes.h"
#include "media/PMediaDescriptor.h"
#include "timeedit/PEventManipulators.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackListTVFinder.h"
#include "timeedit/PTrackViewList.h"
#include "tools/PSlipEventManipulator.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int slipKeys { UController::controlBit | UController::shiftBit };

// The editor holds its own scrolling while a preview moves its cursor, and lets
// it go on every way out.
class PreviewMode {
public:
    PreviewMode(PTimeEditor* editor, double globalSeconds) : editor(editor) {
        if (!editor) return;
        editor->setAutoScrollSuspended(true);
        editor->followPosition(TTime(TTimeDomain(), globalSeconds));
    }
    ~PreviewMode() {
        if (editor) editor->setAutoScrollSuspended(false);
    }
    PreviewMode(const PreviewMode&) = delete;
    PreviewMode& operator=(const PreviewMode&) = delete;

    void show(double globalSeconds) const {
        if (editor) editor->followPosition(TTime(TTimeDomain(), globalSeconds));
    }
    // An editor on a time line of its own leaves the transport alone.
    bool movesTransport() const { return !editor || !editor->isOwnTime(); }

private:
    PTimeEditor* editor { nullptr };
};

void locateTransport(double globalSeconds) {
    if (TransportDevice* device = TransportDevice::get()) device->setPosition(TTime(TTimeDomain(), globalSeconds));
}

}  // namespace

PPreviewer* PAudioTrackView::clipPlayer() {
    PStudio* studio = PStudio::get();
    return studio ? studio->lookupPreviewer(PMediaDescriptor::audioClipClass) : nullptr;
}

// The player counts samples at the rate the transport runs at.
double PAudioTrackView::playerRate() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getSampleRate() : TGTransport::defaultSampleRate;
}

PTimeEditor* PAudioTrackView::timeEditor() const {
    PTrackViewList* list = getList();
    PTimeEditor* editor = list ? list->getTimeEditor() : nullptr;
    return editor ? editor : getTimeEditor();
}

// A null manipulator ends a press the tool took without letting the list size an edge there.
GManipulator* PAudioTrackView::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (tool && tool->isKindOf("PScrubTool")) return scrubManipulator(tool, point);
    if (tool && tool->isKindOf("PSpeakerTool")) return new GNullManipulator(playFrom(point));
    if (tool && tool->isKindOf("GSelectTool"))
        if (GManipulator* handle = handleManipulator(point)) return handle;
    GManipulator* made = PTrackView::createManipulatorFor(tool, point);
    if (tool && tool->isKindOf("GSelectTool")) followSlipInTransportDisplay(made);
    return made;
}

// In edit mode, while the transport stands, a slip shows where the sync point goes.
void PAudioTrackView::followSlipInTransportDisplay(GManipulator* made) {
    PAESlipEditModeHook::attachWhileEditing(made, getContext());
}

GManipulator* PAudioTrackView::scrubManipulator(GTool*, const UPoint& point) {
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if ((modifiers & slipKeys) == slipKeys) return slipWithPreview(point);
    if (GManipulator* sizing = sizeWithPreview(point, modifiers)) return sizing;
    return new GNullManipulator(scrub(point));
}

// Control and Shift slip the content as the select tool does, the clip heard at the event's start.
GManipulator* PAudioTrackView::slipWithPreview(const UPoint& point) {
    FSharedHolder<GSelectTool> select(new GSelectTool);
    GManipulator* made = PTrackView::createManipulatorFor(select.get(), point);
    auto* slip = dynamic_cast<PSlipEventManipulator*>(made);
    if (auto* event = slip ? dynamic_cast<MAudioEvent*>(slip->getEvent()) : nullptr)
        slip->addHook(new PClipPreviewHook(event, false));
    return made;
}

// A press on a size handle sizes the event, without snapping so that what is heard
// follows the mouse; with Alt the content moves with the edge and nothing is previewed.
GManipulator* PAudioTrackView::sizeWithPreview(const UPoint& point, int modifiers) {
    PTrackViewList* list = getList();
    PEventManipulators* maker = PEventManipulators::get();
    if (!list || !maker) return nullptr;
    const UPoint inList(point.x + getFrame().left, point.y + getFrame().top);
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
    GManipulator* made =
        maker->createEventSizeManipulator(list, inList, list->getSizeMode() == 0, nullptr, finder.get());
    if (!made || (modifiers & UController::altBit)) return made;
    auto* size = dynamic_cast<GSizeManipulator*>(made);
    auto* event = size ? dynamic_cast<MAudioEvent*>(size->getObject()) : nullptr;
    if (!event) {
        made->release();
        return nullptr;
    }
    size->addModeBits(GSizeManipulator::noSnapping);
    size->addHook(new PClipPreviewHook(event, (size->getMode() & GSizeManipulator::rightEdge) != 0));
    return size;
}

// The lane's level was derived from its parent's with the track; without a parent
// the track lies on the root's level, made here and kept by the holder.
const MContext* PAudioTrackView::trackLevel(FSharedHolder<MContext>& made) const {
    MEditContext* context = getContext();
    if (!context || !getAudioTrack()) return nullptr;
    if (const MContext* parent = context->getParent()) return parent;
    made.reset(new MContext(context->getRoot()));
    return made.get();
}

// The segments start at the track's start plus the shift (seconds).
bool PAudioTrackView::collectTrackSegments(const MContext* level, double shift, CmArray& segments) const {
    MAudioCollector collector;
    collector.collectSegments(level, getAudioTrack(), shift, 0.0);
    for (const FSharedHolder<PAudioSegment>& segment : collector.getResult()) segments.add(segment.get());
    return !segments.isEmpty();
}

// ---- Speaker: plays from the press while the button is held ------------------------------

bool PAudioTrackView::playFrom(const UPoint& point) {
    PPreviewer* player = clipPlayer();
    if (!player) return false;
    const double pressed = secondsAt(point.x);
    FSharedHolder<MContext> made;
    const MContext* level = trackLevel(made);
    if (!level) return false;
    CmArray segments;
    segments.setOwnership(CmContainer::Ownership::shares);
    collectTrackSegments(level, pressed - level->getStart(getAudioTrack()), segments);
    if (player->isPlaying()) player->stop();
    player->playSegments(&segments, this);
    if (!player->isPlaying() || player->getOwner() != this) return false;
    double shown = pressed;
    {
        PreviewMode mode(timeEditor(), pressed);
        const double rate = playerRate();
        UPressTracker tracker(this);
        while (tracker.isHeld() && player->isPlaying()) {
            if (const double samples = player->getPosition(); samples > 0.0) {
                shown = samples / rate + pressed;
                mode.show(shown);
            }
            tracker.waitAndPaint();
        }
        player->stop();
        if (!mode.movesTransport()) return true;
    }
    locateTransport(shown);
    return true;
}

// ---- Scrub: the track follows the pointer while the button is held -----------------------

bool PAudioTrackView::scrub(const UPoint& point) {
    PPreviewer* player = clipPlayer();
    FSharedHolder<MContext> made;
    const MContext* level = player ? trackLevel(made) : nullptr;
    if (!level) return false;
    const double trackStart = level->getStart(getAudioTrack());
    CmArray segments;
    segments.setOwnership(CmContainer::Ownership::shares);
    collectTrackSegments(level, 0.0, segments);
    const double rate = playerRate();
    // Samples of the list's time line, which begins with the track.
    const auto sampleAt = [&](double globalSeconds) {
        return std::llround(std::max(globalSeconds - trackStart, 0.0) * rate);
    };
    double shown = secondsAt(point.x);
    if (player->isPlaying()) player->stop();
    player->scrubSegmentsAt(&segments, sampleAt(shown));
    if (!player->isPlaying()) return false;
    {
        PreviewMode mode(timeEditor(), shown);
        GSelection* selection = getSelection();
        const bool selecting = selection && selection->getKind() == GSelection::listKind;
        MEvent* selected = nullptr;
        if (selecting) selectOnly(selection, nullptr);
        UPressTracker tracker(this);
        while (tracker.isHeld() && player->isPlaying()) {
            player->setPosition(static_cast<double>(sampleAt(secondsAt(tracker.getMouse().x))), 0);
            shown = player->getPosition() / rate + trackStart;
            mode.show(shown);
            if (mode.movesTransport())
                if (TransportDevice* device = TransportDevice::get()) device->showPosition(TTime(TTimeDomain(), shown));
            if (MEvent* under = selecting ? eventAt(shown) : nullptr; under != selected) {
                selectOnly(selection, under);
                selected = under;
            }
            tracker.waitAndPaint();
        }
        player->stop();
        if (!mode.movesTransport()) return true;
    }
    locateTransport(shown);
    return true;
}

// The enabled event of the lane that covers the time, the topmost of several.
MEvent* PAudioTrackView::eventAt(double globalSeconds) {
    MEvent* top = nullptr;
    for (MEvent* event : laneEvents()) {
        if (eventStart(event) > globalSeconds) break;
        if (event->isEnabled() && eventEnd(event) > globalSeconds) top = event;
    }
    return top;
}

void PAudioTrackView::selectOnly(GSelection* selection, MEvent* event) {
    selection->setNotify(false);
    hideSelection(selection);
    selection->removeAll();
    if (event) selection->add(event);
    selection->setNotify(true);
    showSelection(selection);
}

// ---- Hover: the scrub tool shows the size cursor on a size handle ------------------------

bool PAudioTrackView::isOverSizeHandle(const UPoint& point) {
    PTrackViewList* list = getList();
    PEventManipulators* maker = PEventManipulators::get();
    return list && maker && maker->isOnEventEdge(this, point, list->getSizeMode() == 0, nullptr);
}

bool PAudioTrackView::mouseMoved(const UPoint& point) {
    GTool* tool = getListTool();
    if (auto* select = dynamic_cast<GSelectTool*>(tool); select && !isTrackLocked() && getList())
        return selectHover(select, point);
    if (isTrackLocked() || !tool || !tool->isKindOf("PScrubTool")) return PTrackView::mouseMoved(point);
    const bool over = isOverSizeHandle(point);
    if (over != ((getLaneFlags() & scrubSizeHoverFlag) != 0)) {
        setLaneFlags(over ? getLaneFlags() | scrubSizeHoverFlag : getLaneFlags() & ~scrubSizeHoverFlag);
        showCursor(over ? getCursorForId(UCursorShapes::timeEdgeSizer) : tool->getCursor(point));
    }
    return true;
}

bool PAudioTrackView::mouseExited(const UPoint& point) {
    if (auto* select = dynamic_cast<GSelectTool*>(getListTool()); select && select->setCursorState(0))
        showCursor(select->getCursor(point));
    if (GTool* tool = getListTool(); tool && (getLaneFlags() & scrubSizeHoverFlag)) {
        setLaneFlags(getLaneFlags() & ~scrubSizeHoverFlag);
        showCursor(tool->getCursor(point));
    }
    return PTrackView::mouseExited(point);
}

// Takes the cursor's reference; the list is the view the pointer is over as far as the
// controller knows.
void PAudioTrackView::showCursor(UCursor* cursor) {
    UController* controller = UController::get();
    UView* over = getList() ? static_cast<UView*>(getList()) : this;
    if (controller)
        controller->setCursor(cursor, over);
    else if (cursor)
        cursor->release();
}
