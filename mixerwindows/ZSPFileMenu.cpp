#include "mixerwindows/ZSPFileMenu.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/windows/UAlert.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

TARVEX_DEFINE_CLASS(ZSPFileMenu, UView, 0)

namespace {

// The plug-in manager's file dialogs for the slot.
int runManagerCommand(ANEffect* slot, ZSPFileMenu::Command command) {
    switch (command) {
    case ZSPFileMenu::loadBank: return AFxManager::loadBank(*slot);
    case ZSPFileMenu::saveBank: return AFxManager::saveBank(*slot);
    case ZSPFileMenu::loadProgram: return AFxManager::loadProgram(*slot);
    case ZSPFileMenu::saveProgram: return AFxManager::saveProgram(*slot);
    }
    return 0;
}

void showAlert(const char* text) {
    UAlert::show(text);
}

ZSPFileMenu::FileCommand fileCommand { &runManagerCommand };
ZSPFileMenu::Alert currentAlert { &showAlert };

UTranslationRecord fileText { ZSPFileMenu::buttonText };
UTranslationRecord loadBankText { "Load Bank" };
UTranslationRecord saveBankText { "Save Bank" };
UTranslationRecord loadInstrumentText { "Load Instrument" };
UTranslationRecord saveInstrumentText { "Save Instrument" };
UTranslationRecord loadEffectText { "Load Effect" };
UTranslationRecord saveEffectText { "Save Effect" };

}  // namespace

UTranslationRecord ZSPFileMenu::notOpenedText { "The file could not be opened." };
UTranslationRecord ZSPFileMenu::notWrittenText { "The file could not be written." };
UTranslationRecord ZSPFileMenu::invalidDataText { "The file could not be opened because it contains invalid data." };

void ZSPFileMenu::setFileCommand(FileCommand command) {
    fileCommand = command != nullptr ? command : &runManagerCommand;
}

void ZSPFileMenu::setAlert(Alert alert) {
    currentAlert = alert != nullptr ? alert : &showAlert;
}

void ZSPFileMenu::tellResult(Command command, int answer) {
    const bool saving = command == saveBank || command == saveProgram;
    if (answer == AFxManager::fileNotOpened)
        currentAlert(getTranslatedString(saving ? &notWrittenText : &notOpenedText));
    else if (answer == AFxManager::fileRefused)
        currentAlert(getTranslatedString(saving ? &notWrittenText : &invalidDataText));
}

ZSPFileMenu::ZSPFileMenu(const URect& frame, ANEffect* newSlot, std::uint32_t newFlags)
    : UView(frame, ""), slot(newSlot), flags(newFlags) {
    if (slot != nullptr) slot->retain();
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(textFont);
}

ZSPFileMenu::~ZSPFileMenu() {
    if (slot != nullptr) slot->release();
}

bool ZSPFileMenu::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    const URect area(getWidth(), getHeight());
    port.setBrush(UBrush(UColor(backgroundColor)));
    port.fillRect(area);
    UScheme* scheme = UScheme::getCurrent();
    if (scheme != nullptr && (flags & frameFlag) != 0) scheme->drawElement(port.getDevice(), area, frameElement, "");
    if (scheme != nullptr) port.setPen(UPen(scheme->getColor(textColor)));
    port.setFont(font);
    port.drawTextInRect(getTranslatedString(&fileText), area, 0, 0);
    return UView::drawSubviews(updateRect);
}

UMenu* ZSPFileMenu::buildMenu(int slotKind) {
    const bool instrument = slotKind == ANEffect::slotInstrument;
    auto* menu = new UMenu(menuTitle);
    menu->appendItem(getTranslatedString(&loadBankText), loadBank, nullptr);
    menu->appendItem(getTranslatedString(&saveBankText), saveBank, nullptr);
    menu->appendItem(getTranslatedString(instrument ? &loadInstrumentText : &loadEffectText), loadProgram, nullptr);
    menu->appendItem(getTranslatedString(instrument ? &saveInstrumentText : &saveEffectText), saveProgram, nullptr);
    return menu;
}

bool ZSPFileMenu::mouseDown(const UPoint&) {
    if (slot == nullptr || AFxManager::global() == nullptr) return true;
    UMenu* menu = buildMenu(slot->getSlotKind());
    UPoint corner(0, getHeight());
    localToScreen(corner);
    std::int32_t tag = 0;
    const int chosen = menu->trackPopup(corner, -1, &tag, 0);
    menu->release();
    if (chosen >= 0 && tag >= loadBank && tag <= saveProgram) {
        const auto command = static_cast<Command>(tag);
        tellResult(command, fileCommand(slot, command));
    }
    if (UView* owner = getSuperview()) owner->update(this, updateMessage);
    return true;
}
