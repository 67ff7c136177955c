#include "sync/TransportWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "storage/FDefaultPool.h"
#include "sync/TransportWindowBuilder.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTimeControl.h"
#include "transport/TransportDevice.h"

#include <cstring>
#include <map>

TARVEX_DEFINE_CLASS(TransportWindow, UPanel, 0)

namespace {

// The first panel shows this far right of the screen's left edge and above its bottom.
constexpr int transportPanelFirstLocationRight { 200 };
constexpr int transportPanelFirstLocationAbove { 300 };
constexpr int transportPanelLeft { 50 };
constexpr int transportPanelTop { 400 };
constexpr int transportPanelRight { 300 };
constexpr int transportPanelBottom { 450 };
constexpr std::int32_t transportPanelAllSections { (1 << TransportWindow::partCount) - 1 };
constexpr const char* transportPanelPartNames[TransportWindow::partCount] = { "Locators", "Pre/Postroll",
                                                                              "Main Transport", "Master + Sync",
                                                                              "Marker" };
constexpr const char* transportPanelInputCommands[] = { "Input Position", "Input Left Locator", "Input Right Locator" };

UTranslationRecord transportTitle { TransportWindow::title };
UTranslationRecord transportPanelPartsMenuTitle { "No Title" };

// Held, so that a map outliving the shut-down hook (a second run in one process)
// still lets its bitmaps go.
std::map<int, FSharedHolder<UBitmap>>& transportBitmaps() {
    static std::map<int, FSharedHolder<UBitmap>> loaded;
    return loaded;
}

const FInitializer transportWindowHook(&TransportWindow::loadBitmaps, TransportWindow::hookName);
const FTerminator transportWindowEnd(&TransportWindow::releaseBitmaps, TransportWindow::hookName);

bool transportPanelIsSpecialLayout(std::int32_t parts) {
    return parts == TransportWindow::buttonsOnly || parts == TransportWindow::timeDisplayOnly;
}

}  // namespace

bool TransportWindow::loadBitmaps() {
    std::map<int, FSharedHolder<UBitmap>>& loaded = transportBitmaps();
    for (int id = TransportWindowBuilder::firstBitmap; id <= TransportWindowBuilder::lastBitmap; ++id) {
        if (loaded.count(id)) continue;
        auto* bitmap = new UBitmapResource(id, nullptr);
        if (bitmap->getHandle())
            loaded[id].reset(bitmap);
        else
            bitmap->release();
    }
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && !defaults->getObject(defaultsSection, locationKey, "UPoint")) {
        const URect screen = UDesktop::getScreenRect();
        defaults->setObject(defaultsSection, locationKey,
                            new UPoint(screen.left + transportPanelFirstLocationRight,
                                       screen.bottom - transportPanelFirstLocationAbove));
    }
    return true;
}

bool TransportWindow::releaseBitmaps() {
    transportBitmaps().clear();
    return true;
}

UBitmap* TransportWindow::getBitmap(int id) {
    const auto found = transportBitmaps().find(id);
    return found == transportBitmaps().end() ? nullptr : found->second.get();
}

TransportWindow::TransportWindow() : TransportWindow(TransportDevice::get()) {
}

TransportWindow::TransportWindow(TransportDevice* device)
    : UPanel(URect(transportPanelLeft, transportPanelTop, transportPanelRight, transportPanelBottom), panelStyle,
             getTranslatedString(&transportTitle)),
      device(device) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->readInt(defaultsSection, visiblePartsKey, visibleParts);
    buildContent();
}

TransportWindow::~TransportWindow() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(defaultsSection, visiblePartsKey, visibleParts);
}

void TransportWindow::removeContent() {
    positionDisplay = nullptr;
    leftDisplay = nullptr;
    rightDisplay = nullptr;
    while (UView* view = getFirstSubview()) {
        removeSubview(view);
        view->release();
    }
}

void TransportWindow::buildContent() {
    removeContent();
    TransportWindowBuilder(*this).build();
    invalidate();
}

bool TransportWindow::isPartVisible(int index) const {
    return !transportPanelIsSpecialLayout(visibleParts) && index >= 0 && index < partCount &&
           (visibleParts & (1 << index));
}

void TransportWindow::setPartVisible(int index, bool on) {
    if (index < 0 || index >= partCount) return;
    std::int32_t parts = transportPanelIsSpecialLayout(visibleParts) ? 0 : visibleParts;
    parts = on ? (parts | (1 << index)) : (parts & ~(1 << index));
    // The panel always shows at least one section.
    if (!(parts & transportPanelAllSections)) return;
    setVisibleParts(parts);
}

