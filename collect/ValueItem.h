#pragma once

// One item of a value array: two words, wide enough for a pointer each. Items
// are matched by their first word only.

#include <cstdint>

struct ValueItem {
    std::intptr_t first { 0 };
    std::intptr_t second { 0 };

    bool matches(const ValueItem& other) const { return first == other.first; }
};
