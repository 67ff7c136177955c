#pragma once

// The factory speaker arrangements (stereo to 7.1), built at start-up with translated
// preset, speaker names and labels, as presets of the speaker arrangement class.

#include <cstddef>

class PPresetList;

class ZSPSpeakerPresets {
public:
    static constexpr const char* startUpHookName { "ZSPSpeakerPresets" };
    // The preset list of the speaker arrangement class.
    static constexpr const char* listName { "ZSPSpeakerArrangement" };
    static constexpr std::size_t factoryCount { 10 };

    // Adds the factory presets to the class's list unless they are there already.
    static bool startUp();
    static PPresetList& getPresets();
};
