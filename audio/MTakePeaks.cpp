#include "audio/MTakePeaks.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioImageRecorder.h"
#include "audiofile/AudioStream.h"

MTakePeaks::MTakePeaks(PAudioClip* takeClip) {
    if (takeClip) takeClip->retain();
    clip.reset(takeClip);
    layout.channels = takeClip ? takeClip->getChannelCount() : 0;
    layout.bits = 32;
    layout.sampleType = AudioStream::floatSamples;
}

MTakePeaks::~MTakePeaks() {
    // A dropped take never finished: its image must not stay waiting for pairs.
    stopShowingRecording();
}

bool MTakePeaks::feed(const float* samples, int frames) {
    if (!samples || frames <= 0 || layout.channels < 1) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples);
    const std::lock_guard<std::mutex> hold(lock);
    if (recorder) return recorder->feed(bytes, frames);
    return pending.feed(bytes, frames, layout);
}

bool MTakePeaks::tick() {
    const std::lock_guard<std::mutex> hold(lock);
    if (!recorder && !attachRecorder()) return false;
    AudioImage* peaks = image->getPeakData();
    const std::int64_t before = peaks->getPairCount();
    recorder->flush();
    return peaks->getPairCount() != before;
}

// Under the lock: the recorder takes over once the clip has an image whose stream
// has the channels the blocks carry.
bool MTakePeaks::attachRecorder() {
    if (!clip || layout.channels < 1) return false;
    PAudioImage* current = clip->getAudioImage(true);
    AudioImage* peaks = current ? current->getPeakData() : nullptr;
    if (!peaks || !peaks->getStream() || peaks->getStream()->getChannelCount() != layout.channels) return false;
    current->retain();
    image.reset(current);
    recorder = peaks->createRecorder();
    recorder->setSampleLayout(layout);
    recorder->reset();
    recorder->adoptPending(pending);
    // Views show the pairs as they come instead of waiting for a complete image.
    current->setState(PAudioImage::recording, true);
    return true;
}

void MTakePeaks::stopShowingRecording() {
    if (image) image->setState(PAudioImage::recording, false);
}

bool MTakePeaks::finish() {
    const std::lock_guard<std::mutex> hold(lock);
    if (!recorder && !attachRecorder()) return false;
    const bool complete = recorder->finish();
    stopShowingRecording();
    if (!complete) return false;
    AudioImage* peaks = image->getPeakData();
    if (peaks->getPath()) peaks->saveComplete();
    return true;
}
