#pragma once

// The text a value gives, for the tests that compare it.

#include "collect/CmText.h"
#include "gui/values/UValue.h"

#include <string>

inline std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}
