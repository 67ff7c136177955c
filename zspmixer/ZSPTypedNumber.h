#pragma once

// The number a user typed into one of the engine mixer's value fields: the first ","
// counts as the decimal point, and a text without a number reads as 0.

class ZSPTypedNumber {
public:
    // The number at the start of text.
    static float read(const char* text);
    // The number after the first occurrence of any of the letters, or after the whole
    // text's start when none occurs; found tells which.
    static float readAfter(const char* text, const char* letters, bool& found);
};
