#include "midi/editors/PMidiTrackView.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/grid/UScale.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiTrackControls.h"
#include "program/PComponentRegistry.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureMap.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PMidiTrackView, PTrackView, 0)

namespace {

const FInitializer trackViewStartUp(&PMidiTrackView::startUp, PMidiTrackView::startUpHookName);

CmObject* makeLane(CmObject* model, CmObject* argument) {
    return new PMidiTrackView(static_cast<MTrackEvent*>(model), dynamic_cast<MEditContext*>(argument));
}

CmObject* makeControls(CmObject* model, CmObject*) {
    return new PMidiTrackControls(static_cast<MMidiTrackEvent*>(model));
}

}  // namespace

PMidiTrackView::PMidiTrackView() {
    setLaneFlags(getLaneFlags() | midiLaneFlags);
}

PMidiTrackView::PMidiTrackView(MTrackEvent* track, MEditContext* context) : PTrackView(track, context) {
    setLaneFlags(getLaneFlags() | midiLaneFlags);
}

bool PMidiTrackView::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return true;
    registry->registerView(modelClassName, laneViewKind, laneViewName, &makeLane);
    registry->registerView(modelClassName, controlsViewKind, controlsViewName, &makeControls);
    return true;
}

// ---- the MIDI setup's time base -----------------------------------------------------------

void PMidiTrackView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getTimeScale()) refreshMusicalTimeBase();
    PTrackView::update(sender, message);
}

bool PMidiTrackView::setTimeScale(PTimeScale* scale) {
    const bool answer = PTrackView::setTimeScale(scale);
    refreshMusicalTimeBase();
    return answer;
}

void PMidiTrackView::refreshMusicalTimeBase() {
    PMidiSetup* setup = PMidiSetup::getSetup();
    PTimeScale* scale = getTimeScale();
    if (!setup || !scale) return;
    setup->setStateFlag(PMidiSetup::musicalTimeBase, scale->getDisplayDomain().isMusical());
}

// ---- part creation ------------------------------------------------------------------------

bool PMidiTrackView::mouseDown(const UPoint& point) {
    if (createPartAt(point)) return true;
    return PTrackView::mouseDown(point);
}

bool PMidiTrackView::locatorsAllowPart(double time) const {
    const TGTransport* transport = TGTransport::get();
    if (!transport) return false;
    const double left = transport->getLeftLocator().getValue();
    const double right = transport->getRightLocator().getValue();
    if (!(left < right) || time < left || time > right) return false;
    const double position = transport->getPositionSeconds();
    return !(transport->isRecording() && position >= left && position <= right);
}

bool PMidiTrackView::createPartAt(const UPoint& point) {
    PTrackViewList* list = getList();
    if (list && !dynamic_cast<GSelectTool*>(list->getTool())) return false;
    MTrackEvent* track = getTrack();
    MEditContext* context = getContext();
    if (!track || !context || findObjectAt(point)) return false;
    if (!locatorsAllowPart(secondsAt(point.x))) return false;
    UController* controller = UController::get();
    if (!controller || !controller->isDoubleClick()) return false;
    const TGTransport* transport = TGTransport::get();
    const CmText* name = track->getName();
    // The insertion takes over the creation reference.
    auto* part = new MMidiPartEvent(name ? name->getChars() : MMidiTrackEvent::defaultName, context->getTimeDomain());
    context->setStart(part, transport->getLeftLocator().getValue());
    context->setEnd(part, transport->getRightLocator().getValue());
    part->setSelected(true);
    if (track->insertIntoNode(part, createPartTitle)) return true;
    part->release();
    return false;
}

bool PMidiTrackView::clickedEventEnd(double start, double& end) {
    MEditContext* context = getContext();
    const MRoot* root = context ? context->getRoot() : nullptr;
    const TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (!signatures || !root->getTempoTrack()) return false;
    const double startTicks = context->secondsToTicks(start);
    std::int16_t numerator = 0;
    std::int16_t denominator = 0;
    signatures->getSignatureAt(static_cast<std::int32_t>(std::floor(startTicks)), numerator, denominator);
    if (numerator <= 0 || denominator <= 0) return false;
    const double barTicks = static_cast<double>(numerator * (TSignatureMap::ticksPerWhole / denominator));
    end = context->ticksToSeconds(startTicks + barTicks);
    return end > start;
}

