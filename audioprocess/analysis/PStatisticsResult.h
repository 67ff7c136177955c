#pragma once

// The figures of one channel of a statistics run, as the window shows them.

struct PStatisticsResult {
    float minimum { 0.0f };
    float maximum { 0.0f };
    float dcOffset { 0.0f };
    float dcOffsetPercent { 0.0f };
    float resolutionBits { 0.0f };
    // Powers in dB; -1000 stands for none.
    float smallestRmsPower { 0.0f };
    float largestRmsPower { 0.0f };
    float averageRmsPower { 0.0f };
    float sampleRate { 0.0f };
};
