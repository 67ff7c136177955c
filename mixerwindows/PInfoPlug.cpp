#include "mixerwindows/PInfoPlug.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UColor.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PInfoPlug, FShared, 0)

namespace {

UTranslationRecord infoPlugCategories[] { { "-" },           { "Effect" },         { "Synth" },  { "Analysis" },
                                          { "Mastering" },   { "Spacializer" },    { "RoomFx" }, { "SurroundFx" },
                                          { "Restoration" }, { "Offline Process" } };
UTranslationRecord infoPlugUnknownCategory { "?" };

constexpr int infoPlugFills[] { UColor::Named::gray10,      UColor::Named::white,    UColor::Named::lightBlue,
                                UColor::Named::lightYellow, UColor::Named::lightRed, UColor::Named::lightGreen,
                                UColor::Named::gray20,      UColor::Named::gray50 };

std::string infoPlugNumber(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

PInfoPlug::PInfoPlug(const std::string& pluginName, std::int32_t record, std::int32_t useCount)
    : name(pluginName), recordId(record), uses(useCount) {
}

const char* PInfoPlug::categoryText(std::int32_t code) {
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(infoPlugCategories)))
        return getTranslatedString(&infoPlugUnknownCategory);
    return getTranslatedString(&infoPlugCategories[code]);
}

int PInfoPlug::fillColour() const {
    if (!hasInformation()) return UColor::Named::lightOrange;
    return category >= 0 && category < static_cast<std::int32_t>(std::size(infoPlugFills)) ? infoPlugFills[category]
                                                                                           : -1;
}

std::string PInfoPlug::cellText(int column) const {
    switch (column) {
    case usesColumn: return uses < 1 ? "-" : std::to_string(uses);
    case nameColumn: return name;
    case vendorColumn: return vendor;
    case folderColumn: return folder;
    default: break;
    }
    if (!hasInformation()) return {};
    switch (column) {
    case ioColumn: return std::to_string(inputs) + " / " + std::to_string(outputs);
    case categoryColumn: return categoryName;
    case versionColumn: return infoPlugNumber("%.1f", version * 0.001);
    case delayColumn: return std::to_string(delay);
    case parametersColumn: return std::to_string(parameters);
    case programsColumn: return std::to_string(programs);
    case modifiedColumn: return modified;
    default: return {};
    }
}

int PInfoPlug::alignment(int column) {
    switch (column) {
    case nameColumn:
    case vendorColumn:
    case modifiedColumn:
    case folderColumn: return 1;
    case delayColumn:
    case parametersColumn:
    case programsColumn: return 2;
    default: return 0;
    }
}
