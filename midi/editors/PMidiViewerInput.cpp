// The note display's input: snapping of times and lengths, the draw tool's
// inserting and sizing of notes, and the pitch and time under the mouse.

#include "midi/editors/PMidiViewer.h"

#include "collect/FDependencies.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MRoot.h"
#include "graphed/GDrawTool.h"
#include "graphed/GEditor.h"
#include "graphed/GLineTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiQuantize.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiNoteValue.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiKeySender.h"
#include "timeedit/PTimeScale.h"
#include "tools/PSizeEventManipulator.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>

namespace {

// Flags the state word for the lifetime of a scope.
class FlagScope {
public:
    FlagScope(std::uint32_t& flags, std::uint32_t bit) : flags(flags), bit(bit) { flags |= bit; }
    ~FlagScope() { flags &= ~bit; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::uint32_t& flags;
    std::uint32_t bit;
};

}  // namespace

// ---- snapping ---------------------------------------------------------------------------------

// Answers a local time of the part. Notes snap to the quantize's lines in the project's tempo
// and signatures whatever unit the time axis shows: a ruler in seconds has its grid lines at
// round seconds, which no note value falls on.
double PMidiViewer::snapLocalTime(double global, bool startDown) {
    MEditContext* context = getContext();
    if (!context) return global;
    if (!isSnapOn()) return context->toLocal(global);
    const MRoot* root = context->getRoot();
    PMidiSetup* setup = PMidiSetup::getSetup();
    const MMidiQuantize* quantize = setup ? setup->getQuantize() : nullptr;
    if (quantize && root) {
        const int mode = startDown ? MMidiQuantize::lineAtOrBefore : MMidiQuantize::nearestLine;
        const double ticks = quantize->quantize(context->secondsToTicks(global), root->getSignatureTrack(), mode);
        return context->toLocal(context->ticksToSeconds(ticks));
    }
    TTime time(TTimeDomain(), global);
    if (PTimeScale* scale = getTimeScale())
        scale->snapTime(time, startDown ? PTimeScale::snapPrevious : PTimeScale::snapNearest);
    return context->toLocal(time.getValueIn(TTimeDomain()));
}

// A requested length of 0 or less is always snapped, snapping on or off. Like times, lengths
// count in the tempo map's ticks on either time axis.
double PMidiViewer::snapNoteLength(double localStart, double length) {
    MEditContext* context = getContext();
    if (!lengthSnap || !context || (!isSnapOn() && length > 0)) return length;
    const MRoot* root = context->getRoot();
    const TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (context->getTimeDomain().isMusical())
        return lengthSnap->snapLength(localStart + context->getOrigin().getValue(), signatures, length);
    const double startTicks = context->secondsToTicks(context->toGlobal(localStart));
    const double endTicks = context->secondsToTicks(context->toGlobal(localStart + length));
    const double snapped = lengthSnap->snapLength(startTicks, signatures, endTicks - startTicks);
    return context->toLocal(context->ticksToSeconds(startTicks + snapped)) - localStart;
}

// Dragged notes and the points of the viewer's manipulations (moves, drops, sized starts) snap
// as drawn ones do.
double PMidiViewer::snapLength(double time, CmObject* dragged) {
    if (time <= 0.0) return 0.0;
    MEditContext* context = getContext();
    if (!context || !isSnapOn()) return MEventViewer::snapLength(time, dragged);
    return context->toGlobal(snapLocalTime(time, stateFlags & snapStartDownFlag));
}

// A sized note end: the note's start plus the snapped length.
double PMidiViewer::snapLengthAt(double start, double length) {
    MEditContext* context = getContext();
    if (!context || !isSnapOn()) return -1.0;
    const double localStart = context->toLocal(start);
    const double localLength = context->toLocal(start + length) - localStart;
    return context->toGlobal(localStart + snapNoteLength(localStart, localLength)) - start;
}

// ---- the quantize grid ------------------------------------------------------------------------

bool PMidiViewer::drawGrid(UDrawPort& port, const URect& rect) {
    MEditContext* context = getContext();
    const MRoot* root = context ? context->getRoot() : nullptr;
    PMidiSetup* setup = PMidiSetup::getSetup();
    const MMidiQuantize* quantize = setup ? setup->getQuantize() : nullptr;
    const TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (!isSnapOn() || !quantize || !signatures) return MEventViewer::drawGrid(port, rect);
    const auto columnOfTicks = [&](double ticks) {
        std::int32_t x = 0;
        timeToPixel(TTime(TTimeDomain(), context->ticksToSeconds(ticks)), x);
        return x;
    };
    const auto line = [&](int colorIndex, int x) {
        if (x < rect.left || x > rect.right) return;
        port.setPen(UPen(colorIndex));
        port.moveTo(UPoint(x, rect.top));
        port.lineTo(UPoint(x, rect.bottom));
    };
    TTime left;
    pixelToTime(rect.left, left);
    TBarPosition bar;
    signatures->ticksToBarBeat(static_cast<std::int32_t>(context->secondsToTicks(left.getValueIn(TTimeDomain()))), bar);
    const int barsPerPeriod = std::max(quantize->getBarsPerPeriod(), 1);
    const int lineCount = quantize->getLineCount();
    for (int period = 0; period < PTimeScale::maxGridLines; ++period) {
        const double start = bar.barStart;
        int lastDrawn = columnOfTicks(start);
        if (lastDrawn > rect.right) break;
        line(periodLineColor, lastDrawn);
        TBarPosition next;
        next.bar = bar.bar + barsPerPeriod;
        const double end = signatures->barBeatToTicks(next);
        for (int n = 1; lineCount < 0 || n < lineCount; ++n) {
            const double position = start + quantize->getLinePosition(n);
            if (position >= end || !(quantize->getLinePosition(n) > quantize->getLinePosition(n - 1))) break;
            const int x = columnOfTicks(position);
            if (x > rect.right) break;
            if (x - lastDrawn < gridLineGap) continue;
            line(gridLineColor, x);
            lastDrawn = x;
        }
        signatures->ticksToBarBeat(static_cast<std::int32_t>(end), bar);
    }
    return true;
}

// ---- the draw tool ----------------------------------------------------------------------------

GManipulator* PMidiViewer::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (dynamic_cast<GLineTool*>(tool)) return new GNullManipulator(false);
    if (!dynamic_cast<GDrawTool*>(tool) || !getContext()) return nullptr;
    // The strip above the highest row is that row's.
    const int pitch = std::min(yToPitch(point.y), static_cast<int>(highestPitch));
    TTime time;
    pixelToTime(point.x, time);
    const double global = time.getValueIn(TTimeDomain());
    MMidiNote* hit = findNoteAt(getContext()->toLocal(global), pitch);
    if (!hit) {
        insertNoteAt(point, pitch, global);
        return new GNullManipulator(true);
    }
    GSelection* selection = getSelection();
    if (selection && !selection->includes(hit)) selectOnly(hit);
    UController* controller = UController::get();
    const bool control = controller && (controller->pollModifiers() & UController::controlBit);
    return sizeManipulator(hit, point,
                           (control ? GSizeManipulator::leftEdge : GSizeManipulator::rightEdge) |
                               GSizeManipulator::sizeSelection);
}

