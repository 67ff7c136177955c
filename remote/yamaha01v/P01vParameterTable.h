#pragma once

// The Yamaha 01V's 1024 parameter numbers: how each is encoded on the wire,
// how many steps it has, which section it belongs to, and the conversion of
// a console position to a program value and back.

#include <array>
#include <cstdint>

class P01vParameterTable {
public:
    static constexpr int parameterCount { 1024 };
    static constexpr int switchGroupCount { 71 };
    enum Kind : std::int16_t { oneByte = 0, twoBytes = 1, switchGroup = 2, blockOnly = 3 };
    // The two sections whose positions are turned around by the conversions.
    static constexpr int wrapAt44Section { 11 };
    static constexpr int wrapAt43Section { 20 };
    // The console's name display.
    static constexpr int firstNameParameter { 2 };
    static constexpr int nameLength { 8 };

    struct Record {
        std::int16_t section { -1 };
        std::int16_t item { 0 };
        std::int16_t kind { oneByte };
        std::int16_t steps { 127 };
        std::int16_t bitGroup { -1 };
    };

    // The one table of the program.
    static const P01vParameterTable& get();

    const Record& at(int parameter) const { return records[static_cast<std::size_t>(parameter)]; }

    // A console position to a value of min .. max, and back.
    static int toProgram(const Record& record, int position, int min, int max);
    static int toConsole(const Record& record, int value, int min, int max);

private:
    P01vParameterTable();
    void fill(int first, int last, int section, Kind kind, int steps);

    std::array<Record, parameterCount> records {};
};
