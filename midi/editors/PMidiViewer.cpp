#include "midi/editors/PMidiViewer.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MTrack.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UScrollView.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PKeyboardView.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiEventFilter.h"
#include "midi/editors/PMidiNoteInfoView.h"
#include "midi/editors/PMidiScaleView.h"
#include "timeedit/MEventDragFeedback.h"
#include "timeedit/MEventViewerAccessor.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <memory>

TARVEX_DEFINE_CLASS(PMidiViewer, MEventViewer, 0)

namespace {

// An octave is cut into 28 zones of a quarter key, each given to the nearest pitch's centre line.
constexpr int zonesPerOctave { 28 };
constexpr std::array<int, zonesPerOctave> zonePitch { 0, 0, 0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,
                                                      5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 11 };
constexpr int lastRowLine { 75 };
constexpr int velocitySteps { 10 };
constexpr double maximumZoom { 5.0 };

template <typename T>
void hold(FSharedHolder<T>& field, T* object) {
    if (object) object->retain();
    field.reset(object);
}

}  // namespace

PMidiViewer::PMidiViewer() = default;

PMidiViewer::PMidiViewer(const URect& frame, MEditContext* context) : MEventViewer(frame, context, context) {
    FSharedHolder<UScale> zoom(new UScale);
    zoom->setMaximumFactor(maximumZoom);
    zoom->setMinimumFactor(minimumZoom);
    zoom->setFactor(1.0);
    setVerticalScale(zoom.get());
    lastZoom = getZoom();
}

PMidiViewer::~PMidiViewer() {
    if (noteColors) noteColors->removeDependent(this);
}

// ---- values set by the editor -----------------------------------------------------------------

void PMidiViewer::setNoteValue(PMidiNoteValue* value) {
    hold(hoverPitch, value);
}

void PMidiViewer::setTimeValue(TTimeValue* value) {
    hold(hoverTime, value);
}

void PMidiViewer::setInsertVelocityValue(UIntValue* value) {
    hold(insertVelocity, value);
}

void PMidiViewer::setLengthSnap(PMidiLengthSnap* snap) {
    hold(lengthSnap, snap);
}

void PMidiViewer::setNoteColorsValue(UStringListValue* value) {
    if (noteColors) noteColors->removeDependent(this);
    hold(noteColors, value);
    if (noteColors) noteColors->addDependent(this);
}

// ---- pitch geometry ---------------------------------------------------------------------------

double PMidiViewer::getZoom() const {
    const UScale* scale = getVerticalScale();
    return scale ? scale->getFactor() : 1.0;
}

int PMidiViewer::pitchToY(int pitch) const {
    const double u = keyUnit();
    const double whiteKeys = PKeyboardView::whiteKeysPerOctave * (pitch / PKeyboardView::semitonesPerOctave) +
                             semitoneOffsets[pitch % PKeyboardView::semitonesPerOctave];
    return static_cast<int>(std::trunc(getHeight() - (std::trunc(u * whiteKeys) + u * 0.5)));
}

int PMidiViewer::yToPitch(int y) const {
    const double octave = PKeyboardView::whiteKeysPerOctave * keyUnit();
    const double d = getHeight() - y;
    const int c = static_cast<int>(std::trunc(d / octave));
    const int zone =
        std::min(static_cast<int>(std::trunc((d - c * octave) * zonesPerOctave / octave)), zonesPerOctave - 1);
    return PKeyboardView::semitonesPerOctave * c + zonePitch[std::max(zone, 0)];
}

bool PMidiViewer::rowFromPixel(int y, int& row) {
    row = std::clamp(yToPitch(y), 0, pitchCount);
    return true;
}

bool PMidiViewer::pixelFromRow(int row, int& y) {
    y = pitchToY(std::clamp(row, 0, highestPitch));
    return true;
}

bool PMidiViewer::getEventRect(MEvent* event, URect& out) {
    const auto* note = dynamic_cast<const MMidiEvent*>(event);
    MEditContext* context = getContext();
    if (!note || !context) return false;
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(TTime(TTimeDomain(), context->getStart(event)), left);
    timeToPixel(TTime(TTimeDomain(), context->getEnd(event)), right);
    const double h = keyUnit() * 0.5;
    const int top = static_cast<int>(std::trunc(pitchToY(note->getData1()) - h * 0.5));
    out = URect(left, top, right, static_cast<int>(std::trunc(top + h)));
    return true;
}

// ---- drawing ----------------------------------------------------------------------------------

int PMidiViewer::getColorMode() const {
    return noteColors ? noteColors->getValue() : velocityMode;
}