void PMidiViewer::selectOnly(MEvent* note) {
    GSelection* selection = getSelection();
    if (!selection) return;
    if (!selection->isEmpty()) {
        hideSelection(selection);
        selection->removeAll();
    }
    selection->add(note);
    showSelection(selection);
}

GManipulator* PMidiViewer::sizeManipulator(MMidiNote* note, const UPoint& point, std::uint32_t mode) {
    URect box;
    getEventRect(note, box);
    URect bounds;
    getBounds(bounds);
    return new PSizeEventManipulator(this, point, mode, box, bounds, note, false, nullptr);
}

void PMidiViewer::insertNoteAt(const UPoint& point, int pitch, double global) {
    MEditContext* context = getContext();
    double start = 0.0;
    {
        FlagScope down(stateFlags, snapStartDownFlag);
        start = snapLocalTime(global, true);
    }
    auto* note = new MMidiNote();
    note->setData1(static_cast<std::uint8_t>(pitch));
    note->setData2(noteVelocity);
    const MMidiTrack* track = getPartTrack();
    if (track && track->getMidiChannel() >= 0) note->setChannel(track->getMidiChannel());
    note->setStart(start);
    note->setLength(snapNoteLength(start, 0.0));
    if (insertVelocity) note->setData2(static_cast<std::uint8_t>(std::clamp(insertVelocity->getValue(), 0, 127)));
    note->retain();
    // The command takes over the creation reference.
    FSharedHolder<MInsertCommand> command(new MInsertCommand(note, context->getNode()));
    command->perform(insertNoteTitle, context->getRoot());
    GSelection* selection = getSelection();
    if (selection) {
        if (!selection->isEmpty()) {
            hideSelection(selection);
            selection->removeAll();
        }
        selection->add(note);
        setViewFlag(selectionShownFlag, true);
    }
    FDependencies::getGlobal()->flushDeferred(nullptr);
    trackNewNote(note, point);
    note->release();
}

