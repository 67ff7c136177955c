#include "codedaudio/DTSMonitorLayout.h"

namespace {

struct DTSMonitorRow {
    int count;
    const char* names[DTSMonitorLayout::maxChannels];
};

constexpr DTSMonitorRow dtsMonitorRows[DTSMonitorLayout::arrangementCount] = {
    { 1, { "A" } },
    { 2, { "A", "B" } },
    { 2, { "L", "R" } },
    { 2, { "L+R", "L-R" } },
    { 2, { "LT", "RT" } },
    { 3, { "C", "L", "R" } },
    { 3, { "L", "R", "S" } },
    { 4, { "C", "L", "R", "S" } },
    { 4, { "L", "R", "SL", "SR" } },
    { 5, { "C", "L", "R", "SL", "SR" } },
};

}  // namespace

int DTSMonitorLayout::channelCount(int arrangement) {
    return arrangement >= 0 && arrangement < arrangementCount ? dtsMonitorRows[arrangement].count : 0;
}

const char* DTSMonitorLayout::channelName(int arrangement, int channel) {
    if (channel < 0 || channel >= channelCount(arrangement)) return nullptr;
    return dtsMonitorRows[arrangement].names[channel];
}
