#include "midi/editors/PMidiControllerView.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiTrack.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PMidiEventFilter.h"
#include "midi/editors/PMidiViewer.h"
#include "timeedit/MEventViewerAccessor.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PMidiControllerView, MEventViewer, 0)

namespace {

const char* const kindClasses[] { "MMidiNote",          "MMidiPitchBend",    "MMidiAfterTouch",
                                  "MMidiProgramChange", "MMidiPolyPressure", "MMidiController" };

}  // namespace

PMidiControllerView::PMidiControllerView() = default;

PMidiControllerView::PMidiControllerView(const URect& frame, PMidiViewer* display)
    : MEventViewer(frame, display ? display->getContext() : nullptr, display ? display->getContext() : nullptr),
      filter(std::make_unique<PMidiEventFilter>(kindClasses[velocityKind])) {
    if (display) display->retain();
    noteDisplay.reset(display);
    setViewFlags((getViewFlags() | laneViewFlags | velocityViewFlags) & ~clearedViewFlags & ~valueViewFlags);
    if (display) display->addLinkedLane(this);
}

PMidiControllerView::~PMidiControllerView() {
    if (noteDisplay) noteDisplay->removeLinkedLane(this);
}

int PMidiControllerView::setMode(int newKind, int newNumber) {
    const int previous = kind;
    if (newKind == kind && newNumber == number) return previous;
    GSelection* selection = kind != velocityKind ? MEventViewer::getSelection() : nullptr;
    if (selection && !selection->isEmpty()) selection->removeAll();
    if (newKind < velocityKind || newKind > controllerKind) return previous;
    const bool keyed = newKind == polyPressureKind || newKind == controllerKind;
    filter = std::make_unique<PMidiEventFilter>(kindClasses[newKind], keyed ? newNumber : PMidiEventFilter::anyNumber);
    if (newKind == velocityKind)
        setViewFlags((getViewFlags() | velocityViewFlags) & ~valueViewFlags);
    else
        setViewFlags((getViewFlags() & ~velocityViewFlags) | valueViewFlags);
    kind = static_cast<std::int16_t>(newKind);
    number = static_cast<std::int16_t>(newNumber);
    if (isInWindow()) invalidate();
    return previous;
}

void PMidiControllerView::setHoverValue(UIntValue* value) {
    if (value) value->retain();
    hoverValue.reset(value);
}

// ---- values -----------------------------------------------------------------------------------

bool PMidiControllerView::isCentred() const {
    return kind == pitchBendKind || (kind == controllerKind && number == panController);
}

bool PMidiControllerView::isSwitch() const {
    return kind == controllerKind && PControllerValue::isSwitchController(number);
}

int PMidiControllerView::yToValue(int y) const {
    const double span = getHeight() - 2 * margin;
    const double c = span > 0 ? std::clamp((span - (y - margin)) / span, 0.0, 1.0) : 0.0;
    if (kind == pitchBendKind) return static_cast<int>(std::trunc(c * highestPitchBend));
    if (isSwitch()) return c > 0.5 ? highestValue : 0;
    return static_cast<int>(std::trunc(c * highestValue));
}

int PMidiControllerView::valueToY(int value) const {
    double d = static_cast<double>(value) / highestValue;
    if (kind == pitchBendKind) d = static_cast<double>(value) / highestPitchBend;
    if (isSwitch()) d = value > highestValue / 2 ? 1.0 : 0.0;
    const double span = getHeight() - 2 * margin;
    return static_cast<int>(std::trunc(span - d * span)) + margin;
}

int PMidiControllerView::hoverReading(int y) const {
    return readingOf(yToValue(y));
}

int PMidiControllerView::readingOf(int raw) const {
    double value = raw;
    if (kind == pitchBendKind) value -= pitchBendMiddle;
    if (kind == controllerKind && number == panController) value -= panMiddle;
    return static_cast<int>(std::trunc(value));
}

MMidiEvent* PMidiControllerView::makeEvent(double localTime, int value) const {
    MMidiEvent* event = nullptr;
    switch (kind) {
    case pitchBendKind: event = new MMidiPitchBend(); break;
    case afterTouchKind: event = new MMidiAfterTouch(); break;
    case programChangeKind: event = new MMidiProgramChange(); break;
    case polyPressureKind: event = new MMidiPolyPressure(); break;
    case controllerKind: event = new MMidiController(); break;
    default: return nullptr;
    }
    if (kind == polyPressureKind || kind == controllerKind) event->setData1(static_cast<std::uint8_t>(number));
    event->setValue(value);
    event->setStart(localTime);
    const MMidiTrack* track = noteDisplay ? noteDisplay->getPartTrack() : nullptr;
    if (track && track->getMidiChannel() >= 0) event->setChannel(track->getMidiChannel());
    return event;
}

// ---- events and drawing -----------------------------------------------------------------------