// The length set on release joins no undo step: undoing the insertion removes the note at any length.
void PMidiViewer::trackNewNote(MMidiNote* note, const UPoint& start) {
    MMidiTrack* track = getPartTrack();
    PMidiKeySender::send(track, PMidiEvent::noteOnType, note->getData1(), note->getData2());
    URect box;
    getEventRect(note, box);
    GEditor* editor = getEditor();
    if (editor) editor->setManipulating(true);
    UPoint mouse = start;
    {
        UPressTracker tracker(this);
        while (tracker.waitAndPaint()) {
            mouse = tracker.getMouse();
            updateHover(mouse);
        }
        if (!tracker.isWindowGone()) mouse = tracker.getMouse();
    }
    if (editor) editor->setManipulating(false);
    MEditContext* context = getContext();
    if (mouse.x != start.x && mouse.x > box.left && context) {
        TTime end;
        pixelToTime(mouse.x, end);
        const double length =
            snapNoteLength(note->getStart(), context->toLocal(end.getValueIn(TTimeDomain())) - note->getStart());
        if (length > 0) {
            // The node's changed range spans the note at both lengths: a track that queued the
            // note at its first length ahead of the transport queues it again at this one.
            MDataNode* node = context->getNode();
            node->extendRangeByEvent(note, true);
            note->setLength(length);
            node->extendRangeByEvent(note, true);
            node->changed(1);
            // The node's notice redraws no note: the note is drawn again at its new length now.
            URect grown;
            if (getEventRect(note, grown)) box.unionWith(grown);
            box.inset(-1);
            invalidateRect(box);
        }
    }
    PMidiKeySender::send(track, PMidiEvent::noteOffType, note->getData1(), noteVelocity);
}

// ---- hover ------------------------------------------------------------------------------------

void PMidiViewer::updateHover(const UPoint& point) {
    if (hoverPitch) {
        hoverPitch->setValue(std::clamp(yToPitch(point.y), 0, static_cast<int>(highestPitch)));
        hoverPitch->setEnabled(true);
    }
    MEditContext* context = getContext();
    if (hoverTime && context) {
        TTime time;
        pixelToTime(point.x, time);
        hoverTime->setTime(
            TTime(TTimeDomain(), context->toGlobal(snapLocalTime(time.getValueIn(TTimeDomain()), false))));
        if (!hoverTime->isEnabled()) hoverTime->setEnabled(true);
    }
}

bool PMidiViewer::mouseMoved(const UPoint& point) {
    const bool answer = MEventViewer::mouseMoved(point);
    updateHover(point);
    return answer;
}

bool PMidiViewer::mouseExited(const UPoint& point) {
    const bool answer = MEventViewer::mouseExited(point);
    if (hoverPitch) hoverPitch->setEnabled(false);
    if (hoverTime) hoverTime->setEnabled(false);
    return answer;
}
