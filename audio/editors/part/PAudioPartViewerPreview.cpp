// The audio part viewer's mouse: the speaker tool plays the part from the
// press while the button is held, the scrub tool scrubs it, both through the
// editor's previewer; the select tool slips an event's content with Control
// and Shift, as in the audio lanes, and drags the sync point handle.

#include "audio/MAudioCollector.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/editors/PAESlipEditModeHook.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "collect/CmArray.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "engine/MEditContext.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "timeedit/PEventManipulators.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

namespace {

double partViewerRate() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getSampleRate() : TGTransport::defaultSampleRate;
}

// The part's segments from the offset (seconds after its start) to its end.
bool partViewerSegments(MEditContext* context, MAudioPartEvent* part, double offset, CmArray& segments) {
    const MContext* level = context ? context->getParent() : nullptr;
    if (!level || !part) return false;
    MAudioCollector collector;
    collector.collectSegments(level, part, std::max(offset, 0.0), 0.0);
    segments.setOwnership(CmContainer::Ownership::shares);
    for (const FSharedHolder<PAudioSegment>& segment : collector.getResult()) segments.add(segment.get());
    return !segments.isEmpty();
}

// The editor's audition mark, cleared on every way out.
class PartViewerAudition {
public:
    explicit PartViewerAudition(PAudioPartEditor* editor) : editor(editor) { editor->setAuditioning(true); }
    ~PartViewerAudition() { editor->setAuditioning(false); }
    PartViewerAudition(const PartViewerAudition&) = delete;
    PartViewerAudition& operator=(const PartViewerAudition&) = delete;

private:
    PAudioPartEditor* editor { nullptr };
};

}  // namespace

double PAudioPartViewer::partStart() const {
    MEditContext* context = getContext();
    const MContext* level = context ? context->getParent() : nullptr;
    MAudioPartEvent* part = getPart();
    return level && part ? level->getStart(part) : 0.0;
}

GManipulator* PAudioPartViewer::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (tool && tool->isKindOf("PSpeakerTool")) return new GNullManipulator(auditionFrom(point));
    if (tool && tool->isKindOf("PScrubTool")) return new GNullManipulator(scrubFrom(point));
    if (tool && tool->isKindOf("GSelectTool")) {
        if (GManipulator* slip = slipManipulator(point)) return slip;
        auto* event = dynamic_cast<MAudioEvent*>(findObjectAt(point));
        URect handle;
        if (event && getSyncHandleRect(event, handle) && handle.contains(point))
            return new GDirectManipulator(this, point, 0, event);
    }
    return MEventViewer::createManipulatorFor(tool, point);
}

// Control and Shift on an unmuted audio event whose position is not locked slip its
// content through the lanes' slip manipulator, redrawn here; in edit mode, while the
// transport stands, the transport's display follows the sync point as in the lanes.
GManipulator* PAudioPartViewer::slipManipulator(const UPoint& point) {
    constexpr int slipKeys { UController::controlBit | UController::shiftBit };
    UController* controller = UController::get();
    if (!controller || (controller->pollModifiers() & slipKeys) != slipKeys) return nullptr;
    auto* event = dynamic_cast<MAudioEvent*>(findObjectAt(point));
    PEventManipulators* maker = PEventManipulators::get();
    if (!event || !maker || event->isMuted() || event->hasFlag(MEvent::positionLockedFlag)) return nullptr;
    GManipulator* slip = maker->createSlipManipulator(this, point, event, &drawSlippedEvent);
    PAESlipEditModeHook::attachWhileEditing(slip, getContext());
    return slip;
}

bool PAudioPartViewer::drawSlippedEvent(MTimeView* view, MEvent* event, UDrawPort& port, const URect& eventRect,
                                        const URect& clip) {
    auto* viewer = dynamic_cast<PAudioPartViewer*>(view);
    return viewer && viewer->drawEvent(event, port, eventRect, clip);
}

// The press and the window are held by the tracker; the loop ends when the window goes.
bool PAudioPartViewer::auditionFrom(const UPoint& point) {
    PPreviewer* player = editor ? editor->getPreviewer() : nullptr;
    if (!player) return false;
    TTime pressed;
    pixelToTime(point.x, pressed);
    const double at = pressed.getValueIn(TTimeDomain::secondsDomain);
    CmArray segments;
    if (!partViewerSegments(getContext(), getPart(), at - partStart(), segments)) return false;
    editor->setPreviewStart(at);
    if (player->isPlaying()) player->stop();
    player->playSegments(&segments, editor);
    if (!player->isPlaying() || player->getOwner() != editor) return false;
    UPressTracker tracker(this);
    {
        PartViewerAudition audition(editor);
        editor->followPosition(TTime(TTimeDomain(), at));
        const double rate = partViewerRate();
        while (tracker.isHeld() && player->isPlaying()) {
            editor->followPosition(TTime(TTimeDomain(), at + std::max(player->getPosition(), 0.0) / rate));
            tracker.waitAndPaint();
        }
        if (player->isPlaying()) player->stop();
    }
    if (tracker.isWindowGone()) return true;
    if (TransportDevice* device = TransportDevice::get()) editor->followPosition(device->getPosition());
    return true;
}

bool PAudioPartViewer::scrubFrom(const UPoint& point) {
    PPreviewer* player = editor ? editor->getPreviewer() : nullptr;
    if (!player) return false;
    CmArray segments;
    if (!partViewerSegments(getContext(), getPart(), 0.0, segments)) return false;
    const double start = partStart();
    const double rate = partViewerRate();
    TTime pressed;
    pixelToTime(point.x, pressed);
    double shown = pressed.getValueIn(TTimeDomain::secondsDomain);
    if (player->isPlaying()) player->stop();
    player->scrubSegmentsAt(&segments, std::llround(std::max(shown - start, 0.0) * rate));
    if (!player->isPlaying()) return false;
    UPressTracker tracker(this);
    {
        PartViewerAudition audition(editor);
        editor->followPosition(TTime(TTimeDomain(), shown));
        while (tracker.isHeld() && player->isPlaying()) {
            TTime at;
            pixelToTime(tracker.getMouse().x, at);
            player->setPosition(std::max(at.getValueIn(TTimeDomain::secondsDomain) - start, 0.0) * rate, 0);
            shown = player->getPosition() / rate + start;
            editor->followPosition(TTime(TTimeDomain(), shown));
            tracker.waitAndPaint();
        }
        if (player->isPlaying()) player->stop();
    }
    if (tracker.isWindowGone()) return true;
    if (TransportDevice* device = TransportDevice::get()) device->setPosition(TTime(TTimeDomain(), shown));
    return true;
}
