#include "gui/values/UStringValue.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UStringValue, UValue, 0)

bool UStringValue::readFrom(FArchive* archive) {
    if (!archive->readText(text)) return false;
    tellClient();
    changed(valueChanged);
    return true;
}

bool UStringValue::writeTo(FArchive* archive) const {
    return archive->writeText(text);
}

void UStringValue::assignFrom(UValue* other) {
    if (other && other->isKindOf("UStringValue"))
        setTextByUser(static_cast<UStringValue*>(other)->getText().getChars());
}

UStringValue* UStringValue::setText(const char* newText) {
    const CmText replacement(newText ? newText : "");
    if (replacement.compare(text) != 0) {
        text = replacement;
        changed(valueChanged);
    }
    return this;
}

void UStringValue::setTextByUser(const char* newText) {
    const CmText replacement(newText ? newText : "");
    if (replacement.compare(text) == 0) return;
    text = replacement;
    tellClient();
    changed(valueChanged);
}
