#pragma once

// The audio functions the pool window's commands reach: freezing the edits
// of clips, opening a clip's offline-process history window, and applying an
// offline process to a range of a clip. Media know no audio editors; the
// audio editors install the answer at load. Without one, freezing falls back
// to each clip's own interactive freeze and the other two are not offered.

#include <cstdint>
#include <vector>

class GAction;
class PMediaDescriptor;
class UWindow;

class PPoolAudioFunctions {
public:
    // Answers of processClip.
    static constexpr int done { 1 };
    static constexpr int nothing { 0 };
    static constexpr int refused { -1 };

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
    // The clip's offline-process history window, owned by the owner window; null when not offered.
    virtual UWindow* openProcessHistory(PMediaDescriptor* /*clip*/, UWindow* /*owner*/) { return nullptr; }
    virtual bool offersProcessHistory() const { return false; }
    // The action's process over frames start..start+length of the clip; the
    // commands go into the action for the caller to perform. Later ranges of
    // one request ask no dialog again.
    virtual int processClip(PMediaDescriptor* /*clip*/, GAction* /*action*/, std::int64_t /*start*/,
                            std::int64_t /*length*/, bool /*query*/, bool /*withoutDialog*/) {
        return refused;
    }

private:
    static inline PPoolAudioFunctions* installed { nullptr };
};
