#pragma once

// The engine's numbering the plug-in host and the host busses work in: audio channels
// below 502, submixer channel k as engine channel 502 + k, eight effect busses.

struct AEngineLayout {
    static constexpr int audioChannels = 502;
    static constexpr int submixerChannels = 128;
    static constexpr int engineChannels = audioChannels + submixerChannels;
    static constexpr int insertSlots = 4;
    static constexpr int effectSlots = 8;
    static constexpr int effectBusses = 8;
    static constexpr int portLimit = 128;

    static bool isSubmixer(int engineChannel) { return engineChannel >= audioChannels; }
};