int PMidiViewer::noteColorIndex(const MEvent* note, int range) const {
    const int mode = getColorMode();
    const bool muted = note->isMuted();
    if (mode == blueMode) return muted ? lightBlueColor : blueColor;
    const auto* midi = dynamic_cast<const MMidiEvent*>(note);
    if (mode == velocityMode && !muted && midi && range > 0)
        return (midi->getValue() * velocitySteps - velocitySteps) / range + 1;
    return whiteColor;
}

void PMidiViewer::drawRowLine(UDrawPort& port, int colorIndex, int y, const URect& rect) {
    port.setPen(UPen(colorIndex));
    port.moveTo(UPoint(rect.left, y));
    port.lineTo(UPoint(rect.right, y));
}

// Only inside the area plus one key height, stopping at the first line above it.
bool PMidiViewer::drawBehindEvents(UDrawPort& port, const URect& rect) {
    const double u = keyUnit();
    const int height = getHeight();
    const auto first = static_cast<std::int16_t>(std::trunc((height - rect.bottom) / u));
    for (int i = std::max<int>(first, 0); i <= lastRowLine; ++i) {
        const int y = static_cast<int>(std::trunc(height - i * u));
        if (y < rect.top - u) break;
        if (y > rect.bottom + u) continue;
        if (i % PKeyboardView::whiteKeysPerOctave == 0) {
            drawRowLine(port, octaveLightColor, y - 1, rect);
            drawRowLine(port, octaveLineColor, y, rect);
        } else {
            drawRowLine(port, i % PKeyboardView::whiteKeysPerOctave == 3 ? fifthLineColor : rowLineColor, y, rect);
        }
    }
    return true;
}

bool PMidiViewer::drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect&) {
    const bool byVelocity = getColorMode() == velocityMode;
    GSelection* selection = getSelection();
    // Notes drawn at their drag target are the moving copies, not the selection itself.
    const bool asFeedback = getViewerFlags() & MEventDragFeedback::drawingFeedbackBit;
    const bool selected = !asFeedback && hasViewFlag(selectionShownFlag) && selection && selection->includes(event);
    const bool muted = event->isMuted();
    port.setBrush(UBrush(selected && !byVelocity ? selectedFillColor : noteColorIndex(event, noteVelocity)));
    port.fillRect(box);
    int frame = muted ? mutedFrameColor : frameColor;
    if (selected && byVelocity) frame = muted ? selectedMutedFrameColor : selectedFrameColor;
    port.setPen(UPen(frame));
    port.frameRect(box);
    port.setPen(UPen(muted ? mutedShadeColor : shadeColor));
    port.moveTo(UPoint(box.left + 1, box.bottom));
    port.lineTo(UPoint(box.right, box.bottom));
    port.lineTo(UPoint(box.right, box.top + 1));
    return true;
}

// ---- events -----------------------------------------------------------------------------------

MAccessor* PMidiViewer::createEventAccessor(std::int32_t mode) {
    auto* accessor = static_cast<MEventViewerAccessor*>(MEventViewer::createEventAccessor(mode));
    if (accessor) accessor->addOwnedFilter(std::make_unique<PMidiEventFilter>("MMidiNote"));
    return accessor;
}

bool PMidiViewer::acceptsObject(CmObject* object) {
    return object && object->isKindOf("MMidiNote") && MEventViewer::acceptsObject(object);
}

MMidiNote* PMidiViewer::findNoteAt(double localTime, int pitch) {
    MEditContext* context = getContext();
    auto* node = context ? dynamic_cast<MListNode*>(context->getNode()) : nullptr;
    if (!node) return nullptr;
    for (int index = 0; index < node->getEventCount(); ++index) {
        auto* note = dynamic_cast<MMidiNote*>(node->getEventAt(index));
        if (!note) continue;
        if (note->getStart() > localTime) break;
        if (localTime < note->getStart() + note->getLength() && note->getData1() == pitch) return note;
    }
    return nullptr;
}

MMidiTrack* PMidiViewer::getPartTrack() const {
    for (const MEditContext* context = getContext(); context; context = context->getParent()) {
        MEvent* event = context->getEvent();
        if (auto* track = event ? dynamic_cast<MMidiTrack*>(event->getTrack()) : nullptr) return track;
    }
    return nullptr;
}

bool PMidiViewer::selectNotesAtPitch(int pitch) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    auto* node = context ? dynamic_cast<MListNode*>(context->getNode()) : nullptr;
    if (!selection || selection->getKind() != GSelection::listKind || !node) return false;
    hideSelection(selection);
    selection->removeAll();
    for (int index = 0; index < node->getEventCount(); ++index) {
        auto* note = dynamic_cast<MMidiNote*>(node->getEventAt(index));
        if (note && note->getData1() == pitch) selection->add(note);
    }
    showSelection(selection);
    return true;
}

// ---- zoom and scrolling -----------------------------------------------------------------------

