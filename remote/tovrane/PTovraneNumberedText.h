#pragma once

// The numbered texts of the Tovrane's layer values ("IFX#1", "FX#2", ...).

#include "collect/CmText.h"

#include <cstdio>

struct PTovraneNumberedText {
    // The format with the value + 1, at most 15 characters.
    static void write(CmText& out, const char* format, int value) {
        char text[16];
        std::snprintf(text, sizeof text, format, value + 1);
        out.assign(text);
    }
};
