#include "media/PPoolAudioFunctions.h"

#include "media/PMediaDescriptor.h"

// Without the audio editors each clip asks its own questions.
bool PPoolAudioFunctions::freezeClips(const std::vector<PMediaDescriptor*>& clips) {
    bool frozen = !clips.empty();
    for (PMediaDescriptor* clip : clips)
        frozen = clip->freezeEdits(PMediaDescriptor::interactiveFreeze, nullptr, nullptr) && frozen;
    return frozen;
}
