#include "platform/draw/DrawPaper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <iterator>

namespace {

const DrawPaper papers[] {
    { DrawPaper::a4Code, "A4", 2100, 2970 },       { DrawPaper::letterCode, "Letter", 2159, 2794 },
    { DrawPaper::legalCode, "Legal", 2159, 3556 }, { DrawPaper::a3Code, "A3", 2970, 4200 },
    { DrawPaper::a5Code, "A5", 1480, 2100 },
};

// The locale answers in whole millimetres.
constexpr unsigned letterWidthMm { 216 };
constexpr unsigned letterHeightMm { 279 };

// LC_MEASUREMENT's code of the US system (1 is metric).
constexpr char usMeasurement { 2 };

}  // namespace

int DrawPaper::getCount() {
    return static_cast<int>(std::size(papers));
}

const DrawPaper& DrawPaper::get(int index) {
    return papers[index];
}

const DrawPaper* DrawPaper::find(std::int16_t code) {
    for (const DrawPaper& paper : papers) {
        if (paper.code == code) return &paper;
    }
    return nullptr;
}

std::int16_t DrawPaper::localeDefault() {
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return a4Code;
    // glibc answers these two as numbers in the low bits of the pointer.
    const auto width = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
    return width == letterWidthMm && height == letterHeightMm ? letterCode : a4Code;
}

bool DrawPaper::localeMeasuresInInches() {
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    const bool inches = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale)[0] == usMeasurement;
    freelocale(locale);
    return inches;
}
