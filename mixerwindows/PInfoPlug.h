#pragma once

// One row of the plug-in information window: a copy of what the information cache knows
// of one found plug-in, with the number of places it is in use when the row was made.

#include "collect/FShared.h"

#include <cstdint>
#include <string>

class PInfoPlug : public FShared {
    TARVEX_CLASS(PInfoPlug)

    // Columns of the window's grid.
    enum Column : int {
        enabledColumn,
        usesColumn,
        nameColumn,
        ioColumn,
        categoryColumn,
        vendorColumn,
        versionColumn,
        delayColumn,
        parametersColumn,
        programsColumn,
        modifiedColumn,
        folderColumn,
        columnCount
    };
    static constexpr std::int32_t spacializerCategory = 5;

    PInfoPlug() = default;
    PInfoPlug(const std::string& name, std::int32_t recordId, std::int32_t uses);

    // A row whose inputs and outputs are both 0 has no information.
    bool hasInformation() const { return inputs != 0 || outputs != 0; }
    // The translated text of a category code ("?" beyond the known ones).
    static const char* categoryText(std::int32_t category);
    // The named colour (UColor::Named) the row is filled with; -1 for none.
    int fillColour() const;
    // What a column shows ("" for the check box and for information a row lacks).
    std::string cellText(int column) const;
    // The drawing device's alignment of a column's text: 0 centred, 1 left, 2 right.
    static int alignment(int column);

    std::string name;
    std::string categoryName;
    std::int32_t inputs { 0 };
    std::int32_t outputs { 0 };
    std::int32_t category { 0 };
    std::int32_t version { 0 };
    std::int32_t parameters { 0 };
    std::int32_t programs { 0 };
    std::int32_t delay { 0 };
    std::int32_t uniqueId { 0 };
    std::string folder;
    std::string modified;
    std::string vendor;
    bool enabled { true };
    std::int32_t recordId { 0 };
    std::int32_t uses { 0 };
};
