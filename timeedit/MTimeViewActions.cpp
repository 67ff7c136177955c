// The message side of MTimeView: the transport and edit actions on a
// selection, following the transport in edit mode, and the song position
// during manipulations and drags.
#include "collect/CmArray.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "graphed/GManipulator.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UScale.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

namespace {

constexpr std::uint8_t shift = UKeyCode::shiftModifier;

const GCommandManager::Entry selectionKeyTable[] {
    { "Edit", "Left Selection Side to Cursor", 'E', 0, 0 }, { "Edit", "Right Selection Side to Cursor", 'D', 0, 0 },
    { "Edit", "Select from Start to Cursor", 0, 0, 0 },     { "Edit", "Select from Cursor to End", 0, 0, 0 },
    { "Transport", "Locators to Selection", 'P', 0, 0 },    { "Transport", "Locate Selection", 'L', 0, 0 },
    { "Transport", "Loop Selection", 'G', 0, shift },
};

struct PlayAction {
    const char* name;
    int flags;
};

constexpr PlayAction playActions[] {
    { "Play from Selection Start", MTimeView::playFrom | MTimeView::atSelectionStart },
    { "Play from Selection End", MTimeView::playFrom | MTimeView::atSelectionEnd },
    { "Play to Selection Start", MTimeView::playTo | MTimeView::atSelectionStart },
    { "Play to Selection End", MTimeView::playTo | MTimeView::atSelectionEnd },
    { "Play Selection Range", MTimeView::playRange },
};

constexpr const char* selectionLocateActions[] { "Locators to Selection", "Locate Selection", "Locate Selection End",
                                                 "Loop Selection" };

PRangeSelection* selectedRange(GSelection* selection) {
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

bool named(const GAction& action, const char* name) {
    return action.getName() == name;
}

TTime secondsTime(double value) {
    return TTime(TTimeDomain(), value);
}

}  // namespace

bool MTimeView::registerKeyCommands() {
    if (GCommandManager* manager = GCommandManager::getGlobal())
        manager->addCommands(selectionKeyTable,
                             static_cast<int>(sizeof selectionKeyTable / sizeof selectionKeyTable[0]));
    return true;
}

namespace {

const FInitializer timeViewHook(&MTimeView::registerKeyCommands, MTimeView::startUpHookName,
                                GCommandManager::startUpHookName);

}  // namespace

// ---- Notices -----------------------------------------------------------------------------

bool MTimeView::stoppedInEditMode() const {
    TransportDevice* device = TransportDevice::get();
    return device && device->isEditMode() && device->isStopped();
}

void MTimeView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == TGTransport::get()) {
        followTransport();
        return;
    }
    GSelection* selection = getSelection();
    if (sender && sender == selection && message == GSelection::selectionChanged &&
        selection->getKind() == GSelection::listKind && stoppedInEditMode())
        locateToSelection();
    PTimeView::update(sender, message);
}

void MTimeView::followTransport() {
    TransportDevice* device = TransportDevice::get();
    PTimeEditor* editor = getTimeEditor();
    const bool suspended = editor && (editor->getStateFlags() & PTimeEditor::autoScrollSuspendedFlag);
    const bool show = !(stoppedInEditMode() && !suspended);
    if (show != isCursorVisible()) {
        URect visible;
        const bool canSee = getVisibleClientRect(visible);
        if (show) setCursorVisible(true);
        if (canSee) drawCursor(visible, getCursorPosition());
        if (!show) setCursorVisible(false);
    }
    if (!device || !device->isEditMode()) return;
    if (device->isRunning()) {
        setViewerFlags(getViewerFlags() | ranInEditModeFlag);
        return;
    }
    if (!(getViewerFlags() & ranInEditModeFlag)) return;
    setViewerFlags(getViewerFlags() & ~ranInEditModeFlag);
    locateToSelection();
}

void MTimeView::locateToSelection() {
    UWindow* window = getWindow();
    UDesktop* desktop = UDesktop::get();
    if (!window || !(window->isActive() || (desktop && desktop->getFrontDocumentWindow() == window))) return;
    TTime start;
    TTime end;
    TransportDevice* device = TransportDevice::get();
    if (device && getSelectionTimes(nullptr, start, end)) device->setPosition(start);
}

// ---- Song position while editing ---------------------------------------------------------

void MTimeView::showSongPosition(const UPoint& point, CmObject* snapContext, bool set) {
    TransportDevice* device = TransportDevice::get();
    if (!device || !getTimeScale()) return;
    TTime time;
    PTimeView::pixelToTime(point.x, time);
    snapTime(time, point.y, snapContext);
    if (set) {
        device->setPosition(time);
        return;
    }
    device->showPosition(time);
    if (UController* controller = UController::get()) controller->flushPaint();
}

