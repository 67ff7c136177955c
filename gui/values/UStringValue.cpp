#include "gui/values/UStringValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UStringValue, UValue, 0)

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
