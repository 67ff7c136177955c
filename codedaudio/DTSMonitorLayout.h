#pragma once

// The names of the DTS encoder's monitor channels for each channel arrangement number
// (AMODE 0-9), in the order of its monitor outputs.

class DTSMonitorLayout {
public:
    static constexpr int arrangementCount = 10;
    static constexpr int maxChannels = 5;

    // 0 for a number outside the table.
    static int channelCount(int arrangement);
    // Null outside the table or the arrangement's channels.
    static const char* channelName(int arrangement, int channel);
};