bool MTimeView::manipulationPhase(GManipulator* manipulator, const UPoint& point) {
    GTool* tool = getTool();
    if (!tool)
        if (UView* outer = getSuperview(); outer && outer->isKindOf("MTimeView"))
            tool = static_cast<MTimeView*>(outer)->getTool();
    const bool positionTool = !tool || !(tool->isKindOf("PZoomTool") || tool->isKindOf("GDrawTool"));
    const bool moves = manipulator && !manipulator->isKindOf("PRangeSelectManipulator") &&
                       !manipulator->isKindOf("GSelectManipulator");
    if (positionTool && moves && stoppedInEditMode())
        showSongPosition(point, manipulator, manipulator->getPhase() == GManipulator::phaseEnd);
    return PTimeView::manipulationPhase(manipulator, point);
}

bool MTimeView::dragOver(const UPoint& point, UDragPack* pack) {
    if (stoppedInEditMode()) {
        UPoint at(point);
        if (pack && pack->isFromView(this) && pack->getCount() > 0)
            at.x = pack->getDragRect().left + point.x - pack->getStartPoint().x;
        showSongPosition(at, pack, false);
    }
    return GViewer::dragOver(point, pack);
}

int MTimeView::drop(const UPoint& point, UDragPack* pack) {
    if (stoppedInEditMode()) {
        UPoint at(point);
        if (pack && pack->isFromView(this) && pack->getCount() > 0)
            at.x = pack->getDragRect().left + point.x - pack->getStartPoint().x;
        showSongPosition(at, pack, true);
    }
    return PTimeView::drop(point, pack);
}

// ---- Messages ----------------------------------------------------------------------------

int MTimeView::handleMessage(FMessage* message) {
    if (message->isNamed(objectTimesMessage)) return onObjectTimes(message);
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == transportCategory) {
            const int answer = onTransportAction(*action, query);
            if (answer != notHandled) return answer;
        } else if (action && action->getCategory() == editCategory) {
            const int answer = onEditAction(*action, query);
            if (answer != notHandled) return answer;
        }
    }
    return PTimeView::handleMessage(message);
}

int MTimeView::onTransportAction(const GAction& action, bool query) {
    for (const char* name : selectionLocateActions)
        if (named(action, name)) return onSelectionLocate(action, query);
    if (named(action, "Locate Next Event")) return query ? 1 : onNeighbourLocate(true);
    if (named(action, "Locate Previous Event")) return query ? 1 : onNeighbourLocate(false);
    if (named(action, "Locate Selection Grab")) return onReferenceLocate(query);
    for (const PlayAction& play : playActions)
        if (named(action, play.name)) return onPlayAction(play.flags, query);
    return notHandled;
}

int MTimeView::onSelectionLocate(const GAction& action, bool query) {
    PTimeEditor* editor = getTimeEditor();
    if (editor && editor->isOwnTime()) return -1;
    GSelection* selection = getSelection();
    TTime start;
    TTime end;
    if (!selection || selection->isEmpty() || !getTimeScale() || !getSelectionTimes(selection, start, end)) return 0;
    if (query) return 1;
    TransportDevice* device = TransportDevice::get();
    if (!device) return 0;
    if (named(action, "Locators to Selection"))
        device->setLocators(start, end, false);
    else if (named(action, "Loop Selection"))
        device->setLocators(start, end, true);
    else if (named(action, "Locate Selection"))
        device->setPosition(start);
    else
        device->setPosition(end);
    return 1;
}

int MTimeView::onNeighbourLocate(bool next) {
    for (UView* outer = getSuperview(); outer; outer = outer->getSuperview())
        if (outer->isKindOf("MTimeView")) return 0;
    TGTransport* transport = TGTransport::get();
    if (!transport) return 0;
    const double now = transport->getPosition().getValueIn(TTimeDomain());
    const double target = findNeighbourEventTime(now, next);
    if (target != now) transport->locate(secondsTime(target));
    return 1;
}

int MTimeView::onReferenceLocate(bool query) {
    TTime time;
    if (!getSelectionReferenceTime(nullptr, time)) return 0;
    if (query) return 1;
    TransportDevice* device = TransportDevice::get();
    if (!device) return 0;
    device->setPosition(time);
    return 1;
}

bool MTimeView::isSelectTool() const {
    GTool* tool = getTool();
    return tool && tool->isKindOf("GSelectTool");
}

int MTimeView::onPlayAction(int flags, bool query) {
    TGTransport* transport = TGTransport::get();
    GSelection* selection = getSelection();
    const bool noSelection = !selection || selection->isEmpty();
    if (flags == playRange && noSelection && isSelectTool()) {
        if (query) return -1;
        if (!transport) return 0;
        if (transport->getRunState() == TGTransport::running)
            transport->stop();
        else
            transport->start();
        return 1;
    }
    if (noSelection) return 0;
    TTime start;
    TTime end;
    if (!getSelectionTimes(selection, start, end)) return 0;
    if (query) return 1;
    if (!transport) return 0;
    if (flags == playRange && transport->getRunState() == TGTransport::running) {
        transport->stop();
        return 0;
    }
    TransportDevice* device = TransportDevice::get();
    const bool rolls = device && device->isUsePrePost();
    const double preRoll = device ? device->getPreRoll().getValueIn(TTimeDomain()) : 0.0;
    const double postRoll = device ? device->getPostRoll().getValueIn(TTimeDomain()) : 0.0;
    const double s = start.getValueIn(TTimeDomain());
    const double e = end.getValueIn(TTimeDomain());
    const double point = (flags & atSelectionStart) ? s : e;
    if (flags & playFrom)
        playSpan(point, point + (postRoll != 0.0 ? postRoll : defaultPlayLength));
    else if (flags & playTo)
        playSpan(point - (preRoll != 0.0 ? preRoll : defaultPlayLength), point);
    else
        playSpan(rolls ? s - preRoll : s, rolls ? e + postRoll : e);
    return 1;
}

