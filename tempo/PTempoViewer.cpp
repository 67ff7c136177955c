#include "tempo/PTempoViewer.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GDrawTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UScrollView.h"
#include "tempo/MSetTempoCommand.h"
#include "tempo/MTempoEvent.h"
#include "tempo/MTempoTypeCommand.h"
#include "tempo/PTempoScale.h"
#include "tempo/PTempoTrack.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PTimeScale.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTempoViewer, MEventViewer, 0)

namespace {

// The event viewer's selection that also remembers which event came last:
// the Curve control acts on the run that ends there.
class TempoLaneSelection : public MEventViewerSelection {
public:
    explicit TempoLaneSelection(MEventViewer* view) : MEventViewerSelection(view) { }
    bool add(CmObject* object) override {
        const bool added = MEventViewerSelection::add(object);
        if (added) lastAdded = object;
        return added;
    }
    void removeAll() override {
        lastAdded = nullptr;
        MEventViewerSelection::removeAll();
    }
    CmObject* last() const { return lastAdded && includes(lastAdded) ? lastAdded : nullptr; }

private:
    CmObject* lastAdded { nullptr };  // not retained: checked against the selection before use
};

constexpr int tempoGridColor { 5 };
constexpr int tempoTenGridColor { 7 };
constexpr int tempoFixedColor { 0 };
constexpr int tempoTextFont { 3 };
constexpr double tempoNoEnd { 1e300 };

}  // namespace

// The freehand drawing of one draw-tool gesture.
struct PTempoViewer::Stroke {
    GManipulator* manipulator { nullptr };
    MMacroCommand* macro { nullptr };
    int lastX { 0 };
    int placedX { 0 };
    MTempoEvent* lastPlaced { nullptr };
};

PTempoViewer::PTempoViewer(const URect& frame, MEditContext* context) : MEventViewer(frame, context, context) {
    setViewFlag(noExtentFlag | distinctPositionsFlag | noSplitFlag | frameworkFeedbackFlag, true);
    heldNode = getTempoNode();
    if (heldNode) heldNode->retain();
    followedTrack = getTempoTrack();
    if (followedTrack) {
        followedTrack->retain();
        followedTrack->addDependent(this);
    }
}

PTempoViewer::~PTempoViewer() {
    for (UValue* value : { curveValue, insertCurveValue, static_cast<UValue*>(tempoValue), valuesSwitch })
        if (value) value->removeDependent(this);
    if (followedTrack) {
        followedTrack->removeDependent(this);
        followedTrack->release();
    }
    delete stroke;
    // The last holder of the node: its end purges the tempo history. The
    // base lets go of the node first.
    if (heldNode) {
        setContext(nullptr);
        heldNode->release();
    }
}

// ---- Mapping ----------------------------------------------------------------------------------

int PTempoViewer::tempoToY(double tempo, int height) {
    return static_cast<int>(height - height * tempo / highestTempo);
}

double PTempoViewer::yToTempo(int y, int height) {
    if (height <= 0) return lowestTempo;
    const double tempo = static_cast<double>(height - y) / height * highestTempo;
    if (tempo < lowestTempo) return lowestTempo;
    const double perBpm = height / highestTempo;
    double step = 0.0;
    if (perBpm > 100)
        step = 0.01;
    else if (perBpm > 50)
        step = 0.02;
    else if (perBpm > 20)
        step = 0.05;
    else if (perBpm > 10)
        step = 0.1;
    else if (perBpm > 4)
        step = 0.25;
    else {
        const double e = 1.0 / perBpm;
        step = e < 1 ? 1 : e < 5 ? 5 : e < 10 ? 10 : 30;
    }
    // Whole steps, counted with a little slack so that 0.02 steps do not lose one to rounding.
    return std::floor(tempo / step + 0.5 + 1e-9) * step;
}

bool PTempoViewer::rowFromPixel(int y, int& row) {
    row = static_cast<int>(std::lround(tempoAtY(y) * 100.0));
    return true;
}

bool PTempoViewer::pixelFromRow(int row, int& y) {
    y = yOfTempo(row * 0.01);
    return true;
}

// ---- Model ------------------------------------------------------------------------------------

