#include "audiofile/AudioImageProgress.h"

AudioImageProgress* AudioImageProgress::install(AudioImageProgress* progress) {
    return installed.exchange(progress);
}

AudioImageProgress* AudioImageProgress::forBuild(std::int64_t bytes) {
    if (depth > 0 || !enabled.load() || bytes <= thresholdBytes) return nullptr;
    return installed.load();
}