MAccessor* PMidiControllerView::createEventAccessor(std::int32_t mode) {
    auto* accessor = static_cast<MEventViewerAccessor*>(MEventViewer::createEventAccessor(mode));
    const bool keyed = kind == polyPressureKind || kind == controllerKind;
    if (accessor)
        accessor->addOwnedFilter(
            std::make_unique<PMidiEventFilter>(kindClasses[kind], keyed ? number : PMidiEventFilter::anyNumber));
    return accessor;
}

MEditContext* PMidiControllerView::partContext() const {
    return getContext();
}

int PMidiControllerView::columnOfLocal(double localTime) const {
    std::int32_t x = 0;
    timeToPixel(TTime(TTimeDomain(), getContext()->toGlobal(localTime)), x);
    return x;
}

// A value holds until the next event of its class, whatever its number or key.
bool PMidiControllerView::getEventRect(MEvent* event, URect& out) {
    auto* midi = dynamic_cast<MMidiEvent*>(event);
    MEditContext* context = getContext();
    if (!midi || !context) return false;
    const int left = columnOfLocal(event->getStart());
    int right = left + velocityBarWidth;
    if (kind != velocityKind) {
        right = getWidth();
        for (MEvent* next = MEventList::following(event); next; next = MEventList::following(next))
            if (next->isClass(event->getClassName()) && next->getStart() > event->getStart()) {
                right = columnOfLocal(next->getStart());
                break;
            }
    }
    const int value = midi->getValue();
    const int height = getHeight();
    const double middle = kind == pitchBendKind ? pitchBendMiddle : panMiddle;
    int top = valueToY(value);
    int bottom = height;
    if (isCentred() && value < middle) {
        top = static_cast<int>(std::trunc(height - 0.5)) / 2;
        bottom = valueToY(value);
    } else if (isCentred()) {
        bottom = static_cast<int>(std::trunc(height + 0.5)) / 2;
    }
    out = URect(left, top, right, bottom + 1);
    return true;
}

bool PMidiControllerView::drawEvent(MEvent* event, UDrawPort& port, const URect& eventRect, const URect&) {
    GSelection* selection = getSelection();
    const bool selected = hasViewFlag(selectionShownFlag) && selection && selection->includes(event);
    const bool byVelocity = noteDisplay && noteDisplay->getColorMode() == PMidiViewer::velocityMode;
    const int range = kind == pitchBendKind ? highestPitchBend : highestValue;
    const int fill =
        selected && !byVelocity ? selectedFillColor : (noteDisplay ? noteDisplay->noteColorIndex(event, range) : 1);
    const int pen = selected && byVelocity ? selectedPenColor : penColor;
    URect rect = eventRect;
    port.setBrush(UBrush(fill));
    port.fillRect(rect);
    port.setPen(UPen(pen));
    if (kind == velocityKind) {
        rect.bottom += 1;
        port.frameRect(rect);
        return true;
    }
    if (!byVelocity) return true;
    if (isCentred()) {
        port.frameRect(rect);
        return true;
    }
    port.moveTo(UPoint(rect.left, rect.bottom));
    port.lineTo(UPoint(rect.left, rect.top));
    port.lineTo(UPoint(rect.right - 1, rect.top));
    port.setPen(UPen(innerEdgeColor));
    port.moveTo(UPoint(rect.left + 1, rect.bottom));
    port.lineTo(UPoint(rect.left + 1, rect.top + 1));
    port.lineTo(UPoint(rect.right - 1, rect.top + 1));
    return true;
}

// ---- selection --------------------------------------------------------------------------------

GSelection* PMidiControllerView::getSelection() {
    if (kind == velocityKind && noteDisplay)
        if (GSelection* shared = noteDisplay->getSelection()) return shared;
    return MEventViewer::getSelection();
}

bool PMidiControllerView::hideSelection(GSelection* selection) {
    flags |= propagatingSelectionFlag;
    const bool answer = MEventViewer::hideSelection(selection);
    if (kind == velocityKind && noteDisplay && !noteDisplay->isPropagating()) noteDisplay->hideSelection(selection);
    flags &= ~propagatingSelectionFlag;
    return answer;
}

bool PMidiControllerView::showSelection(GSelection* selection) {
    flags |= propagatingSelectionFlag;
    const bool answer = MEventViewer::showSelection(selection);
    if (kind == velocityKind && noteDisplay && !noteDisplay->isPropagating()) noteDisplay->showSelection(selection);
    flags &= ~propagatingSelectionFlag;
    return answer;
}

bool PMidiControllerView::snapTime(TTime& time, std::int32_t pixel, CmObject* dragged) {
    return noteDisplay ? noteDisplay->snapTime(time, pixel, dragged) : MEventViewer::snapTime(time, pixel, dragged);
}

// ---- hover ------------------------------------------------------------------------------------

bool PMidiControllerView::mouseMoved(const UPoint& point) {
    const bool answer = MEventViewer::mouseMoved(point);
    if (hoverValue) {
        hoverValue->setValue(hoverReading(point.y));
        hoverValue->setEnabled(true);
    }
    return answer;
}

bool PMidiControllerView::mouseExited(const UPoint& point) {
    const bool answer = MEventViewer::mouseExited(point);
    if (hoverValue) hoverValue->setEnabled(false);
    return answer;
}