PTempoTrack* PTempoViewer::getTempoNode() const {
    MEditContext* context = getContext();
    return context ? dynamic_cast<PTempoTrack*>(context->getNode()) : nullptr;
}

TTempoTrack* PTempoViewer::getTempoTrack() const {
    PTempoTrack* node = getTempoNode();
    return node ? node->getTempoTrack() : nullptr;
}

bool PTempoViewer::isTempoTrackOff() const {
    const TTempoTrack* track = getTempoTrack();
    return track == nullptr || track->isFixedMode();
}

std::vector<MTempoEvent*> PTempoViewer::events() const {
    std::vector<MTempoEvent*> list;
    if (PTempoTrack* node = getTempoNode())
        for (int index = 0; index < node->getEventCount(); ++index) list.push_back(node->eventAt(index));
    return list;
}

int PTempoViewer::xOfTicks(double ticks) const {
    MEditContext* context = getContext();
    std::int32_t x = 0;
    if (context) timeToPixel(TTime(TTimeDomain::secondsDomain, context->ticksToSeconds(ticks)), x);
    return x;
}

double PTempoViewer::tempoAtColumn(int x) const {
    const TTempoTrack* track = getTempoTrack();
    if (track == nullptr) return 0.0;
    TTime time;
    pixelToTime(x, time);
    return track->getTempoAt(track->secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain)));
}

int PTempoViewer::insertKind() const {
    return insertCurveValue ? insertCurveValue->getValue() : MTempoEvent::jumpKind;
}

bool PTempoViewer::isEditable(const MEvent* event) const {
    return event->isEnabled() && !event->hasFlag(MEvent::lockedForOthersFlag | MEvent::notRemovableFlag);
}

double PTempoViewer::snappedSecondsAt(int x) {
    TTime time;
    pixelToTime(x, time);
    double seconds = time.getValueIn(TTimeDomain::secondsDomain);
    TTempoTrack* track = getTempoTrack();
    if (isTempoTrackOff() || !isSnapOn()) return seconds;
    PTimeScale* scale = getTimeScale();
    if (scale && !scale->getDisplayDomain().isMusical()) {
        TTime snapped(TTimeDomain::secondsDomain, seconds);
        scale->snapTime(snapped, 0);
        return snapped.getValueIn(TTimeDomain::secondsDomain);
    }
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (signatures == nullptr) return seconds;
    const auto ticks = static_cast<std::int32_t>(std::lround(track->secondsToTicks(seconds)));
    return track->ticksToSeconds(signatures->snapToBar(ticks, 0, 0));
}

// ---- Controls ---------------------------------------------------------------------------------

void PTempoViewer::setCurveValue(UValue* value) {
    curveValue = value;
    if (value) value->addDependent(this);
}

void PTempoViewer::setInsertCurveValue(UValue* value) {
    insertCurveValue = value;
    if (value) value->addDependent(this);
}

void PTempoViewer::setTempoValue(UFloatValue* value) {
    tempoValue = value;
    if (value == nullptr) return;
    value->setEnabled(false);
    value->addDependent(this);
}

void PTempoViewer::setValuesSwitch(UValue* value) {
    valuesSwitch = value;
    if (value) value->addDependent(this);
}

GSelection* PTempoViewer::createSelection() {
    return new TempoLaneSelection(this);
}

MTempoEvent* PTempoViewer::getLastSelected() const {
    auto* selection = dynamic_cast<TempoLaneSelection*>(const_cast<PTempoViewer*>(this)->getSelection());
    return selection ? dynamic_cast<MTempoEvent*>(selection->last()) : nullptr;
}

std::vector<MTempoEvent*> PTempoViewer::selectedRun() const {
    auto* self = const_cast<PTempoViewer*>(this);
    GSelection* selection = self->getSelection();
    MTempoEvent* last = getLastSelected();
    PTempoTrack* node = getTempoNode();
    if (!selection || !last || !node || !hasViewFlag(selectionShownFlag)) return {};
    const int count = selection->getCount();
    const int end = node->indexOf(last);
    if (count < 2 || end - count + 1 < 0) return {};
    std::vector<MTempoEvent*> run;
    for (int index = end - count + 1; index <= end; ++index) {
        MTempoEvent* event = node->eventAt(index);
        if (!event->isSelected()) return {};
        run.push_back(event);
    }
    return run;
}

