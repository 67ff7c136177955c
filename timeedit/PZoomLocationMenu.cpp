#include "timeedit/PZoomLocationMenu.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "timeedit/PZoomLocationValue.h"

TARVEX_DEFINE_CLASS(PZoomLocationMenu, UOptionMenu, 0)

PZoomLocationMenu::PZoomLocationMenu(const URect& frame, PZoomLocationValue* value, PZoomMemory* owner)
    : UOptionMenu(frame, 0, value, nullptr, 0), owner(owner) {
    textEdit = new UTextEdit(URect(0, 0, getWidth(), getHeight()), textEditStyle, value, nullptr);
    addSubview(textEdit);
}

void PZoomLocationMenu::updateClientRect() {
    UOptionMenu::updateClientRect();
    if (textEdit) textEdit->setFrame(URect(0, 0, getWidth(), getHeight()), false);
}

bool PZoomLocationMenu::mouseDown(const UPoint& point) {
    if (textEdit && containsClientPoint(point)) return textEdit->mouseDown(point);
    popup();
    return true;
}
