#include "midi/PMidiNoteValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "program/texts/PStdString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

TARVEX_DEFINE_CLASS(PMidiNoteValue, UValue, 0)

namespace {

constexpr int notesPerOctave { 12 };
constexpr std::size_t longestName { PStdString::noteNameSize - 1 };

bool startsOctave(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-';
}

// The name part: every character up to the first digit or minus sign, blanks dropped.
std::string namePartOf(const char*& at) {
    std::string name;
    while (*at && !startsOctave(*at)) {
        if (*at != ' ') name.push_back(*at);
        ++at;
    }
    return name;
}

int noteIndexOf(const std::string& name) {
    if (name.empty() || name.size() > longestName) return -1;
    for (int note = 0; note < notesPerOctave; ++note) {
        const char* candidate = PStdString::getNoteName(note);
        if (candidate && strcasecmp(candidate, name.c_str()) == 0) return note;
    }
    return -1;
}

}  // namespace

PMidiNoteValue::PMidiNoteValue(int note) : value(std::clamp(note, lowestNote, highestNote)) {
    setKind(kindNumeric);
}

PMidiNoteValue::PMidiNoteValue(int min, int max) : PMidiNoteValue(0) {
    setMin(min);
    setMax(max);
}

void PMidiNoteValue::setValue(int newValue) {
    newValue = std::clamp(newValue, min, std::max(min, max));
    if (newValue == value) return;
    value = newValue;
    changed(valueChanged);
}

void PMidiNoteValue::setMin(int newMin) {
    if (newMin < lowestNote || newMin > highestNote) return;
    min = newMin;
    setValue(value);
}

void PMidiNoteValue::setMax(int newMax) {
    if (newMax < lowestNote || newMax > highestNote) return;
    max = newMax;
    setValue(value);
}

void PMidiNoteValue::toString(CmText& out) const {
    const char* name = PStdString::getNoteName(value % notesPerOctave);
    char text[16];
    std::snprintf(text, sizeof text, "%s%d", name ? name : "", value / notesPerOctave + lowestOctave);
    out.assign(text);
}

int PMidiNoteValue::parseNoteName(const char* text) {
    if (!text) return -1;
    const char* at = text;
    while (*at == ' ') ++at;
    if (!*at) return -1;
    const int note = noteIndexOf(namePartOf(at));
    if (note < 0) return -1;
    while (*at == ' ') ++at;
    const long octave = std::strtol(at, nullptr, 10);
    const long clamped = std::clamp<long>(octave, lowestOctave, highestOctave);
    return note + static_cast<int>(clamped - lowestOctave) * notesPerOctave;
}

void PMidiNoteValue::fromString(const char* text) {
    const int note = parseNoteName(text);
    if (note >= 0) userSetValue(note);
}
