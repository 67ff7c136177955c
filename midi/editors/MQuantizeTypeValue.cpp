#include "midi/editors/MQuantizeTypeValue.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MQuantizeTypeValue, UStringListValue, 0)

namespace {

UTranslationRecord straightText { "Straight" };
UTranslationRecord tripletText { "Triplet" };
UTranslationRecord dottedText { "Dotted" };

}  // namespace

MQuantizeTypeValue::MQuantizeTypeValue() {
    for (UTranslationRecord* text : { &straightText, &tripletText, &dottedText }) addItem(getTranslatedString(text));
    storeValue(0);
}
