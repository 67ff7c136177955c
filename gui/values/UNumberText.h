#pragma once

// Reading and printing the numbers that values take as typed text: a number
// at the start of a text (a comma counts as the decimal point), a trailing
// operator applied to the current value, and conversions that clamp before
// they narrow, so that no text can push a value outside what its type holds.

#include <string>

class UNumberText {
public:
    // The number at the start of the text after leading blanks, with its
    // first comma read as a point; 0 for a text that does not start with one.
    // Independent of the locale.
    static double readNumber(const char* text);
    // The last character of the text, '\0' for an empty one.
    static char lastCharacter(const char* text);
    // The typed arithmetic of the numeric values: a trailing '*', '+', '-' or
    // '/' applies the number to the current value ('/' by 0 keeps it); any
    // other ending makes the number the result. Integer values add and
    // subtract whole numbers: wholeOperand truncates the number for '+' and '-'.
    static double applyTyped(double current, const char* text, bool wholeOperand);
    // Toward zero, clamped to the int range; NaN gives 0.
    static int truncateToInt(double number);
    // Clamped to the float range; NaN gives 0.
    static float clampToFloat(double number);
    // printf's "%.*f".
    static std::string fixed(double number, int decimals);
};