void PTempoViewer::refreshControls() {
    if (refreshingControls) return;
    refreshingControls = true;
    TTempoTrack* track = getTempoTrack();
    if (isTempoTrackOff()) {
        if (tempoValue) {
            tempoValue->setEnabled(true);
            if (track) showTempo(track->getFixedTempo());
        }
        if (curveValue) curveValue->setEnabled(false);
    } else {
        std::vector<MTempoEvent*> selected;
        if (hasViewFlag(selectionShownFlag))
            for (MTempoEvent* event : events())
                if (event->isSelected()) selected.push_back(event);
        if (tempoValue) {
            tempoValue->setEnabled(selected.size() == 1);
            if (selected.size() == 1) showTempo(selected.front()->getTempo());
        }
        if (curveValue) {
            const std::vector<MTempoEvent*> run = selectedRun();
            curveValue->setEnabled(run.size() >= 2);
            if (run.size() >= 2) {
                shownCurve = run.back()->getKind();
                curveValue->setValue(shownCurve);
            }
        }
    }
    refreshingControls = false;
}

void PTempoViewer::showTempo(float tempo) {
    tempoValue->setFloat(tempo);
    shownTempo = tempoValue->getFloat();
}

void PTempoViewer::curveChanged() {
    if (isTempoTrackOff() || !curveValue->isEnabled() || curveValue->getValue() >= 2) return;
    // The lane's own refresh of the control comes back here too: only a different kind is a choice.
    const int kind = curveValue->getValue();
    if (kind == shownCurve) return;
    shownCurve = kind;
    const std::vector<MTempoEvent*> run = selectedRun();
    PTempoTrack* node = getTempoNode();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    // The earliest event of the run keeps its kind: it ends the segment before the run.
    for (std::size_t index = 1; index < run.size(); ++index)
        if (run[index]->getKind() != kind) macro->append(new MTempoTypeCommand(run[index], node, kind));
    macro->performIfNotEmpty(kindTitle, getContext()->getRoot());
    if (insertCurveValue) insertCurveValue->setValue(kind);
}

void PTempoViewer::tempoChanged() {
    TTempoTrack* track = getTempoTrack();
    if (track == nullptr || tempoValue == nullptr) return;
    // The lane's own refresh of the box, heard late: the selection may hold another event by now.
    if (tempoValue->getFloat() == shownTempo) return;
    shownTempo = tempoValue->getFloat();
    if (track->isFixedMode()) {
        if (track->getFixedTempo() == tempoValue->getFloat()) return;
        TTempoTrackAccessor writer(track, TTempoTrackAccessor::writeMode);
        track->setFixedTempo(tempoValue->getFloat());
        return;
    }
    std::vector<MTempoEvent*> selected;
    for (MTempoEvent* event : events())
        if (event->isSelected()) selected.push_back(event);
    // The lane's own refresh of the control comes back here too: only a different tempo is an edit.
    if (selected.size() != 1 || selected.front()->getTempo() == tempoValue->getFloat()) return;
    FSharedHolder<MSetTempoCommand> command(
        new MSetTempoCommand(selected.front(), getTempoNode(), tempoValue->getFloat()));
    command->perform(tempoTitle, getContext()->getRoot());
}

void PTempoViewer::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == getVerticalScale()) {
        layoutLane();
        return;
    }
    if (sender != nullptr && sender == followedTrack) {
        if (!isTempoTrackOff()) getTempoNode()->syncWithTempoTrack();
        invalidateRect(URect(getWidth(), getHeight()));
        MEventViewer::update(sender, message);
        return;
    }
    if (!refreshingControls && sender != nullptr) {
        if (sender == curveValue) return curveChanged();
        if (sender == tempoValue) return tempoChanged();
        if (sender == insertCurveValue) return;
        if (sender == valuesSwitch) invalidateRect(URect(getWidth(), getHeight()));
    }
    if (sender == curveValue || sender == tempoValue || sender == insertCurveValue || sender == valuesSwitch) return;
    MEventViewer::update(sender, message);
}

