#pragma once

// How the pool has offline processes, plug-in processes and analyses applied
// to a range of one of its audio clips: media know no processing, so the audio
// editors install the answer at load; without one the pool offers none.

#include <cstdint>

class GAction;
class PMediaDescriptor;

class PPoolClipProcessing {
public:
    virtual ~PPoolClipProcessing() = default;

    static PPoolClipProcessing* get() { return installed; }
    // Not owned; the installer keeps it for the program's life. Answers the one it replaces.
    static PPoolClipProcessing* install(PPoolClipProcessing* processing) {
        PPoolClipProcessing* former = installed;
        installed = processing;
        return former;
    }

    // The action's process over frames start..start+length of the clip: 1 done
    // (its command in the action), 0 nothing to do, -1 refused or cancelled.
    // Without the dialog the settings of the last dialog are used.
    virtual int processClip(PMediaDescriptor* clip, GAction* action, std::int64_t start, std::int64_t length,
                            bool query, bool withoutDialog) = 0;

private:
    static inline PPoolClipProcessing* installed { nullptr };
};
