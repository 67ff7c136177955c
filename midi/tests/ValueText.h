#pragma once

// The text a value shows, which the value tests compare.

#include "collect/CmText.h"
#include "gui/values/UValue.h"

#include <string>

namespace miditest {

inline std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

}  // namespace miditest