bool PTempoViewer::drawSubviews(const URect& updateRect) {
    refreshControls();
    return MEventViewer::drawSubviews(updateRect);
}

// ---- Drawing ----------------------------------------------------------------------------------

bool PTempoViewer::getEventRect(MEvent* event, URect& out) {
    auto* tempo = dynamic_cast<MTempoEvent*>(event);
    if (tempo == nullptr) return false;
    const int x = xOfTicks(tempo->getStart());
    const int y = yOfTempo(tempo->getTempo());
    out = URect(x - handleHalf, y - handleHalf, x - handleHalf + handleSize, y - handleHalf + handleSize);
    return true;
}

bool PTempoViewer::drawEvent(MEvent* event, UDrawPort& port, const URect&, const URect& updateRect) {
    auto* tempo = dynamic_cast<MTempoEvent*>(event);
    PTempoTrack* node = getTempoNode();
    UScheme* scheme = getScheme();
    if (tempo == nullptr || node == nullptr || scheme == nullptr) return false;
    const bool off = isTempoTrackOff();
    const int index = node->indexOf(tempo);
    MTempoEvent* next = index >= 0 && index + 1 < node->getEventCount() ? node->eventAt(index + 1) : nullptr;
    const int x = xOfTicks(tempo->getStart());
    const int y = yOfTempo(tempo->getTempo());
    const bool shown = hasViewFlag(selectionShownFlag);
    if (!off && valuesSwitch && valuesSwitch->getValue()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(tempo->getTempo()));
        UFont font = scheme->getFont(tempoTextFont);
        font.setColor(scheme->getColor(0));
        port.setFont(font);
        port.drawText(text, UPoint(x + handleHalf + 1, y - handleHalf));
    }
    const bool ramp = next && next->getKind() == MTempoEvent::rampKind;
    const bool bothSelected = next && shown && tempo->isSelected() && next->isSelected();
    UPen pen(bothSelected ? selectedColor : ramp ? rampColor : jumpColor);
    pen.setWidth(2);
    port.setPen(pen);
    const int nextX = next ? xOfTicks(next->getStart()) + 1 : updateRect.right + 1;
    if (!ramp) {
        port.moveTo(UPoint(x, y));
        port.lineTo(UPoint(nextX, y));
        if (next) port.lineTo(UPoint(nextX, yOfTempo(next->getTempo())));
    } else if (getTimeScale() && getTimeScale()->isBarsBeatsLinear()) {
        port.moveTo(UPoint(x, y));
        port.lineTo(UPoint(nextX, yOfTempo(next->getTempo())));
    } else {
        const int from = std::max(x, updateRect.left);
        const int to = std::min(nextX, updateRect.right);
        port.moveTo(UPoint(from, yOfTempo(tempoAtColumn(from))));
        for (int column = from + 1; column <= to; ++column)
            port.lineTo(UPoint(column, yOfTempo(tempoAtColumn(column))));
    }
    if (!off) {
        URect handle;
        getEventRect(tempo, handle);
        port.setBrush(UBrush(scheme->getColor(tempo->isSelected() && shown ? selectedColor : handleColor)));
        port.fillRect(handle);
        scheme->drawBevel(&port, handle, false);
    }
    return true;
}

bool PTempoViewer::drawGrid(UDrawPort& port, const URect& rect) {
    MEventViewer::drawGrid(port, rect);
    UScheme* scheme = getScheme();
    if (scheme == nullptr) return true;
    const int step = tempoRuler ? tempoRuler->getStep() : defaultGridStep;
    const int lines = static_cast<int>(highestTempo) / step;
    const int height = getHeight();
    for (int k = 1; k < lines; ++k) {
        const int y = height * k / lines;
        if (y < rect.top || y > rect.bottom) continue;
        const int tempo = static_cast<int>(highestTempo) - k * step;
        port.setPen(UPen(scheme->getColor(tempo % 10 == 0 ? tempoTenGridColor : tempoGridColor)));
        port.moveTo(UPoint(rect.left, y));
        port.lineTo(UPoint(rect.right, y));
    }
    return true;
}

