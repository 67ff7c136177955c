#include "audio/PImageJob.h"

#include "audio/PAudioImage.h"
#include "audio/PImageWorkerThread.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioImageProgress.h"

#include <cstdint>

PImageJob::PImageJob(PAudioImage* image, PImageWorkerThread* builder) : image(image), builder(builder) {
    if (image != nullptr) image->retain();
}

void PImageJob::run(void* argument) {
    if (builder != nullptr) builder->jobStarting();
    const int code = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
    if (image == nullptr || image->hasState(PAudioImage::disabled) || image->getPeakData() == nullptr) return;
    AudioImage* peaks = image->getPeakData();
    if (code != PAudioImage::workSave) image->setState(PAudioImage::busy, true);
    const bool failedBefore = peaks->hasFlag(AudioImage::buildFailed);
    const bool result = perform(image, code);
    if (code == PAudioImage::workSave) return;
    image->setState(PAudioImage::busy, false);
    if (result || peaks->hasFlag(AudioImage::buildFailed) != failedBefore)
        image->deferChanged(PAudioImage::changeWorkEnded);
}

bool PImageJob::perform(PAudioImage* image, int code) {
    // A background build shows no window.
    const AudioImageProgress::Suppressed quiet;
    AudioImage* peaks = image->getPeakData();
    switch (code) {
    case PAudioImage::workBringUpToDate: return peaks->ensureCurrent();
    case PAudioImage::workBuild: return peaks->build(0, 0);
    case PAudioImage::workBuildAndSave: return peaks->build(0, 0) && peaks->saveComplete();
    case PAudioImage::workSave: return peaks->saveComplete();
    default: return false;
    }
}

void PImageJob::finish() {
    if (image != nullptr) {
        image->setState(PAudioImage::busy, false);
        PAudioImage::releaseFromWorker(image);
    }
    delete this;
}
