#include "marker/views/PMarkerWindow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "engine/MSimpleMoveCommand.h"
#include "engine/MTreeLockScope.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerListDef.h"
#include "marker/views/PMarkerWindowFactory.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <string>

TARVEX_DEFINE_CLASS(PMarkerWindow, UDocWindow, 0)

namespace {

UTranslationRecord windowMarkerTitle { "Marker" };
UTranslationRecord windowMarkerTitlePrefix { "Marker - " };
UTranslationRecord windowAddText { "Add" };
UTranslationRecord windowRemoveText { "Remove" };
UTranslationRecord windowMoveText { "Move" };
UTranslationRecord windowIdTitle { "ID" };
UTranslationRecord windowPositionTitle { "Position" };
UTranslationRecord windowDescriptionTitle { "Description" };
UTranslationRecord windowInsertText { PMarkerWindow::insertTitle };
UTranslationRecord windowRemoveMarkerText { PMarkerWindow::removeTitle };
UTranslationRecord windowMoveMarkerText { PMarkerWindow::moveTitle };

const FInitializer windowMarkerWindowHook(&PMarkerWindow::startUp, PMarkerWindow::startUpHookName);
const FTerminator windowMarkerWindowEnd(&PMarkerWindow::shutDown, PMarkerWindow::startUpHookName);

TTime windowTransportPosition() {
    const TransportDevice* transport = TransportDevice::get();
    return transport ? transport->getPosition() : TTime();
}

bool windowNamed(const GAction* action, const char* category, const char* name) {
    return action->getCategory() == category && (!name || action->getName() == name);
}

}  // namespace

// ---- Start-up ---------------------------------------------------------------------------------

UColumnList* PMarkerWindow::makeDefaultColumns() {
    auto* columns = new UColumnList(columnOptions);
    columns->addColumn(15, "", 15, 1);
    columns->addColumn(30, getTranslatedString(&windowIdTitle), 30, 0);
    columns->addColumn(90, getTranslatedString(&windowPositionTitle), 90, 0);
    columns->addColumn(200, getTranslatedString(&windowDescriptionTitle), 50, 0);
    return columns;
}

bool PMarkerWindow::startUp() {
    PMarkerWindowFactory::ensureRegistered();
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        if (!defaults->getObject(settingsSection, locationKey, "UPoint"))
            defaults->setObject(settingsSection, locationKey, new UPoint(storedLeft, storedTop));
        if (!defaults->getObject(settingsSection, sizeKey, "UPoint"))
            defaults->setObject(settingsSection, sizeKey, new UPoint(storedWidth, storedHeight));
        if (!defaults->getObject(settingsSection, columnsKey, "UColumnList"))
            defaults->setObject(settingsSection, columnsKey, makeDefaultColumns());
    }
    if (!PMarkerListDef::indicator) PMarkerListDef::indicator = new UBitmapResource(indicatorBitmapId, nullptr);
    return true;
}

bool PMarkerWindow::shutDown() {
    if (PMarkerListDef::indicator) PMarkerListDef::indicator->release();
    PMarkerListDef::indicator = nullptr;
    return true;
}

// ---- Construction --------------------------------------------------------------------------

PMarkerWindow::PMarkerWindow(PMarkerDevice* device, PTimeScale* timeScale)
    : UDocWindow(URect(frameLeft, frameTop, frameRight, frameBottom), windowStyle,
                 getTranslatedString(&windowMarkerTitle)),
      device(device),
      timeScale(timeScale) {
    PMarkerWindowFactory::ensureRegistered();
    if (device) {
        setHelpTopic(helpTopicName);
        if (TransportDevice* transport = TransportDevice::get()) transport->addShuttleClient(this);
        const MRoot* root = device->getRoot();
        const CmText* name = root ? root->getName() : nullptr;
        if (root) {
            const std::string title =
                std::string(getTranslatedString(&windowMarkerTitlePrefix)) + (name ? name->getChars() : "");
            setTitle(title.c_str());
        }
        if (timeScale) {
            timeScale->retain();
            timeScale->addDependent(this);
        }
        device->addDependent(this);
    }
    addButtons();
    buildList();
}

PMarkerWindow::~PMarkerWindow() {
    if (TransportDevice* transport = TransportDevice::get()) transport->removeShuttleClient(this);
    if (timeScale) {
        timeScale->removeDependent(this);
        timeScale->release();
    }
    if (!list) return;
    list->removeDependent(this);
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && list->getColumnList())
        defaults->setObject(settingsSection, columnsKey, list->getColumnList()->clone());
}

void PMarkerWindow::destroy() {
    if (device) device->removeDependent(this);
    UDocWindow::destroy();
}

