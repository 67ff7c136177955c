// The change notices and messages of PTimeEditor: the time scale, the
// values it is client of, the transport's "Locate", scrolling, the tool and
// zoom commands, the context menu's tool items and the snap range.
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GTool.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UScrollValue.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PTimeEditPreferences.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "timeedit/PTimeView.h"
#include "transport/TGTransport.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* toolNameFormat { "Tool %d" };

// The key commands of the tools and of zooming, with their default keys.
const GCommandManager::Entry keyTable[] {
    { "Tool", "Tool 1", '1', 0, 0 },
    { "Tool", "Tool 2", '2', 0, 0 },
    { "Tool", "Tool 3", '3', 0, 0 },
    { "Tool", "Tool 4", '4', 0, 0 },
    { "Tool", "Tool 5", '5', 0, 0 },
    { "Tool", "Tool 6", '6', 0, 0 },
    { "Tool", "Tool 7", '7', 0, 0 },
    { "Tool", "Tool 8", '8', 0, 0 },
    { "Tool", "Tool 9", '9', 0, 0 },
    { "Tool", "Tool 10", '0', 0, 0 },
    { "Tool", "Next Tool", 0, static_cast<std::uint8_t>(UKeyCode::codeF1 + 9), 0 },
    { "Tool", "Previous Tool", 0, static_cast<std::uint8_t>(UKeyCode::codeF1 + 8), 0 },
    { "Edit", "Autoscroll", 'f', 0, 0 },
    { "Edit", "Zoom In", 'h', 0, 0 },
    { "Edit", "Zoom Out", 'g', 0, 0 },
    { "Edit", "Snap On/Off", 'j', 0, 0 },
};

}  // namespace

namespace {

const FInitializer timeEditorHook(&PTimeEditor::startUp, PTimeEditor::startUpHookName,
                                  GCommandManager::startUpHookName);

bool readFlag(const char* key, bool fallback) {
    std::int32_t value = fallback ? 1 : 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->readInt(PTimeEditor::preferenceSection, key, value);
    return value != 0;
}

void writeFlag(const char* key, bool on) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(PTimeEditor::preferenceSection, key, on ? 1 : 0);
}

}  // namespace

bool PTimeEditor::startUp() {
    registerKeyCommands();
    loadPreferences();
    PTimeView::loadPreferences();
    PTimeScaleView::loadPreferences();
    GPreferenceManager* preferences = GPreferenceManager::getGlobal();
    PTimeEditPreferences::addTimeEditorPreferences(preferences);
    PTimeEditPreferences::addTimeViewPreferences(preferences);
    PTimeEditPreferences::addTimeScalePreferences(preferences);
    UWindowManager* manager = UWindowManager::getInstance();
    manager->registerLayoutOption(UWindowManager::zoomOption, true);
    manager->registerLayoutOption(UWindowManager::positionOption, true);
    return true;
}

void PTimeEditor::loadPreferences() {
    stationaryCursors = readFlag(stationaryCursorsKey, stationaryCursors);
    colorizeEventBackground = readFlag(colorizeBackgroundKey, colorizeEventBackground);
    quickZoom = readFlag(quickZoomKey, quickZoom);
}

void PTimeEditor::savePreferences() {
    writeFlag(stationaryCursorsKey, stationaryCursors);
    writeFlag(colorizeBackgroundKey, colorizeEventBackground);
    writeFlag(quickZoomKey, quickZoom);
}

void PTimeEditor::registerKeyCommands() {
    if (GCommandManager* manager = GCommandManager::getGlobal())
        manager->addCommands(keyTable, static_cast<int>(sizeof keyTable / sizeof keyTable[0]));
}

// ---- Change notices ----------------------------------------------------------------------

void PTimeEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == timeScale) {
        onScale();
        return;
    }
    if (sender && sender->isKindOf("UValue") && message == UValue::valueChanged) {
        onValue(static_cast<UValue*>(sender));
        return;
    }
    GEditor::update(sender, message);
}

int PTimeEditor::onScale() {
    if (timeRuler) timeRuler->update(timeScale, 0);
    if ((stateFlags & zoomingFlag) || getViewCount() == 0) return 1;
    const bool wasDeferred = getState() & DrawingDeferred;
    setDrawingDeferred(true);
    updateRange(false);
    for (int index = 0; index < getViewCount(); ++index) {
        GViewer* view = getViewAt(index);
        if (view == timeRuler) continue;
        view->update(timeScale, 0);
        view->invalidate();
    }
    setDrawingDeferred(wasDeferred);
    if (!wasDeferred) paintNow();
    return 1;
}

int PTimeEditor::onValue(UValue* value) {
    switch (value->getTag()) {
    case horizontalScrollTag: {
        TTime start;
        TTime end;
        if (getVisibleRange(start, end)) applyVisibleRange(start, end);
        return 1;
    }
    case autoScrollTag: {
        if (stateFlags & autoScrollPausedFlag) {
            autoScrollValue->setValue(1);
            stateFlags &= ~autoScrollPausedFlag;
        }
        TGTransport* transport = TGTransport::get();
        if (!transport || transportRunning()) return 1;
        --cursorColumn;
        followPosition(transport->getPosition());
        return 1;
    }
    case zoomInTag:
    case zoomOutTag:
        if (value->getValue() != 0) zoomStep(value->getTag() == zoomInTag);
        return 1;
    case startTag:
    case endTag: setVisibleRange(startValue->getTime(), endValue->getTime(), true); return 1;
    default: return 0;
    }
}

