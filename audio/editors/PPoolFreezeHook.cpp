#include "audio/editors/PPoolFreezeHook.h"

#include "audio/PAudioClip.h"
#include "audio/editors/PBounceFunctions.h"

namespace {

PPoolFreezeHook poolFreezeHook;
const bool poolFreezeHookInstalled = (PPoolAudioFunctions::install(&poolFreezeHook), true);

}  // namespace

bool PPoolFreezeHook::freezeClips(const std::vector<PMediaDescriptor*>& clips) {
    std::vector<PAudioClip*> audio;
    for (PMediaDescriptor* clip : clips)
        if (auto* own = dynamic_cast<PAudioClip*>(clip)) audio.push_back(own);
    return !audio.empty() && PBounceFunctions::freezeClips(audio);
}
