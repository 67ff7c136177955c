#include "gui/values/USecondsValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

TARVEX_DEFINE_CLASS(USecondsValue, UIntValue, 0)

namespace {

// One "%d" field as scanf reads it: blanks, a sign, digits. Saturates far
// below where three fields could overflow 64 bits when they are combined.
constexpr std::int64_t fieldLimit { std::int64_t { 1 } << 40 };

bool readField(const char*& text, std::int64_t& field) {
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
    std::int64_t number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
        if (number < fieldLimit) number = number * 10 + (*at - '0');
    }
    field = negative ? -number : number;
    text = at;
    return true;
}

std::string twoDigits(std::int64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(number));
    return text;
}

}  // namespace

USecondsValue::USecondsValue(int mode) : UIntValue(0, std::numeric_limits<int>::max()), mode(mode) {
}

void USecondsValue::toString(CmText& out) const {
    out.assign(formatSeconds(getValue(), mode).c_str());
}

std::string USecondsValue::formatSeconds(int seconds, int mode) {
    const std::int64_t total = seconds;
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = total / 60;
    if (mode == totalMinutesSeconds) return twoDigits(minutes) + ":" + twoDigits(total % 60);
    if (mode == hoursMinutesSeconds || hours > 0) {
        return twoDigits(hours) + ":" + twoDigits(minutes % 60) + ":" + twoDigits(total % 60);
    }
    return twoDigits(minutes % 60) + ":" + twoDigits(total % 60);
}

// Summed in 64 bits and clamped, so that "999999:0:0" is the longest duration, not an overflow.
void USecondsValue::fromString(const char* text) {
    std::int64_t fields[3] {};
    int count = 0;
    const char* at = text ? text : "";
    while (count < 3 && readField(at, fields[count])) {
        ++count;
        if (*at != ':') break;
        ++at;
    }
    std::int64_t seconds = -1;
    if (count == 1) seconds = fields[0];
    if (count == 2) seconds = fields[0] * 60 + fields[1];
    if (count == 3) seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
    userSetValue(UNumberText::truncateToInt(static_cast<double>(seconds)));
}