// The locate must be carried out before the stop time is armed, or the old
// position could pass it at once.
void MTimeView::playSpan(double from, double to) {
    TGTransport* transport = TGTransport::get();
    transport->setAutoStop(-1.0, false);
    transport->locate(secondsTime(from));
    transport->waitForCommands();
    // The clock's tick takes the start before it would drop an armed stop time of a stopped transport.
    transport->lock();
    transport->setAutoStop(to, true);
    transport->start();
    transport->unlock();
}

int MTimeView::onEditAction(const GAction& action, bool query) {
    // Editors with bars of their own offer the selection's locates in their Edit menu.
    for (const char* name : selectionLocateActions)
        if (named(action, name)) return onSelectionLocate(action, query);
    if (named(action, "Left Selection Side to Cursor")) return onSideToCursor(true, query);
    if (named(action, "Right Selection Side to Cursor")) return onSideToCursor(false, query);
    if (named(action, "Select from Start to Cursor")) return onSelectToCursor(true, query);
    if (named(action, "Select from Cursor to End")) return onSelectToCursor(false, query);
    return notHandled;
}

void MTimeView::cursorTime(TTime& out) const {
    PTimeEditor* editor = getTimeEditor();
    const TTime global(editor ? editor->getCursorTime() : TTime());
    if (!context) {
        out.assign(global);
        return;
    }
    context->toLocalTime(global, out);
}

int MTimeView::onSideToCursor(bool left, bool query) {
    PRangeSelection* range = selectedRange(getSelection());
    if (!range) return query ? 0 : -1;
    if (query) return 1;
    TTime cursor;
    cursorTime(cursor);
    hideSelection(range);
    if (range->getVerticalScale() && range->isEmpty())
        range->selectRowSpan(0, range->getVerticalScale()->getCount() - 1);
    if (left)
        range->setStart(cursor);
    else
        range->setEnd(cursor);
    showSelection(range);
    return 2;
}

int MTimeView::onSelectToCursor(bool fromStart, bool query) {
    GSelection* selection = getSelection();
    if (!selection) return 0;
    if (selectedRange(selection)) return selectRangeToCursor(fromStart, query);
    return selectObjectsToCursor(fromStart, query);
}

int MTimeView::selectObjectsToCursor(bool fromStart, bool query) {
    PTimeEditor* editor = getTimeEditor();
    const int column = editor ? editor->getCursorColumn() : 0;
    URect rect;
    getBounds(rect);
    if (fromStart)
        rect.right = column - 1;
    else
        rect.left = column;
    if (rect.isEmpty()) return -1;
    if (query) return 1;
    GSelection* selection = getSelection();
    selection->setNotify(false);
    if (!selection->isEmpty()) {
        hideSelection(selection);
        selection->removeAll();
    }
    CmArray found;
    collectObjectsInRect(rect, found);
    for (int index = 0; index < found.getCount(); ++index) selection->add(found.at(index));
    selection->setNotify(true);
    showSelection(selection);
    return 1;
}

int MTimeView::selectRangeToCursor(bool fromStart, bool query) {
    auto* range = static_cast<PRangeSelection*>(getSelection());
    TTime cursor;
    cursorTime(cursor);
    if (query) return fromStart && cursor.getValue() == 0.0 ? -1 : 1;
    hideSelection(range);
    if (range->getVerticalScale() && range->isEmpty())
        range->selectRowSpan(0, range->getVerticalScale()->getCount() - 1);
    range->setFlag(PRangeSelection::shownFlag, true);
    if (fromStart) {
        range->setRange(TTime(cursor.getDomain(), 0.0), cursor);
    } else {
        TTime end;
        TTime localEnd;
        getEndTime(end);
        if (context)
            context->toLocalTime(end, localEnd);
        else
            localEnd.assign(end);
        range->setRange(cursor, localEnd);
    }
    showSelection(range);
    return 2;
}

int MTimeView::onObjectTimes(FMessage* message) {
    CmObject* object = message->getObjectAttribute("Object");
    auto* left = dynamic_cast<TTime*>(message->getObjectAttribute("Left"));
    auto* right = dynamic_cast<TTime*>(message->getObjectAttribute("Right"));
    if (!object || !object->isKindOf("MEvent") || !left || !right || !context) return 0;
    auto* event = static_cast<MEvent*>(object);
    context->toLocalTime(secondsTime(context->getStart(event)), *left);
    context->toLocalTime(secondsTime(context->getEnd(event)), *right);
    return 1;
}