// ---- Messages ----------------------------------------------------------------------------

int PTimeEditor::handleMessage(FMessage* message) {
    if (message->isNamed(willScrollMessage) || message->isNamed(horizontalScrollMessage)) onWillScroll(message);
    if (message->isNamed(locateMessage)) return onLocate(message);
    if (message->isNamed(getSnapRangeMessage)) return onGetSnapRange(message);
    if (message->isId(contextMenuMessage)) onContextMenu(message);
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        const int answer = onAction(message, query);
        if (answer != 0) return answer;
    }
    return GEditor::handleMessage(message);
}

int PTimeEditor::onWillScroll(FMessage*) {
    if ((transportRunning() || (stateFlags & autoScrollSuspendedFlag)) && autoScrollValue->getValue()) {
        stateFlags |= autoScrollPausedFlag;
        autoScrollValue->setValue(0);
    }
    return 0;
}

int PTimeEditor::onLocate(FMessage* message) {
    auto* time = dynamic_cast<TTime*>(message->getObjectAttribute(timeAttribute));
    if (!time) return -1;
    if (stateFlags & (forceShowFlag | autoScrollSuspendedFlag)) return -1;
    if (isOwnTime()) {
        if (TransportDevice* device = TransportDevice::get()) device->removeShuttleClient(this);
        return -1;
    }
    const bool running = transportRunning();
    if (!running && !(stateFlags & (autoScrollPausedFlag | positionRestoredFlag))) --cursorColumn;
    followPosition(*time);
    if (!running && (stateFlags & autoScrollPausedFlag)) {
        autoScrollValue->setValue(1);
        stateFlags &= ~autoScrollPausedFlag;
    }
    return 1;
}

int PTimeEditor::onContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(contextMenuAttribute));
    GToolGroup* group = findToolGroup();
    if (!menu || !group) return 0;
    const int selected = group->getSelectedToolIndex();
    for (int index = 0; index < group->countToolButtons(); ++index) {
        char name[24];
        std::snprintf(name, sizeof name, toolNameFormat, index + 1);
        UControl* button = group->getButton(index);
        const char* title = button ? button->getTitle().getChars() : "";
        UBitmap* icon = group->getToolIcon(index);
        UMenuItem* item = menu->addCommandItem(toolCategory, name, title ? title : "", 0, icon);
        if (item && !icon) item->setChecked(index == selected);
    }
    return 0;
}

int PTimeEditor::onAction(FMessage* message, bool query) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return 0;
    if (action->getCategory() == toolCategory) return onToolAction(action->getName().getChars(), query);
    if (action->getCategory() == editCategory) return onEditAction(action->getName().getChars(), query);
    return 0;
}

int PTimeEditor::onToolAction(const char* name, bool query) {
    if (query || !name) return -1;
    GToolGroup* group = findToolGroup();
    if (!group) return -1;
    const int count = group->countToolButtons();
    const int selected = group->getSelectedToolIndex();
    int index = -1;
    int number = 0;
    if (std::strcmp(name, nextToolCommand) == 0)
        index = selected + 1 >= count ? 0 : selected + 1;
    else if (std::strcmp(name, previousToolCommand) == 0)
        index = selected <= 0 ? count - 1 : selected - 1;
    else if (std::sscanf(name, toolNameFormat, &number) == 1 && number >= 1 && number <= toolCommandCount)
        index = number - 1;
    if (index < 0 || !group->selectToolAt(index)) return -1;
    UPoint mouse;
    for (int view = 0; view < getViewCount(); ++view) {
        GViewer* viewer = getViewAt(view);
        URect visible;
        viewer->getMousePosition(mouse);
        if (!viewer->getVisibleClientRect(visible) || !visible.contains(mouse)) continue;
        UController* controller = UController::get();
        GTool* tool = viewer->getTool();
        if (controller && tool) controller->setCursor(tool->getCursor(mouse), viewer);
        break;
    }
    return 1;
}

int PTimeEditor::onEditAction(const char* name, bool query) {
    if (!name) return 0;
    const bool zoomIn = std::strcmp(name, zoomInCommand) == 0;
    const bool zoomOut = std::strcmp(name, zoomOutCommand) == 0;
    const bool zoomFull = std::strcmp(name, zoomFullCommand) == 0;
    const bool autoscroll = std::strcmp(name, autoscrollCommand) == 0;
    const bool snap = std::strcmp(name, snapCommand) == 0;
    if (!(zoomIn || zoomOut || zoomFull || autoscroll || snap)) return 0;
    if (query) return 1;
    if (zoomIn || zoomOut) zoomStep(zoomIn);
    if (zoomFull) setVisibleRange(timeScale->getRangeStart(), timeScale->getRangeEnd(), true);
    if (autoscroll) setAutoScroll(autoScrollValue->getValue() == 0);
    if (snap) snapValue->userSetValue(snapValue->getValue() ? 0 : 1);
    return 1;
}

int PTimeEditor::onGetSnapRange(FMessage* message) {
    auto* result = dynamic_cast<TTime*>(message->getObjectAttribute(resultAttribute));
    if (!result || !timeScale) return -1;
    result->assign(TTime(timeScale->getDisplayDomain(), timeScale->getSnapLength()));
    return 1;
}
