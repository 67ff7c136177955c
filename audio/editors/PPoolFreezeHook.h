#pragma once

// The audio editors' answer to the pool window's audio functions, installed
// at load: "Freeze Edits" on pool clips asks the editors' freeze questions
// once for all clips.

#include "media/PPoolAudioFunctions.h"

class PPoolFreezeHook : public PPoolAudioFunctions {
public:
    bool freezeClips(const std::vector<PMediaDescriptor*>& clips) override;
};
