#include "gui/values/URationalValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

TARVEX_DEFINE_CLASS(URationalValue, UValue, 0)

URationalValue::URationalValue() {
    setKind(kindNumeric);
}

// In 64 bits: the lowest numerator over -1 has no int quotient.
int URationalValue::getValue() const {
    return UNumberText::truncateToInt(static_cast<double>(std::int64_t { numerator } / denominator));
}

void URationalValue::stepDown() {
    userSetRational(UNumberText::truncateToInt(static_cast<double>(numerator) - 1.0), denominator);
}

void URationalValue::stepUp() {
    userSetRational(UNumberText::truncateToInt(static_cast<double>(numerator) + 1.0), denominator);
}

void URationalValue::assignFrom(UValue* other) {
    if (other && other->isKindOf("URationalValue")) {
        const auto* rational = static_cast<URationalValue*>(other);
        userSetRational(rational->numerator, rational->denominator);
    } else {
        UValue::assignFrom(other);
    }
}

void URationalValue::toString(CmText& out) const {
    const bool negative = (numerator < 0) != (denominator < 0);
    const std::string text = std::string(negative ? "-" : "") + std::to_string(std::llabs(numerator)) + "/" +
                             std::to_string(std::llabs(denominator));
    out.assign(text.c_str());
}

void URationalValue::fromString(const char* text) {
    const std::string typed = text ? text : "";
    double top = 0.0;
    double bottom = 1.0;
    if (const std::size_t slash = typed.find('/'); slash != std::string::npos) {
        const std::string before = typed.substr(0, slash);
        const std::string after = typed.substr(slash + 1);
        top = UNumberText::readNumber(before.c_str());
        // A denominator that does not read is 0, which normalises to 1 as the default would.
        bottom = UNumberText::readNumber(after.c_str());
    } else {
        top = UNumberText::readNumber(typed.c_str());
    }
    userSetRational(UNumberText::truncateToInt(std::trunc(top)), UNumberText::truncateToInt(std::trunc(bottom)));
}

void URationalValue::setRational(int newNumerator, int newDenominator) {
    normalizeRational(newNumerator, newDenominator);
    if (newNumerator == numerator && newDenominator == denominator) return;
    numerator = newNumerator;
    denominator = newDenominator;
    changed(valueChanged);
}

void URationalValue::getRational(int& outNumerator, int& outDenominator) const {
    outNumerator = numerator;
    outDenominator = denominator;
}

void URationalValue::userSetRational(int newNumerator, int newDenominator) {
    setRational(newNumerator, newDenominator);
    tellClient();
}

void URationalValue::normalizeRational(int&, int& inOutDenominator) const {
    if (inOutDenominator == 0) inOutDenominator = 1;
}