bool PTempoViewer::drawBehindEvents(UDrawPort& port, const URect& rect) {
    const TTempoTrack* track = getTempoTrack();
    UScheme* scheme = getScheme();
    if (track == nullptr || scheme == nullptr || !track->isFixedMode()) return true;
    UPen pen(scheme->getColor(tempoFixedColor));
    pen.setWidth(2);
    port.setPen(pen);
    const int y = yOfTempo(track->getFixedTempo());
    port.moveTo(UPoint(rect.left, y));
    port.lineTo(UPoint(rect.right, y));
    return true;
}

// ---- Editing ----------------------------------------------------------------------------------

GManipulator* PTempoViewer::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (getTempoNode() == nullptr) return MEventViewer::createManipulatorFor(tool, point);
    const bool select = dynamic_cast<GSelectTool*>(tool) != nullptr;
    const bool draw = dynamic_cast<GDrawTool*>(tool) != nullptr;
    if (isTempoTrackOff()) {
        if (!select && !draw) return new GNullManipulator(false);
        return new GDirectManipulator(this, point, 0, nullptr);
    }
    if (draw) {
        delete stroke;
        stroke = new Stroke;
        auto* manipulator = new GDirectManipulator(this, point, 9, nullptr);
        stroke->manipulator = manipulator;
        return manipulator;
    }
    if (!select) return MEventViewer::createManipulatorFor(tool, point);
    UController* controller = UController::get();
    const bool alt = controller && (controller->pollModifiers() & UController::altBit);
    if (alt) {
        for (MTempoEvent* event : events()) {
            URect handle;
            if (getEventRect(event, handle) && handle.contains(point))
                return MEventViewer::createManipulatorFor(tool, point);
        }
        return insertAt(point);
    }
    if (GManipulator* hit = hitSegment(point)) return hit;
    return MEventViewer::createManipulatorFor(tool, point);
}

GManipulator* PTempoViewer::insertAt(const UPoint& point) {
    PTempoTrack* node = getTempoNode();
    MEditContext* context = getContext();
    const double ticks = std::floor(context->secondsToTicks(snappedSecondsAt(point.x)) + 0.5);
    const auto tempo = static_cast<float>(tempoAtY(point.y));
    GSelection* selection = getSelection();
    if (selection) {
        hideSelection(selection);
        selection->removeAll();
    }
    auto* event = new MTempoEvent(ticks, tempo, insertKind());
    event->retain();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    macro->append(new MInsertCommand(event, node));
    macro->performIfNotEmpty(insertTitle, context->getRoot());
    const bool inserted = node->contains(event);
    if (inserted) {
        selectObject(event, true);
        showSelection(getSelection());
    }
    event->release();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    if (inserted) dragInserted();
    return new GNullManipulator(true);
}

// The press that inserted an event goes on as a drag of it once the mouse
// leaves the press area, so that the new event lands where the mouse lets go.
void PTempoViewer::dragInserted() {
    UController* controller = UController::get();
    if (controller == nullptr || !controller->waitForDragStart()) return;
    GSelection* selection = getSelection();
    FSharedHolder<UDragPack> pack(new UDragPack(selection, this, GSelectTool::dragOptions));
    URect bounds;
    if (getSelectionRect(selection, bounds)) pack->setDragRect(bounds);
    pack->doDragDrop();
}

GManipulator* PTempoViewer::hitSegment(const UPoint& point) {
    const TTempoTrack* track = getTempoTrack();
    TTime time;
    pixelToTime(point.x, time);
    const double ticks = std::floor(track->secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain)));
    const bool onCurve = std::abs(point.y - yOfTempo(track->getTempoAt(ticks))) <= curveTolerance;
    MTempoEvent* previous = nullptr;
    MTempoEvent* hit = nullptr;
    for (MTempoEvent* event : events()) {
        URect handle;
        getEventRect(event, handle);
        if (handle.contains(point)) return nullptr;
        if (!onCurve && previous && event->getKind() == MTempoEvent::jumpKind && point.x >= handle.left - 1 &&
            point.x <= handle.left + handleSize) {
            const int a = yOfTempo(previous->getTempo());
            const int b = yOfTempo(event->getTempo());
            if (point.y >= std::min(a, b) && point.y <= std::max(a, b)) {
                hit = event;
                break;
            }
        }
        if (event->getStart() > ticks && onCurve) {
            hit = event;
            break;
        }
        previous = event;
    }
    if (hit == nullptr) return nullptr;
    GSelection* selection = getSelection();
    hideSelection(selection);
    selection->removeAll();
    if (previous) selectObject(previous, true);
    selectObject(hit, true);
    showSelection(selection);
    return new GNullManipulator(true);
}

