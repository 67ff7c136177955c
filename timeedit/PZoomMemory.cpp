#include "timeedit/PZoomMemory.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PZoomLocation.h"
#include "timeedit/PZoomLocationMenu.h"
#include "timeedit/PZoomLocationValue.h"
#include "timeedit/PZoomLocations.h"
#include "transport/TTimeValue.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PZoomMemory, UView, 0)

UTranslationRecord PZoomMemory::nameFormat { "Zoom %d" };

PZoomMemory::PZoomMemory(const URect& frame, PZoomLocations* locations, PTimeEditor* editor)
    : UView(frame, nullptr), editor(editor), locations(locations) {
    if (locations) locations->retain();
    const int h = getHeight();
    addButton(URect(0, 0, h, h), "+", storeTag);
    addButton(URect(h, 0, 2 * h, h), "-", removeTag);
    FSharedHolder<PZoomLocationValue> value(new PZoomLocationValue(locations));
    menu = new PZoomLocationMenu(URect(2 * h + 1, 0, getWidth(), h), value.get(), this);
    menu->setClient(this, selectTag);
    addSubview(menu);
}

PZoomMemory::~PZoomMemory() {
    if (locations) locations->release();
}

void PZoomMemory::addButton(const URect& frame, const char* text, std::int32_t tag) {
    FSharedHolder<UValue> pressed(new UValue);
    auto* button = new UTextButton(frame, 0, pressed.get(), text);
    button->setClient(this, tag);
    button->setWantsFocus(false);
    addSubview(button);
}

PZoomLocationValue* PZoomMemory::getMenuValue() const {
    return menu ? static_cast<PZoomLocationValue*>(menu->getValueObject()) : nullptr;
}

void PZoomMemory::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UView::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case storeTag: store(); break;
    case removeTag: removeSelected(); break;
    case backTag: goBack(); break;
    case selectTag: select(value->getValue()); break;
    default: UView::update(sender, message); break;
    }
}

// The name follows the count, so after a removal a name can come again.
void PZoomMemory::store() {
    if (!locations || !editor || !editor->getStartValue() || !editor->getEndValue()) return;
    char name[64];
    std::snprintf(name, sizeof name, getTranslatedString(&nameFormat), locations->getCount());
    FSharedHolder<PZoomLocation> entry(
        new PZoomLocation(name, editor->getStartValue()->getTime(), editor->getEndValue()->getTime()));
    locations->append(entry.get());
    listChanged(true);
}

void PZoomMemory::removeSelected() {
    PZoomLocationValue* value = getMenuValue();
    if (!locations || !value) return;
    const int index = value->getValue();
    if (index != 0) locations->removeAt(index);
    listChanged(false);
}

void PZoomMemory::goBack() {
    if (savedRangeSet) setEditorRange(savedStart, savedEnd);
}

// "Full" shows the whole range and keeps the saved range, so that going back
// still returns to where the last jump to a stored range began.
void PZoomMemory::select(int index) {
    if (!editor || !locations) return;
    if (index == 0) {
        if (PTimeScale* scale = editor->getTimeScale()) setEditorRange(scale->getRangeStart(), scale->getRangeEnd());
        return;
    }
    PZoomLocation* entry = locations->getAt(index);
    if (!entry || !editor->getStartValue() || !editor->getEndValue()) return;
    savedStart = editor->getStartValue()->getTime();
    savedEnd = editor->getEndValue()->getTime();
    savedRangeSet = true;
    setEditorRange(entry->getStart(), entry->getEnd());
}

void PZoomMemory::setEditorRange(const TTime& start, const TTime& end) {
    if (editor) editor->setVisibleRange(start, end, true);
}

void PZoomMemory::listChanged(bool selectLast) {
    PZoomLocationValue* value = getMenuValue();
    if (!value || !locations) return;
    const int last = locations->getCount() - 1;
    value->setMax(last);
    if (selectLast) value->setValue(last);
    value->changed(UValue::valueChanged);
}
