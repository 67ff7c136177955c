#include "zspmixer/ZSPQValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPTypedNumber.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPQValue, UIntValue, 0)

namespace {

UTranslationRecord highShelfText { "High S." };
UTranslationRecord lowShelfText { "Low S." };
UTranslationRecord highPassText { "High P." };
UTranslationRecord lowPassText { "Low P." };
constexpr float widest { 12.0f };

UTranslationRecord* kindText(int filterType) {
    switch (filterType) {
    case 2: return &highShelfText;
    case 3: return &lowShelfText;
    case 4: return &highPassText;
    case 5: return &lowPassText;
    default: return nullptr;
    }
}

}  // namespace

void ZSPQValue::toString(CmText& out) const {
    if (UTranslationRecord* kind = kindText(filterType)) {
        out.assign(getTranslatedString(kind));
        return;
    }
    const float thirds = getValue() * (3 * widest) / static_cast<float>(maxPosition);
    char text[16] {};
    std::snprintf(text, sizeof text, "%.1f", thirds / 3.0f);
    out.assign(text);
}

void ZSPQValue::fromString(const char* text) {
    userSetValue(static_cast<int>(ZSPTypedNumber::read(text) * maxPosition / widest));
}