bool PTempoViewer::trackObject(GManipulator* manipulator, const UPoint& point) {
    showTempoAt(point.y);
    if (stroke && stroke->manipulator == manipulator) {
        strokeStep(manipulator, point);
        return true;
    }
    if (isTempoTrackOff() && getTempoTrack()) {
        setFixedTempoAt(point.y);
        return true;
    }
    return MEventViewer::trackObject(manipulator, point);
}

void PTempoViewer::setFixedTempoAt(int y) {
    TTempoTrack* track = getTempoTrack();
    TTempoTrackAccessor writer(track, TTempoTrackAccessor::writeMode);
    track->setFixedTempo(static_cast<float>(tempoAtY(y)));
}

void PTempoViewer::strokeStep(GManipulator* manipulator, const UPoint& point) {
    PTempoTrack* node = getTempoNode();
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    const int phase = manipulator->getPhase();
    if (phase == GManipulator::phaseEnd) {
        manipulator->notifyPhase(point, phase, false);
        if (stroke->macro && stroke->macro->getCount() > 0)
            stroke->macro->performDone(drawTitle, context->getRoot(), true);
        if (stroke->macro) stroke->macro->release();
        delete stroke;
        stroke = nullptr;
        return;
    }
    if (phase == GManipulator::phaseBegin || stroke->macro == nullptr) {
        hideSelection(selection);
        selection->removeAll();
        showSelection(selection);
        if (stroke->macro == nullptr) {
            stroke->macro = new MMacroCommand;
            manipulator->addHook(new GStringFeedbackManipHook([](UView* view, const UPoint& at, CmText& text) {
                auto* lane = dynamic_cast<PTempoViewer*>(view);
                return lane && lane->getPositionText(at, 0, text);
            }));
        }
        stroke->lastX = stroke->placedX = point.x;
        stroke->lastPlaced = nullptr;
    }
    const double ticks = std::floor(context->secondsToTicks(snappedSecondsAt(point.x)) + 0.5);
    const auto tempo = static_cast<float>(tempoAtY(point.y));
    auto removeEvent = [&](MTempoEvent* event) {
        selectObject(event, false);
        auto* command = new MRemoveCommand(event, node);
        command->execute();
        stroke->macro->append(command);
    };
    bool near = false;
    if (phase == GManipulator::phaseMove) {
        const int left = std::min(stroke->lastX, point.x);
        const int right = std::max(stroke->lastX, point.x);
        near = stroke->lastPlaced && std::abs(point.x - stroke->placedX) <= replaceDistance;
        for (MTempoEvent* event : events()) {
            const int x = xOfTicks(event->getStart());
            if (x < left || x > right || !isEditable(event)) continue;
            if (event == stroke->lastPlaced && !near) continue;
            removeEvent(event);
        }
        stroke->lastX = point.x;
    }
    for (MTempoEvent* event : events()) {
        if (event->getStart() != ticks) continue;
        if (!isEditable(event)) return finishStrokeStep(manipulator, point);
        removeEvent(event);
    }
    auto* event = new MTempoEvent(ticks, tempo, insertKind());
    stroke->lastPlaced = event;
    auto* command = new MInsertCommand(event, node);
    command->execute();
    stroke->macro->append(command);
    if (node->contains(event)) selectObject(event, true);
    if (!near) stroke->placedX = point.x;
    finishStrokeStep(manipulator, point);
}

// The display follows the stroke, and its hooks (the text feedback) hear the step.
void PTempoViewer::finishStrokeStep(GManipulator* manipulator, const UPoint& point) {
    if (UController* controller = UController::get()) controller->onIdleTick();
    manipulator->notifyPhase(point, manipulator->getPhase(), false);
}

// ---- Pointer ----------------------------------------------------------------------------------

void PTempoViewer::showTempoAt(int y) {
    if (tempoDisplay == nullptr) return;
    tempoDisplay->setEnabled(true);
    tempoDisplay->setValue(static_cast<int>(tempoAtY(y)));
}

