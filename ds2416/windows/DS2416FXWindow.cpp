#include "ds2416/windows/DS2416FXWindow.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416FXView.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UBrush.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UStringListValue.h"

TARVEX_DEFINE_CLASS(DS2416FXWindow, GEditor, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

DS2416FXWindow* ds2416OpenFXWindow = nullptr;
// One update of an effects window at a time.
bool ds2416FXWindowUpdating { false };

}  // namespace

DS2416FXWindow* DS2416FXWindow::getOpen() {
    return ds2416OpenFXWindow;
}

DS2416FXWindow::DS2416FXWindow(const URect& frame, DS2416Device* device, const std::vector<DS2416FX*>& units,
                               const std::vector<const char*>& menuTexts, const std::vector<int>& commands)
    : GEditor(frame, windowStyle), device(device), units(units), commands(commands) {
    ds2416OpenFXWindow = this;
    setTitle(title);
    DS2416FXView::loadEffectBitmaps();
    setBackgroundBrush(UBrush(B::get(DS2416FXView::backgroundPattern)));
    unitChoice = new UStringListValue();
    for (DS2416FX* unit : units) unitChoice->addItem(unit->getNameText().getChars());
    unitChoice->setValue(0);
    unitChoice->setClient(this, unitsTag);
    if (!units.empty()) {
        shownView = static_cast<DS2416FXView*>(units[0]->openWindow(0));
        addSubview(shownView);
    }
    unitMenu = new DS2416MenuControl(URect(230, 4, 349, 19), unitChoice, B::get(DS2416FXView::menuBitmap),
                                     URect(0, 0, 104, 15));
    unitMenu->setFont(strip::stripFont(strip::lightGreen));
    addSubview(unitMenu);
    markShownUnit(0);
    strip::addImage(this, URect(160, 4, 214, 19), DS2416FXView::fileMenuImage);
    auto* menu = new UMenu();
    for (const char* text : menuTexts) menu->appendItem(text ? text : "", 0, nullptr);
    fileMenu = new UOptionMenu(URect(160, 4, 214, 19), fileMenuFlags, menu, nullptr, 0, false);
    fileMenu->setClient(this, fileMenuTag);
    addSubview(fileMenu);
    const URect size = DS2416FXView::getViewFrame();
    setSize(UPoint(size.getWidth(), size.getHeight()));
    // The rectangle's corner is where the window was last moved to: the whole window goes
    // there, not its inside, or every reopening would creep by the border.
    setLocation(frame.getTopLeft());
    show();
}

DS2416FXWindow::~DS2416FXWindow() {
    if (ds2416OpenFXWindow == this) ds2416OpenFXWindow = nullptr;
    if (fileMenu) fileMenu->setClient(nullptr, 0);
    if (unitChoice) {
        unitChoice->setClient(nullptr, 0);
        unitChoice->release();
    }
    units.clear();
}

void DS2416FXWindow::markShownUnit(int index) {
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i]->setParameterValue(DS2416BaseChannel::selectionTag, static_cast<int>(i) == index ? 1 : 0);
}

// The new unit's view goes behind the window's own menus, so both menus stay in front
// of it and can be clicked.
void DS2416FXWindow::showUnit(int index) {
    markShownUnit(index);
    if (shownView) {
        removeSubview(shownView);
        shownView->release();
        shownView = nullptr;
    }
    removeSubview(unitMenu);
    shownView = static_cast<DS2416FXView*>(units[index]->openWindow(index));
    addSubview(shownView);
    orderSubviewFirst(shownView);
    addSubview(unitMenu);
}

void DS2416FXWindow::update(CmObject* sender, FChangeMessage message) {
    auto* value = sender != nullptr && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    if (value == nullptr || ds2416FXWindowUpdating || value->isUserEditLocked()) {
        GEditor::update(sender, message);
        return;
    }
    ds2416FXWindowUpdating = true;
    const int index = value->getValue();
    if (value == unitChoice) {
        if (index >= 0 && index < static_cast<int>(units.size())) showUnit(index);
    } else if (value->getTag() == fileMenuTag) {
        // An item past the table does nothing.
        if (index >= 0 && index < static_cast<int>(commands.size())) device->runFileCommand(commands[index]);
    } else {
        GEditor::update(sender, message);
    }
    ds2416FXWindowUpdating = false;
}

void DS2416FXWindow::frameMoved() {
    GEditor::frameMoved();
    if (!device || !isVisible()) return;
    UPoint location;
    getLocation(location);
    device->setEffectsWindowLocation(location);
}
