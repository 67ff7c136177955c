#pragma once

// A text the audio tests compare as a string, empty for no text.

#include "collect/CmText.h"

#include <string>

inline std::string textOf(const CmText* text) {
    return text && text->getChars() ? text->getChars() : "";
}