// ---- drawing ------------------------------------------------------------------------------

bool PMidiTrackView::drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect&, const URect& visible) {
    URect rect = box;
    if (rect.right <= rect.left) rect.right = rect.left + 1;
    rect.right += 1;
    // Clipped to what shows of the lane, so that a partial repaint draws the same box.
    rect.left = std::max(rect.left, visible.left - 1);
    rect.right = std::min(rect.right, visible.right + 1);
    GSelection* selection = getSelection();
    const bool selected = (getLaneFlags() & selectionShownFlag) && selection && selection->includes(event);
    if (!PEventDrawing::drawEventBox(!event->isMuted(), selected, port, rect, getEventColor())) return true;
    MDataNode* node = event->getNode();
    if (node && node->getEventCount() > 0) drawNotes(event, port, rect, visible);
    PEventDrawing::drawEventMarks(port, event, rect, UColor::Named::black);
    const CmText* name = event->getName();
    if (name && name->getLength() > 0 && (event->hasFlag(alwaysNamedFlag) || rect.getWidth() > narrowNameWidth))
        PEventDrawing::drawEventLabel(name->getChars(), port, rect, selected, getEventColor());
    if (selected && !event->hasFlag(noEdgesFlag))
        PEventDrawing::drawEventEdges(port, rect, PEventDrawing::eventFrameColor(),
                                      PEventDrawing::leftEdge | PEventDrawing::rightEdge);
    return true;
}

void PMidiTrackView::getPitchSpan(int& lowest, int& highest) const {
    double zoom = 1.0;
    if (const PTrackViewList* list = getList())
        if (const UScale* scale = list->getTrackZoom()) zoom = scale->getFactor();
    const int shown = static_cast<int>(pitchCount / zoom);
    lowest = middlePitch - shown / 2;
    highest = middlePitch + shown / 2;
}

int PMidiTrackView::pitchToY(int pitch, const URect& box) const {
    int lowest = 0;
    int highest = 0;
    getPitchSpan(lowest, highest);
    const int shown = highest - lowest;
    if (pitch < lowest || pitch > highest || shown <= 0) return -1;
    const int y = box.bottom - (pitch - lowest) * box.getHeight() / shown;
    return (box.top < y && y < box.bottom) ? y : -1;
}

void PMidiTrackView::drawNotes(MEvent* part, UDrawPort& port, const URect& box, const URect& visible) {
    const bool colorize = PTimeEditor::isColorizeEventBackground();
    if (part->isMuted())
        port.setPen(UPen(mutedNotesColorIndex));
    else if (colorize || !getTrackListEntry())
        port.setPen(UPen(UColor::Named::black));
    else
        port.setPen(UPen(getTrackListEntry()->getColor()));
    MEditContext* context = getContext();
    auto* node = dynamic_cast<MListNode*>(part->getNode());
    if (!context || !node) return;
    const double partStart = context->getStart(part);
    const double visibleStart = secondsAt(visible.left);
    const double visibleEnd = secondsAt(visible.right);
    for (int index = 0; index < node->getEventCount(); ++index) {
        auto* note = dynamic_cast<MMidiEvent*>(node->getEventAt(index));
        if (!note || !note->isPlayable() || (note->getStatus() & 0xF0) != noteStatusType) continue;
        const double start = context->contentToGlobal(part, note->getStart());
        if (start < partStart - startTolerance) continue;
        if (start > visibleEnd) break;
        const double end = context->contentToGlobal(part, note->getStart() + note->getLength());
        if (end <= visibleStart) continue;
        const int y = pitchToY(note->getData1(), box);
        if (y < 0) continue;
        const int left = columnOf(start);
        int right = std::min(columnOf(end), visible.right);
        if (right == left) right = left + 1;
        if (right < left) continue;
        port.moveTo(UPoint(left, y));
        port.lineTo(UPoint(right, y));
    }
}