void TransportWindow::setVisibleParts(std::int32_t parts) {
    if (parts == visibleParts) return;
    visibleParts = parts;
    buildContent();
}

void TransportWindow::fillPartsMenu(UMenu& menu) const {
    bool allShown = !transportPanelIsSpecialLayout(visibleParts);
    for (int part = 0; part < partCount; ++part) {
        UMenuItem* item = menu.appendItem(transportPanelPartNames[part], part + 1, nullptr);
        item->setChecked(isPartVisible(part));
        allShown = allShown && isPartVisible(part);
    }
    menu.appendItem(UMenuItem::separatorText, 0, nullptr);
    menu.appendItem("Buttons Only", buttonsOnlyItem, nullptr);
    menu.appendItem("Time Display Only", timeDisplayOnlyItem, nullptr);
    menu.appendItem("Show All", showAllItem, nullptr)->setEnabled(!allShown);
}

void TransportWindow::choosePartsItem(std::int32_t item) {
    if (item >= 1 && item <= partCount) {
        const int part = item - 1;
        setPartVisible(part, !isPartVisible(part));
        return;
    }
    if (item == buttonsOnlyItem) return setVisibleParts(buttonsOnly);
    if (item == timeDisplayOnlyItem) return setVisibleParts(timeDisplayOnly);
    if (item == showAllItem) setVisibleParts(showAll);
}

void TransportWindow::popupParts(const UPoint& screenPoint) {
    UMenu menu(getTranslatedString(&transportPanelPartsMenuTitle));
    fillPartsMenu(menu);
    std::int32_t tag = 0;
    if (menu.trackPopup(screenPoint, -1, &tag, 0) >= 0 && tag > 0) choosePartsItem(tag);
}

bool TransportWindow::mouseDown(const UPoint& point) {
    const UController* controller = UController::get();
    if (!controller || controller->getClickButton() != UController::rightButton) return UPanel::mouseDown(point);
    UPoint screen(point);
    localToScreen(screen);
    popupParts(screen);
    return true;
}

int TransportWindow::handleMessage(FMessage* message) {
    if (!message->isId(GAction::submitMessage)) return UPanel::handleMessage(message);
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    const auto* action = dynamic_cast<GAction*>(object);
    if (!action || !(action->getCategory() == TransportDevice::commandCategory)) return UPanel::handleMessage(message);
    TTimeControl* const displays[] = { positionDisplay, leftDisplay, rightDisplay };
    for (int index = 0; index < 3; ++index) {
        if (std::strcmp(action->getName().getChars(), transportPanelInputCommands[index]) != 0) continue;
        UController* controller = UController::get();
        if (displays[index] && controller) controller->focusView(displays[index]);
        return 1;
    }
    return UPanel::handleMessage(message);
}

void TransportWindow::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return UPanel::update(sender, message);
    const std::int32_t tag = value->getTag();
    const bool pressed = value->getValue() != 0;
    if (tag >= firstMarkerTag && tag <= lastMarkerTag) {
        if (!pressed) return;
        const UController* controller = UController::get();
        const bool altOnly = controller && controller->getModifiers() == UController::altBit;
        return altOnly ? storeMarker(tag - firstMarkerTag + 1) : locateMarker(tag - firstMarkerTag + 1);
    }
    // The marker window has no place in the program yet: its switch stays idle.
    if (tag == markerWindowTag) return;
    if (tag == returnToZeroTag && pressed) return runTransportCommand("Return to Zero");
    if (tag == gotoEndTag && pressed) runTransportCommand("Goto End");
}

void TransportWindow::storeMarker(int number) {
    TMarkerTarget* markers = device ? device->getMarkerTarget() : nullptr;
    if (markers) markers->setMarker(number, device->getPosition());
}

void TransportWindow::locateMarker(int number) {
    TMarkerTarget* markers = device ? device->getMarkerTarget() : nullptr;
    if (markers) markers->locateToMarker(number);
}

void TransportWindow::runTransportCommand(const char* name) {
    FSharedHolder<GAction> action(new GAction(TransportDevice::commandCategory, name));
    action->submit();
}

bool TransportWindow::storeGeometry(FStream* stream) {
    if (!UPanel::storeGeometry(stream)) return false;
    return stream->writeInt32(layoutMark) && stream->writeInt32(visibleParts);
}

bool TransportWindow::restoreGeometry(FStream* stream) {
    if (!UPanel::restoreGeometry(stream)) return false;
    std::int32_t mark = 0;
    if (!stream->readInt32(mark) || mark != layoutMark) return true;
    std::int32_t parts = visibleParts;
    if (stream->readInt32(parts)) setVisibleParts(parts);
    return true;
}
