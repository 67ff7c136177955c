#pragma once

// Clips with their peaks built, over sox-made or hand-made WAVE files, for
// the tests of the clip viewer and the fade views.

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioImage.h"
#include "gui/resources/UResLoader.h"

extern const UResModule tarvexProgramResourcesForAudioEditors;

// The program's own pictures (the fade icons among them) for the scope's life.
class FadePicturesScope {
public:
    FadePicturesScope() : saved(UResLoader::getDefault()->getModule()) {
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForAudioEditors);
    }
    ~FadePicturesScope() { UResLoader::getDefault()->setModule(saved); }
    FadePicturesScope(const FadePicturesScope&) = delete;
    FadePicturesScope& operator=(const FadePicturesScope&) = delete;

private:
    const UResModule* saved { nullptr };
};

class FadeClipFixture : public ClipFixture {
protected:
    // A clip whose waveform image is made and built, so drawing never waits.
    static FSharedHolder<PAudioClip> clipWithPeaks(const std::string& path) {
        FSharedHolder<PAudioClip> clip = clipOf(path);
        PAudioImage* image = clip->getAudioImage(true);
        if (image && image->getPeakData()) image->getPeakData()->build(0, 0);
        return clip;
    }
    // A mono (or more) 16-bit sine of the frames at 44.1 kHz.
    std::string sine(const std::string& name, std::int64_t frames, int channels = 1, int frequency = 441) const {
        return sox(name, "-r 44100 -b 16 -c " + std::to_string(channels),
                   "synth " + std::to_string(frames) + "s sine " + std::to_string(frequency));
    }
};
