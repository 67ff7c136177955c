#pragma once

// A text in the user's language, as the commands and the editor's menus show it: one helper they share.

#include "storage/UTranslator.h"

// The text itself while no translator is installed.
inline const char* translated(const char* text) {
    const UTranslator* translator = UTranslator::get();
    return translator ? translator->translate(text) : text;
}
