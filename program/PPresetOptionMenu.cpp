#include "program/PPresetOptionMenu.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "program/PPresetListValue.h"

TARVEX_DEFINE_CLASS(PPresetOptionMenu, UOptionMenu, 0)

PPresetOptionMenu::PPresetOptionMenu(const URect& frame, std::uint16_t style, FShared* target, const char* listName)
    : PPresetOptionMenu(frame, style, new PPresetListValue(target, listName)) {
    getValueObject()->release();
}

PPresetOptionMenu::PPresetOptionMenu(const URect& frame, std::uint16_t style, PPresetListValue* value)
    : UOptionMenu(frame, static_cast<std::uint16_t>(style | menuStyle), value, nullptr, 0) {
    if (value) value->setNameCapacity(nameCapacity);
    addNameField();
}

void PPresetOptionMenu::addNameField() {
    const URect& client = getClientRect();
    auto* field =
        new UTextEdit(URect(0, 0, client.getWidth(), client.getHeight()), nameFieldStyle, getValueObject(), nullptr);
    field->setDisplayOption(UTextDisplay::alignLeft);
    addSubview(field);
}

bool PPresetOptionMenu::mouseDown(const UPoint& point) {
    return UView::mouseDown(point);
}