bool PTempoViewer::getPositionText(const UPoint& point, std::int32_t mode, CmText& out) {
    CmText position;
    if (!MEventViewer::getPositionText(point, mode, position)) return false;
    char text[160];
    std::snprintf(text, sizeof text, hoverFormat, position.getChars(), tempoAtY(point.y));
    out.assign(text);
    return true;
}

bool PTempoViewer::mouseMoved(const UPoint& point) {
    showTempoAt(point.y);
    return MEventViewer::mouseMoved(point);
}

bool PTempoViewer::mouseExited(const UPoint& point) {
    if (tempoDisplay) tempoDisplay->setEnabled(false);
    return MEventViewer::mouseExited(point);
}

// ---- Dropping ---------------------------------------------------------------------------------

bool PTempoViewer::isOwnDrag(CmObject* dragged) {
    auto* pack = dynamic_cast<UDragPack*>(dragged);
    if (pack == nullptr || pack->getCount() == 0) return false;
    CmObject* first = pack->getObjectAt(UDataPackage::kindObject, 0, nullptr, nullptr);
    if (first != nullptr && first == getSelection()) return true;
    auto* event = dynamic_cast<MTempoEvent*>(first);
    PTempoTrack* node = getTempoNode();
    return event && node && node->contains(event) && event->isSelected();
}

bool PTempoViewer::constrainPoint(UPoint& point, CmObject* dragged) {
    auto* pack = dynamic_cast<UDragPack*>(dragged);
    if (pack == nullptr) return MEventViewer::constrainPoint(point, dragged);
    if (isTempoTrackOff()) return true;
    // The lane's own events move as the event viewer moves them: by whole
    // tempo steps and the grid, the tempo under the pointer shown meanwhile.
    if (isOwnDrag(pack)) {
        MEventViewer::constrainPoint(point, dragged);
        showTempoAt(point.y);
        return true;
    }
    if (point.x < 0) point.x = 0;
    if (!isSnapOn()) return true;
    std::int32_t column = point.x;
    timeToPixel(TTime(TTimeDomain::secondsDomain, snappedSecondsAt(point.x)), column);
    point.x = column;
    return true;
}

// ---- Layout -----------------------------------------------------------------------------------

UScrollView* PTempoViewer::getPane() const {
    UView* clip = getSuperview();
    return clip ? dynamic_cast<UScrollView*>(clip->getSuperview()) : nullptr;
}

void PTempoViewer::layoutLane() {
    UScrollView* pane = getPane();
    if (pane == nullptr || layingOut) return;
    URect viewport;
    pane->getViewportRect(viewport);
    const UScale* zoom = getVerticalScale();
    const int height = static_cast<int>((zoom ? zoom->getFactor() : 1.0) * viewport.getHeight());
    if (height <= 0) return;
    auto resizeRuler = [this, height] {
        if (tempoRuler == nullptr || tempoRuler->getHeight() == height) return;
        URect frame(tempoRuler->getFrame());
        frame.bottom = frame.top + height;
        tempoRuler->setFrame(frame, true);
    };
    if (height == getHeight()) {
        resizeRuler();
        return;
    }
    layingOut = true;
    auto* scroll = dynamic_cast<UIntValue*>(pane->getVerticalScrollValue());
    double fraction = 0.5;
    if (scroll && scroll->getMax() > scroll->getMin())
        fraction = static_cast<double>(scroll->getValue() - scroll->getMin()) / (scroll->getMax() - scroll->getMin());
    URect frame(getFrame());
    frame.bottom = frame.top + height;
    setFrame(frame, true);
    resizeRuler();
    pane->updateScrollRanges();
    if (scroll)
        scroll->setValue(
            static_cast<int>(std::lround(scroll->getMin() + fraction * (scroll->getMax() - scroll->getMin()))));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    layingOut = false;
}

bool PTempoViewer::layoutSubviews(const URect& oldClientRect) {
    const bool done = MEventViewer::layoutSubviews(oldClientRect);
    if (isVisible() && oldClientRect.getHeight() != getClientRect().getHeight()) layoutLane();
    return done;
}
