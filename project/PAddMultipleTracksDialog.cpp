#include "project/PAddMultipleTracksDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"

#include <iterator>

TARVEX_DEFINE_CLASS(PAddMultipleTracksDialog, UModalDialog, 0)

namespace {

UTranslationRecord titleText { "Add Multiple Tracks" };
UTranslationRecord typeText { "Type Track" };
UTranslationRecord countText { "Count" };
constexpr std::uint16_t labelsLeft { UTextDisplay::titleLeft };
UTranslationRecord typeTexts[] { { "Audio" }, { "MIDI" }, { "Group Channel" } };

}  // namespace

PAddMultipleTracksDialog::PAddMultipleTracksDialog()
    : UModalDialog(URect(dialogLeft, dialogTop, dialogLeft + dialogWidth, dialogTop + dialogHeight), dialogStyle,
                   getTranslatedString(&titleText)) {
    const UScheme* scheme = getScheme();
    const int height = scheme ? scheme->getMetric(controlHeightMetric) : 20;
    auto* types = new UMenu;
    for (UTranslationRecord& text : typeTexts) types->appendItem(getTranslatedString(&text), 0, nullptr);
    typeMenu = new UOptionMenu(URect(fieldLeft, typeTop, fieldLeft + fieldWidth, typeTop + height), labelsLeft, types,
                               getTranslatedString(&typeText), typeLabelWidth, false);
    addSubview(typeMenu);
    countValue = new UIntValue(minimumCount, maximumCount);
    countValue->setValue(minimumCount);
    countBox = new UValueBox(URect(fieldLeft, countTop, fieldLeft + fieldWidth, countTop + height), labelsLeft,
                             countValue, getTranslatedString(&countText), countLabelWidth);
    addSubview(countBox);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PAddMultipleTracksDialog::~PAddMultipleTracksDialog() {
    if (countValue) countValue->release();
}

void PAddMultipleTracksDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getValue() == 0 || (value->getTag() != okTag && value->getTag() != cancelTag)) {
        UModalDialog::update(sender, message);
        return;
    }
    confirmed = value->getTag() == okTag;
    close();
}

int PAddMultipleTracksDialog::getCount() const {
    return countValue ? countValue->getValue() : minimumCount;
}

int PAddMultipleTracksDialog::getTypeIndex() const {
    const int index = typeMenu && typeMenu->getValueObject() ? typeMenu->getValueObject()->getValue() : 0;
    return index >= 0 && index < static_cast<int>(std::size(typeNames)) ? index : 0;
}

const char* PAddMultipleTracksDialog::getTypeName() const {
    return typeNames[getTypeIndex()];
}
