#include "media/UChannelValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <cstdlib>
#include <string>

TARVEX_DEFINE_CLASS(UChannelValue, UValue, 0)

namespace {

UTranslationRecord monoRecord { UChannelValue::monoText };
UTranslationRecord stereoRecord { UChannelValue::stereoText };

}  // namespace

void UChannelValue::toString(CmText& out) const {
    if (getValue() == 1) {
        out = getTranslatedString(&monoRecord);
        return;
    }
    if (getValue() == 2) {
        out = getTranslatedString(&stereoRecord);
        return;
    }
    out = std::to_string(getValue()).c_str();
}

void UChannelValue::fromString(const char* text) {
    if (!text) return;
    if (text[0] == 'm' || text[0] == 'M') {
        userSetValue(1);
        return;
    }
    if (text[0] == 's' || text[0] == 'S') {
        userSetValue(2);
        return;
    }
    userSetValue(std::atoi(text));
}
