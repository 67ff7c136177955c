#pragma once

// How the pool window freezes the edits of clips: media know no audio
// editors, so the audio editors install the answer at load. Without one,
// freezing falls back to each clip's own interactive freeze.

#include <vector>

class PMediaDescriptor;

class PPoolAudioFunctions {
public:
    virtual ~PPoolAudioFunctions() = default;

    static PPoolAudioFunctions* get() { return installed; }
    // Not owned; the installer keeps it for the program's life. Answers the one it replaces.
    static PPoolAudioFunctions* install(PPoolAudioFunctions* functions) {
        PPoolAudioFunctions* former = installed;
        installed = functions;
        return former;
    }

    // "Freeze Edits" for the clips: the questions, then each clip's process
    // history made permanent. False when the user cancels or nothing could be frozen.
    virtual bool freezeClips(const std::vector<PMediaDescriptor*>& clips);

private:
    static inline PPoolAudioFunctions* installed { nullptr };
};
