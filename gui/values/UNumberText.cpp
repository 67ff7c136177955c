#include "gui/values/UNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

double UNumberText::readNumber(const char* text) {
    if (text == nullptr) return 0.0;
    std::string copy(text);
    if (const std::size_t comma = copy.find(','); comma != std::string::npos) copy[comma] = '.';
    const char* begin = copy.c_str();
    const char* end = begin + copy.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
    if (begin < end && *begin == '+') ++begin;
    double number = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error == std::errc::result_out_of_range) {
        // Too small reads as 0, too large as an infinity the callers clamp.
        const char* exponent = std::find_if(begin, stop, [](char c) { return c == 'e' || c == 'E'; });
        if (exponent + 1 < stop && exponent[1] == '-') return 0.0;
        const double huge = std::numeric_limits<double>::infinity();
        return *begin == '-' ? -huge : huge;
    }
    if (error != std::errc() || std::isnan(number)) return 0.0;
    return number;
}

char UNumberText::lastCharacter(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    return length ? text[length - 1] : '\0';
}

double UNumberText::applyTyped(double current, const char* text, bool wholeOperand) {
    const double number = readNumber(text);
    const double operand = wholeOperand ? std::trunc(number) : number;
    switch (lastCharacter(text)) {
    case '*': return current * number;
    case '+': return current + operand;
    case '-': return current - operand;
    case '/': return number == 0.0 ? current : current / number;
    default: return number;
    }
}

int UNumberText::truncateToInt(double number) {
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

float UNumberText::clampToFloat(double number) {
    if (std::isnan(number)) return 0.0f;
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::max();
    if (number < -largest) return -std::numeric_limits<float>::max();
    return static_cast<float>(number);
}

std::string UNumberText::fixed(double number, int decimals) {
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, number);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, number);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
