#include "remote/yamaha01v/P01vParameterTable.h"

namespace {

// Where the console's own documentation leaves a row open, the rows keep to
// its counts: 799 one-byte, 122 two-byte, 71 switch group and 32 block-only numbers.
struct P01vBlock {
    int first;
    int last;
    int section;
    P01vParameterTable::Kind kind;
    int steps;
};

using P01vKind = P01vParameterTable::Kind;

constexpr P01vBlock p01vBlocks[] {
    { 0, 9, -1, P01vKind::blockOnly, 127 },  // 2-9: the name display, which has a block of its own
    { 10, 10, 1, P01vKind::switchGroup, 1 },      { 11, 11, -1, P01vKind::oneByte, 127 },
    { 12, 27, 0, P01vKind::oneByte, 127 },  // channel faders 1-16
    { 28, 38, 2, P01vKind::oneByte, 127 },        { 39, 50, 3, P01vKind::oneByte, 127 },
    { 51, 62, 4, P01vKind::oneByte, 127 },        { 63, 74, 5, P01vKind::oneByte, 127 },
    { 75, 86, 6, P01vKind::oneByte, 127 },        { 87, 98, 7, P01vKind::oneByte, 127 },
    { 99, 110, 8, P01vKind::oneByte, 127 },       { 111, 122, 9, P01vKind::oneByte, 127 },
    { 123, 134, 10, P01vKind::oneByte, 127 },     { 135, 175, 12, P01vKind::oneByte, 127 },
    { 176, 213, 13, P01vKind::switchGroup, 1 },   { 214, 243, 14, P01vKind::twoBytes, 2600 },
    { 244, 255, 11, P01vKind::oneByte, 44 },      { 256, 269, 20, P01vKind::oneByte, 43 },
    { 270, 281, 15, P01vKind::twoBytes, 13229 },  { 282, 283, 16, P01vKind::oneByte, 127 },
    { 284, 285, 17, P01vKind::switchGroup, 1 },   { 286, 287, 18, P01vKind::oneByte, 127 },
    { 288, 375, 19, P01vKind::oneByte, 119 },  // EQ frequencies
    { 376, 463, 21, P01vKind::oneByte, 71 },  // EQ gains
    { 464, 485, 22, P01vKind::oneByte, 42 },  // EQ Q, low band
    { 486, 529, 23, P01vKind::oneByte, 40 },  // EQ Q, low-mid and high-mid bands
    { 530, 551, 24, P01vKind::oneByte, 42 },  // EQ Q, high band
    { 552, 759, 25, P01vKind::oneByte, 127 },     { 760, 839, 26, P01vKind::twoBytes, 16383 },
    { 840, 863, 27, P01vKind::oneByte, 127 },     { 864, 891, 28, P01vKind::oneByte, 31 },  // pan
    { 892, 943, 29, P01vKind::oneByte, 127 },     { 944, 947, 30, P01vKind::oneByte, 31 },
    { 948, 977, 31, P01vKind::switchGroup, 1 },   { 978, 999, 32, P01vKind::oneByte, 127 },
    { 1000, 1021, 33, P01vKind::blockOnly, 127 }, { 1022, 1023, -1, P01vKind::oneByte, 127 },
};

}  // namespace

const P01vParameterTable& P01vParameterTable::get() {
    static const P01vParameterTable table;
    return table;
}

P01vParameterTable::P01vParameterTable() {
    for (const P01vBlock& block : p01vBlocks) fill(block.first, block.last, block.section, block.kind, block.steps);
    int group = 0;
    for (Record& record : records)
        if (record.kind == switchGroup) record.bitGroup = static_cast<std::int16_t>(group++);
}

void P01vParameterTable::fill(int first, int last, int section, Kind kind, int steps) {
    for (int parameter = first; parameter <= last; ++parameter) {
        Record& record = records[static_cast<std::size_t>(parameter)];
        record.section = static_cast<std::int16_t>(section);
        record.item = static_cast<std::int16_t>(parameter - first);
        record.kind = kind;
        record.steps = static_cast<std::int16_t>(steps);
    }
}

int P01vParameterTable::toProgram(const Record& record, int position, int min, int max) {
    if (record.section == wrapAt44Section) {
        position = position == 44 ? 0 : position + 1;
    } else if (record.section == wrapAt43Section) {
        if (position == 43)
            position = 0;
        else if (position != 42)
            position += 1;
    }
    const std::int64_t value = min + (std::int64_t(max) - min + 1) * position / (record.steps + 1);
    // Positions past the last step (the turned-around sections) stay inside the range.
    return static_cast<int>(value > max ? max : (value < min ? min : value));
}

int P01vParameterTable::toConsole(const Record& record, int value, int min, int max) {
    const std::int64_t span = std::int64_t(max) - min + 1;
    int position = span <= 0 ? 0 : static_cast<int>((record.steps + 1) * (std::int64_t(value) - min) / span);
    if (record.section == wrapAt44Section) {
        position = position == 0 ? 44 : position - 1;
    } else if (record.section == wrapAt43Section) {
        if (position == 0)
            position = 43;
        else if (position != 42)
            position -= 1;
    }
    return position;
}
