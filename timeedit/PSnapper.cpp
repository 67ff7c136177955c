#include "timeedit/PSnapper.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/values/UStringListValue.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include "timeedit/PZeroCrossingValue.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <cmath>
#include <cstdlib>
#include <vector>

TARVEX_DEFINE_CLASS(PSnapper, FShared, 0)

UTranslationRecord PSnapper::modeTexts[modeCount] { { "Grid" },
                                                    { "Events" },
                                                    { "Shuffle" },
                                                    { "Magnetic Cursor" },
                                                    { "Grid + Cursor" },
                                                    { "Events + Cursor" },
                                                    { "Events + Grid + Cursor" } };

PSnapper::PSnapper(PTimeView* owner, bool multiView) : owner(owner), multiView(multiView) {
    if (!owner) return;
    modeValue = new UStringListValue;
    for (UTranslationRecord& text : modeTexts) modeValue->addItem(getTranslatedString(&text));
    modeValue->setValue(gridMode);
    modeValue->setClient(this, modeTag);
}

PSnapper::~PSnapper() {
    if (modeValue) modeValue->release();
}

CmObject* PSnapper::clone() const {
    auto* copy = new PSnapper(owner, multiView);
    if (copy->modeValue) copy->modeValue->setValue(getMode());
    return copy;
}

int PSnapper::getMode() const {
    return modeValue ? modeValue->getValue() : gridMode;
}

void PSnapper::setMode(int mode) {
    if (modeValue) modeValue->userSetValue(mode);
}

void PSnapper::update(CmObject* sender, FChangeMessage) {
    if (!modeValue || sender != modeValue || !owner) return;
    PTimeScale* scale = owner->getTimeScale();
    if (!scale) return;
    const int mode = getMode();
    scale->setFlag(PTimeScale::gridSnapFlag,
                   mode == gridMode || mode == shuffleMode || mode == gridCursorMode || mode == eventsGridCursorMode);
}

bool PSnapper::isSnapOn() const {
    return owner && owner->isSnapOn();
}

bool PSnapper::isSnapToZeroCrossing() {
    return PZeroCrossingValue::isFlagOn();
}

void PSnapper::setSnapToZeroCrossing(bool on) {
    PZeroCrossingValue::setFlag(on);
}

bool PSnapper::isShuffle() const {
    return isSnapOn() && getMode() == shuffleMode;
}

bool PSnapper::isPlaying() const {
    TGTransport* transport = TGTransport::get();
    return transport && transport->getRequestedState() == TGTransport::running;
}

bool PSnapper::isClose(const TTime& candidate, const TTime& time) const {
    PTimeScale* scale = owner->getTimeScale();
    std::int32_t a = 0;
    std::int32_t b = 0;
    scale->timeToPixel(candidate, a);
    scale->timeToPixel(time, b);
    return std::llabs(static_cast<long long>(a) - b) <= magneticDistance;
}

const TTime& PSnapper::nearer(const TTime& first, const TTime& second, const TTime& time) {
    return std::fabs(second.diff(time)) < std::fabs(first.diff(time)) ? second : first;
}

bool PSnapper::snapPoint(int& x, CmObject* dragged) {
    if (getMode() == shuffleMode && isSnapOn()) return false;
    if (!isSnapOn() || !owner->getTimeScale()) return true;
    TTime time;
    owner->pixelToTime(x, time);
    snap(time, dragged);
    std::int32_t column = x;
    owner->timeToPixel(time, column);
    x = column;
    return true;
}

bool PSnapper::snap(TTime& time, CmObject* dragged) {
    if (!isSnapOn() || !owner->getTimeScale()) {
        if (time.getValue() < 0.0) time.setValue(0.0);
        return true;
    }
    const int mode = getMode();
    if (mode == shuffleMode) return false;
    PTimeEditor* editor = owner->getTimeEditor();
    TTime grid(time);
    owner->getTimeScale()->snapTime(grid, PTimeScale::snapNearest);
    const TTime cursor(editor ? editor->getCursorTime() : TTime());
    const bool cursorClose = editor && isClose(cursor, time);
    TTime edge;
    const bool edgeClose = (mode == eventsMode || mode == eventsCursorMode || mode == eventsGridCursorMode) &&
                           findEventEdge(time, dragged, edge) && isClose(edge, time);
    const bool playing = isPlaying();
    TTime result(time);
    switch (mode) {
    case gridMode: result = grid; break;
    case eventsMode:
        if (edgeClose) result = edge;
        break;
    case magneticCursorMode:
        if (!playing && cursorClose) result = cursor;
        break;
    case gridCursorMode: result = !playing && cursorClose ? nearer(grid, cursor, time) : grid; break;
    case eventsCursorMode:
        if (!playing && cursorClose)
            result = edgeClose ? nearer(cursor, edge, time) : cursor;
        else if (edgeClose)
            result = edge;
        break;
    case eventsGridCursorMode: {
        const TTime best(edgeClose ? nearer(edge, grid, time) : grid);
        result = !playing && cursorClose ? nearer(best, cursor, time) : best;
        break;
    }
    default: break;
    }
    time.assign(result);
    return true;
}

// The selection is left out of the edges unless the tool is not the select
// tool, the user holds Alt or Control during a manipulation, or the drag came
// from another view.
bool PSnapper::excludesSelection(CmObject* dragged) const {
    GTool* tool = owner->getTool();
    if (!tool || !tool->isKindOf("GSelectTool")) return false;
    PTimeEditor* editor = owner->getTimeEditor();
    UController* controller = UController::get();
    const int held = controller ? controller->pollModifiers() : 0;
    if (editor && (editor->getStateFlags() & PTimeEditor::trackingFlag) &&
        (held & (UController::altBit | UController::controlBit | UController::metaBit)))
        return false;
    if (dragged && dragged->isKindOf("UDragPack") && !static_cast<UDragPack*>(dragged)->isFromView(owner)) return false;
    return true;
}

bool PSnapper::findEventEdge(const TTime& time, CmObject* dragged, TTime& edge) const {
    const double t = time.getValueIn(TTimeDomain());
    GSelection* selection = excludesSelection(dragged) ? owner->getSelection() : nullptr;
    std::vector<PTimeView*> views;
    if (multiView) {
        for (UView* view = owner->getFirstSubview(); view; view = owner->getNextSubview(view))
            if (view->isKindOf("PTimeView")) views.push_back(static_cast<PTimeView*>(view));
    } else {
        views.push_back(owner);
    }
    double best = 0.0;
    double bestDistance = std::fabs(t);
    bool visited = false;
    const auto offer = [&](double candidate) {
        if (std::fabs(candidate - t) < bestDistance) {
            best = candidate;
            bestDistance = std::fabs(candidate - t);
        }
    };
    for (PTimeView* view : views) {
        std::vector<PSnapEvent> events;
        if (!view->getSnapEvents(events)) continue;
        for (const PSnapEvent& event : events) {
            if (selection && event.event && selection->includes(event.event)) continue;
            visited = true;
            offer(event.start);
            offer(event.end);
            if (event.hasOffset) offer(event.offset);
            if (event.start > t) break;
        }
    }
    edge.assign(TTime(TTimeDomain(), best));
    return visited;
}