bool PMidiViewer::layoutSubviews(const URect& oldClientRect) {
    const bool answer = MEventViewer::layoutSubviews(oldClientRect);
    auto* scroller = static_cast<UScrollView*>(findAncestorOfKind("UScrollView"));
    UScale* scale = getVerticalScale();
    if (scroller && scale) {
        URect viewport;
        scroller->getViewportRect(viewport);
        scale->setMinimumFactor(std::max(static_cast<double>(viewport.getHeight()) / rowsHeight, minimumZoom));
    }
    return answer;
}

void PMidiViewer::zoomChanged() {
    const double zoom = getZoom();
    if (zoom == lastZoom) return;
    lastZoom = zoom;
    auto* scroller = static_cast<UScrollView*>(findAncestorOfKind("UScrollView"));
    const int oldHeight = std::max(getHeight(), 1);
    const double proportion = scroller ? static_cast<double>(scroller->getVerticalPosition()) / oldHeight : 0.0;
    URect frame = getFrame();
    frame.bottom = frame.top + static_cast<int>(std::trunc(zoom * rowsHeight));
    setFrameInSuperview(frame);
    if (keyboardColumn) keyboardColumn->setZoom(zoom);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    if (scroller) scroller->setVerticalPosition(static_cast<int>(proportion * getHeight()));
    invalidate();
}

void PMidiViewer::scrollToNotes() {
    MEditContext* context = getContext();
    auto* node = context ? dynamic_cast<MListNode*>(context->getNode()) : nullptr;
    auto* scroller = static_cast<UScrollView*>(findAncestorOfKind("UScrollView"));
    if (!getEditor() || !node || !scroller) return;
    int lowest = highestPitch;
    int highest = 0;
    for (int index = 0; index < node->getEventCount(); ++index) {
        if (const auto* note = dynamic_cast<const MMidiNote*>(node->getEventAt(index))) {
            lowest = std::min<int>(lowest, note->getData1());
            highest = std::max<int>(highest, note->getData1());
        }
    }
    URect viewport;
    scroller->getViewportRect(viewport);
    const int top = scroller->getVerticalPosition();
    const int bottom = top + viewport.getHeight();
    if (pitchToY(lowest) >= top && pitchToY(highest) <= bottom) return;
    scroller->setVerticalPosition(std::max(pitchToY((highest + lowest) / 2) - viewport.getHeight() / 2, 0));
}

void PMidiViewer::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getVerticalScale()) {
        zoomChanged();
        return;
    }
    if (sender && sender == noteColors.get()) {
        invalidate();
        for (PMidiControllerView* lane : linkedLanes) lane->invalidate();
        return;
    }
    MEventViewer::update(sender, message);
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    if (infoLine && sender && ((context && sender == context->getNode()) || sender == selection))
        infoLine->setSelection(selection);
}

// ---- selection shared with the lanes ----------------------------------------------------------

void PMidiViewer::removeLinkedLane(PMidiControllerView* lane) {
    std::erase(linkedLanes, lane);
}

bool PMidiViewer::hideSelection(GSelection* selection) {
    const bool answer = MEventViewer::hideSelection(selection);
    shareSelection(selection, false);
    return answer;
}

bool PMidiViewer::showSelection(GSelection* selection) {
    const bool answer = MEventViewer::showSelection(selection);
    shareSelection(selection, true);
    return answer;
}

bool PMidiViewer::selectionWillChange(GSelection* selection) {
    hideSelection(selection);
    return true;
}

bool PMidiViewer::selectionChanged(GSelection* selection) {
    showSelection(selection);
    return true;
}

// A change travels once in each direction: a lane that started it is propagating.
void PMidiViewer::shareSelection(GSelection* selection, bool show) {
    stateFlags |= propagatingSelectionFlag;
    for (PMidiControllerView* lane : std::vector<PMidiControllerView*>(linkedLanes)) {
        if (lane->getKind() != PMidiControllerView::velocityKind || lane->isPropagating()) continue;
        if (show)
            lane->showSelection(selection);
        else
            lane->hideSelection(selection);
    }
    stateFlags &= ~propagatingSelectionFlag;
    if (infoLine) infoLine->setSelection(selection);
    if (!show || !selection || selection->getKind() != GSelection::listKind || selection->isEmpty()) return;
    std::unique_ptr<CmIterator> walk = selection->createIterator();
    const auto* first = walk && !walk->isDone() ? dynamic_cast<const MMidiEvent*>(walk->next()) : nullptr;
    if (!first) return;
    for (PMidiControllerView* lane : linkedLanes) {
        PMidiNoteValue* key = lane->getKeyValue();
        if (lane->getKind() == PMidiControllerView::polyPressureKind && key && key->getValue() != first->getData1())
            key->setValue(first->getData1());
    }
}
