#include "midi/PControllerValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TARVEX_DEFINE_CLASS(PControllerValue, UValue, 0)

namespace {

struct NamedController {
    int number;
    UTranslationRecord name;
};

NamedController namedControllers[] {
    { 0, { "BankSel MSB" } },
    { 1, { "Modulation" } },
    { 2, { "Breath" } },
    { 4, { "Foot" } },
    { 5, { "Portamento" } },
    { 6, { "DataEnt MSB" } },
    { 7, { "Main Volume" } },
    { 8, { "Balance" } },
    { 10, { "Pan" } },
    { 11, { "Expression" } },
    { 16, { "Gen Purp 1" } },
    { 17, { "Gen Purp 2" } },
    { 18, { "Gen Purp 3" } },
    { 19, { "Gen Purp 4" } },
    { 32, { "BankSel LSB" } },
    { 33, { "Modulation LSB" } },
    { 34, { "Breath LSB" } },
    { 36, { "Foot LSB" } },
    { 37, { "Porta LSB" } },
    { 38, { "DataEnt LSB" } },
    { 39, { "Main Volume LSB" } },
    { 40, { "Balance LSB" } },
    { 42, { "Pan LSB" } },
    { 43, { "Expr LSB" } },
    { 64, { "Damper Ped" } },
    { 65, { "Porta On/Off" } },
    { 66, { "Sostenuto" } },
    { 67, { "Soft Pedal" } },
    { 68, { "Legato FS" } },
    { 69, { "Hold 2" } },
    { 70, { "Sound Var" } },
    { 71, { "Harmonic" } },
    { 72, { "Release Time" } },
    { 73, { "Attack Time" } },
    { 74, { "Brightness" } },
    { 80, { "Gen Purp 5" } },
    { 81, { "Gen Purp 6" } },
    { 82, { "Gen Purp 7" } },
    { 83, { "Gen Purp 8" } },
    { 84, { "Porta Ctrl" } },
    { 91, { "ExtEff 1 Depth" } },
    { 92, { "ExtEff 2 Depth" } },
    { 93, { "ExtEff 3 Depth" } },
    { 94, { "ExtEff 4 Depth" } },
    { 95, { "ExtEff 5 Depth" } },
    { 96, { "Data Incr" } },
    { 97, { "Data Decr" } },
    { 98, { "NRPN LSB" } },
    { 99, { "NRPN MSB" } },
    { 100, { "RPN LSB" } },
    { 101, { "RPN MSB" } },
    { 120, { "AllSndOff" } },
    { 121, { "Reset Ctrl" } },
    { 122, { "Local Ctrl" } },
    { 123, { "AllNoteOff" } },
    { 124, { "Omni Mode Off" } },
    { 125, { "Omni Mode On" } },
    { 126, { "Mono Mode On" } },
    { 127, { "Poly Mode On" } },
};

UTranslationRecord numberedFormat { "Control %d" };

constexpr std::array<int, 7> switchControllers { 64, 65, 123, 124, 125, 126, 127 };

template <typename Visit>
void forEachNamed(Visit visit) {
    for (NamedController& named : namedControllers)
        if (visit(named)) return;
}

}  // namespace

PControllerValue::PControllerValue(int controller) : controller(std::clamp(controller, 0, highestController)) {
    setKind(kindNumeric);
}

void PControllerValue::setValue(int newValue) {
    newValue = std::clamp(newValue, 0, highestController);
    if (newValue == controller) return;
    controller = newValue;
    changed(valueChanged);
}

void PControllerValue::toString(CmText& out) const {
    nameOf(controller, out);
}

void PControllerValue::fromString(const char* text) {
    userSetValue(parse(text));
}

void PControllerValue::nameOf(int number, CmText& out) {
    const char* found = nullptr;
    forEachNamed([&](NamedController& named) {
        if (named.number == number) found = getTranslatedString(&named.name);
        return found != nullptr;
    });
    if (found) {
        out.assign(found);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, getTranslatedString(&numberedFormat), number);
    out.assign(text);
}

int PControllerValue::parse(const char* text) {
    if (!text) return 0;
    int found = -1;
    forEachNamed([&](NamedController& named) {
        if (std::strcmp(text, getTranslatedString(&named.name)) == 0) found = named.number;
        return found >= 0;
    });
    if (found >= 0) return found;
    const char* digit = std::strpbrk(text, "0123456789");
    if (!digit) return 0;
    return static_cast<int>(std::clamp(std::strtod(digit, nullptr), 0.0, static_cast<double>(highestController)));
}

bool PControllerValue::isSwitchController(int number) {
    return std::find(switchControllers.begin(), switchControllers.end(), number) != switchControllers.end();
}
