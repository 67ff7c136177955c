#include "transport/TSignatureValue.h"

#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <cmath>
#include <cstring>

TARVEX_DEFINE_CLASS(TSignatureValue, URationalValue, 0)

void TSignatureValue::normalizeRational(int& numerator, int& denominator) const {
    const int current = getDenominator();
    if (numerator <= 0) numerator = 1;
    if (denominator < smallestDenominator)
        denominator = smallestDenominator;
    else if (denominator > largestDenominator)
        denominator = largestDenominator;
    else if (denominator == 3)
        denominator = current == 2 ? 4 : 2;
    else if (denominator >= 5 && denominator <= 7)
        denominator = current == 4 ? 8 : 4;
    else if (denominator >= 9 && denominator <= 15)
        denominator = current == 8 ? 16 : 8;
}

void TSignatureValue::fromString(const char* text) {
    if (text == nullptr || std::strchr(text, '/') != nullptr) return URationalValue::fromString(text);
    userSetRational(UNumberText::truncateToInt(std::trunc(UNumberText::readNumber(text))), getDenominator());
}