// Left to right, each as wide as its title needs at least.
void PMarkerWindow::addButtons() {
    const UScheme* scheme = getScheme();
    if (!scheme) return;
    const int m = scheme->getMetric(marginMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    const int w = scheme->getMetric(buttonWidthMetric);
    const struct {
        UTranslationRecord* title;
        std::int32_t tag;
    } buttons[] { { &windowAddText, addTag }, { &windowRemoveText, removeTag }, { &windowMoveText, moveTag } };
    URect place(m, m, m + w, m + h);
    for (const auto& button : buttons) {
        const char* title = getTranslatedString(button.title);
        URect frame = place;
        const int needed = measureTextWidth(scheme->getFont(buttonFontIndex), title) + UTextButton::titlePadding;
        if (frame.getWidth() < needed) frame.right = frame.left + needed;
        auto* made = new UTextButton(frame, 0, nullptr, title);
        made->setClient(this, button.tag);
        made->setAutosizeFlags(AutosizeKeepLeft);
        addSubview(made);
        if (button.tag == removeTag) removeButton = made;
        place.offset(frame.getWidth() + m, 0);
    }
}

void PMarkerWindow::buildList() {
    const UScheme* scheme = getScheme();
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored =
        defaults ? static_cast<UColumnList*>(defaults->getObject(settingsSection, columnsKey, "UColumnList")) : nullptr;
    if (!scheme || !stored) return;
    const int m = scheme->getMetric(marginMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    URect frame(m, 2 * m + h, getClientRect().getWidth() - m, getClientRect().getHeight() - m);
    if (getStyle() & WindowSizeGrip) frame.bottom -= scheme->getMetric(sizeGripMetric);
    FSharedHolder<UColumnList> columns(static_cast<UColumnList*>(stored->clone()));
    auto* def = new PMarkerListDef(device, timeScale);
    list = new UMatrixView(frame, listStyle, def, columns.get());
    list->setRowHeight(scheme->getMetric(rowHeightMetric));
    list->setRowCount(eventCount());
    list->setAutosizeFlags(AutosizeMask);
    def->setCurrentRow(getRowAtTime(windowTransportPosition()));
    list->addDependent(this);
    selectionChanged();
    addSubview(list);
    list->setWantsFocus(true);
    setFocusView(list->getCellArea());
}

PMarkerListDef* PMarkerWindow::getListDef() const {
    return list ? static_cast<PMarkerListDef*>(list->getDef()) : nullptr;
}

int PMarkerWindow::eventCount() const {
    const MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    const auto* node = track ? static_cast<MListNode*>(track->getNode()) : nullptr;
    return node ? node->getEventCount() : 0;
}

int PMarkerWindow::getRowAtTime(const TTime& time) const {
    const MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    const auto* node = track ? static_cast<MListNode*>(track->getNode()) : nullptr;
    if (!list || list->getRowCount() == 0 || !node || node->getEventCount() == 0) return -1;
    // The transport reports every locate while it winds: a search, not a walk.
    const double at = time.getValueIn(track->getTimeDomain());
    MTreeLockScope scope(track->getRoot(), false);
    const int before = node->getEvents().countStartingBefore(at);
    if (before < node->getEventCount() && node->getEventAt(before)->getStart() == at) return before;
    return before > 0 ? before - 1 : 0;
}

// ---- Changes ----------------------------------------------------------------------------

void PMarkerWindow::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (sender == device) return deviceChanged(message);
    if (sender == timeScale) {
        if ((timeScale->getFlags() & PTimeScale::displayChangedFlag) && list) list->invalidate();
        return;
    }
    if (sender == list) return selectionChanged();
    if (!sender->isKindOf("UValue")) return UDocWindow::update(sender, message);
    closeEditControl();
    switch (static_cast<UValue*>(sender)->getTag()) {
    case addTag: addMarker(); break;
    case removeTag: removeSelected(); break;
    case moveTag: moveSelected(); break;
    default: break;
    }
}

// An edit that commits its own change is closed by the grid once the commit is over.
void PMarkerWindow::closeEditControl() {
    PMarkerListDef* def = getListDef();
    if (def && !def->isCommitting()) def->dropEdit();
}

void PMarkerWindow::deviceChanged(FChangeMessage message) {
    if (message == PMarkerDevice::deviceGoing) {
        device->removeDependent(this);
        device = nullptr;
        if (PMarkerListDef* def = getListDef()) def->forgetDevice();
        destroy();
        return;
    }
    if (!list) return;
    closeEditControl();
    const int count = eventCount();
    if (count != list->getRowCount()) {
        list->setRowCount(count);
        list->deselectAll();
    } else {
        list->invalidate();
    }
}

void PMarkerWindow::selectionChanged() {
    if (!removeButton || !list) return;
    const PMarkerListDef* def = getListDef();
    bool removable = false;
    for (int row = 0; row < list->getRowCount() && !removable; ++row) {
        const MMarkerEvent* marker = list->isRowSelected(row) ? def->markerAt(row) : nullptr;
        removable = marker && marker->canRemove();
    }
    removeButton->setEnabled(removable);
}

// ---- Buttons --------------------------------------------------------------------------

void PMarkerWindow::addMarker() {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    if (!track || !track->getNode()) return;
    auto* marker = new MMarkerEvent;
    marker->setStart(windowTransportPosition().getValueIn(track->getTimeDomain()));
    marker->setId(device->getNextFreeId());
    marker->retain();
    FSharedHolder<MMarkerEvent> added(marker);
    FSharedHolder<MInsertCommand> insert(new MInsertCommand(marker, track->getNode()));
    insert->perform(getTranslatedString(&windowInsertText), track->getRoot());
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
    const auto* node = static_cast<MListNode*>(track->getNode());
    int row = -1;
    for (int index = 0; index < node->getEventCount() && row < 0; ++index)
        if (node->getEventAt(index) == marker) row = index;
    if (row < 0 || !list || !list->getColumnList()) return;
    const int position = list->getColumnList()->getVisiblePosition(PMarkerListDef::descriptionColumn);
    list->scrollCellIntoView(position, row);
    URect cell;
    if (position < 0 || !list->getCellRect(position, row, cell)) return;
    list->deselectAll();
    list->selectRow(row);
    getListDef()->cellClicked(nullptr, cell, PMarkerListDef::descriptionColumn, row, false);
}

void PMarkerWindow::removeSelected() {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    if (!track || !list) return;
    const PMarkerListDef* def = getListDef();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (int row = 0; row < list->getRowCount(); ++row) {
        MMarkerEvent* marker = list->isRowSelected(row) ? def->markerAt(row) : nullptr;
        if (!marker || !marker->canRemove()) continue;
        macro->append(new MRemoveCommand(marker, track->getNode()));
    }
    macro->performIfNotEmpty(getTranslatedString(&windowRemoveMarkerText), track->getRoot());
}

void PMarkerWindow::moveSelected() {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    if (!track || !list) return;
    const PMarkerListDef* def = getListDef();
    MMarkerEvent* chosen = nullptr;
    for (int row = 0; row < list->getRowCount() && !chosen; ++row) {
        MMarkerEvent* marker = list->isRowSelected(row) ? def->markerAt(row) : nullptr;
        if (marker && !marker->hasFlag(MEvent::positionLockedFlag)) chosen = marker;
    }
    if (!chosen) return;
    const double start = windowTransportPosition().getValueIn(track->getTimeDomain());
    if (start == chosen->getStart()) return;
    FSharedHolder<MSimpleMoveCommand> move(new MSimpleMoveCommand(chosen, track->getNode(), start));
    move->perform(getTranslatedString(&windowMoveMarkerText), track->getRoot());
}

// ---- Messages -------------------------------------------------------------------------

int PMarkerWindow::buildFromMessage(FMessage* message) {
    auto* owner = dynamic_cast<UWindow*>(message->getObjectAttribute(PMarkerDevice::ownerAttribute));
    auto* markers = dynamic_cast<PMarkerDevice*>(message->getObjectAttribute(UDesktop::modelAttribute));
    auto* scale = dynamic_cast<PTimeScale*>(message->getObjectAttribute(PMarkerDevice::timeScaleAttribute));
    if (!markers) return 0;
    if (!scale) {
        const auto* editor = dynamic_cast<PTimeEditor*>(owner);
        scale = editor ? editor->getTimeScale() : nullptr;
    }
    auto* window = new PMarkerWindow(markers, scale);
    if (owner) {
        owner->addOwnedWindow(window);
    } else if (UDesktop* desktop = UDesktop::get()) {
        desktop->addOwnedWindow(window);
    }
    message->addObjectAttribute(PMarkerDevice::windowAttribute, window, false);
    return 1;
}

int PMarkerWindow::handleMessage(FMessage* message) {
    if (message->isNamed(PMarkerDevice::openWindowMessage)) return device ? 0 : buildFromMessage(message);
    if (message->isNamed(locateMessage)) {
        const auto* time = dynamic_cast<TTime*>(message->getObjectAttribute(timeAttribute));
        return time ? locate(*time) : 1;
    }
    if (message->isNamed(UDesktop::modelCompareMessage))
        return device && message->getObjectAttribute(UDesktop::modelAttribute) == device ? 1 : 0;
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage)) {
        if (const int answer = handleAction(message)) return answer;
    }
    return UDocWindow::handleMessage(message);
}

int PMarkerWindow::handleAction(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return 0;
    if (windowNamed(action, "Transport", "Insert Marker")) {
        if (message->isId(GAction::submitMessage)) addMarker();
        return 1;
    }
    // The project's commands and its undo history belong to the project window.
    UWindow* owner = getOwnerWindow();
    if (owner && owner != UDesktop::get() &&
        (windowNamed(action, "Project", nullptr) || windowNamed(action, "Edit", "Undo") ||
         windowNamed(action, "Edit", "Redo")))
        return owner->handleMessage(message);
    return 0;
}

int PMarkerWindow::locate(const TTime& time) {
    PMarkerListDef* def = getListDef();
    const int row = getRowAtTime(time);
    if (!def || row < 0 || row == def->getCurrentRow()) return 1;
    const int old = def->getCurrentRow();
    def->setCurrentRow(row);
    UView* edit = list->getEditControl();
    if (!edit || !edit->isInWindow()) list->scrollCellIntoView(0, row);
    if (old >= 0) list->redrawRow(old);
    list->redrawRow(row);
    return 1;
}
