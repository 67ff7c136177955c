#include "timeedit/PZoomLocationValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/PZoomLocation.h"
#include "timeedit/PZoomLocations.h"

TARVEX_DEFINE_CLASS(PZoomLocationValue, UIntValue, 0)

UTranslationRecord PZoomLocationValue::invalidText { "Invalid" };

PZoomLocationValue::PZoomLocationValue() : UIntValue(0, 0) {
    setKind(kindList);
}

PZoomLocationValue::PZoomLocationValue(PZoomLocations* locations) : UIntValue(0, 0), locations(locations) {
    setKind(kindList);
    if (locations) {
        locations->retain();
        setMax(locations->getCount() - 1);
    }
}

PZoomLocationValue::PZoomLocationValue(const PZoomLocationValue& other) : UIntValue(other), locations(other.locations) {
    if (locations) locations->retain();
}

PZoomLocationValue::~PZoomLocationValue() {
    if (locations) locations->release();
}

void PZoomLocationValue::toString(CmText& out) const {
    PZoomLocation* entry = locations ? locations->getAt(getValue()) : nullptr;
    out.assign(entry ? entry->getNameText().getChars() : getTranslatedString(&invalidText));
}

void PZoomLocationValue::fromString(const char* text) {
    PZoomLocation* entry = locations ? locations->getAt(getValue()) : nullptr;
    if (!entry || !text) return;
    entry->setName(text);
    changed(valueChanged);
}
