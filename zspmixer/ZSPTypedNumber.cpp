#include "zspmixer/ZSPTypedNumber.h"

#include <cstdio>
#include <cstring>
#include <string>

float ZSPTypedNumber::read(const char* text) {
    if (text == nullptr) return 0.0f;
    std::string number(text);
    if (const auto comma = number.find(','); comma != std::string::npos) number[comma] = '.';
    float value = 0.0f;
    if (std::sscanf(number.c_str(), "%f", &value) != 1) return 0.0f;
    return value;
}

float ZSPTypedNumber::readAfter(const char* text, const char* letters, bool& found) {
    found = false;
    if (text == nullptr) return 0.0f;
    const char* at = std::strpbrk(text, letters);
    if (at == nullptr) return read(text);
    found = true;
    return read(at + 1);
}
