#pragma once

// The paper sizes printers offer, by the size codes a printer's mode record
// carries, with their portrait width and height in tenths of a millimetre.

#include <cstdint>

class DrawPaper {
public:
    static constexpr std::int16_t letterCode { 1 };
    static constexpr std::int16_t legalCode { 5 };
    static constexpr std::int16_t a3Code { 8 };
    static constexpr std::int16_t a4Code { 9 };
    static constexpr std::int16_t a5Code { 11 };

    static int getCount();
    // Index 0 .. getCount() - 1.
    static const DrawPaper& get(int index);
    // Null for a code no printer here offers.
    static const DrawPaper* find(std::int16_t code);
    // The size code of the paper the user's locale prints on (LC_PAPER):
    // Letter where the locale's paper is letter-sized, else A4.
    static std::int16_t localeDefault();
    // Whether the user's locale measures in inches (LC_MEASUREMENT) rather than metric.
    static bool localeMeasuresInInches();

    std::int16_t code { a4Code };
    const char* name { "" };
    int width { 0 };
    int height { 0 };
};
