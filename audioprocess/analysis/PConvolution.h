#pragma once

// "Acoustic Stamp": convolves a mono or stereo range with an impulse response
// from an audio file, shaped (kept length, first reflections and after hall
// envelopes, gain) and weighted in three bands. Impulses longer than twelve
// seconds are refused.

#include "audioprocess/PAudioProcess.h"
#include "audioprocess/analysis/PConvolutionSettings.h"
#include "collect/FSharedHolder.h"

class AudioStream;
class FNPath;

class PConvolution : public PAudioProcess {
    TARVEX_CLASS(PConvolution)

    static constexpr const char* hookName { "PConvolution" };
    static constexpr const char* componentName { "Acoustic Stamp" };
    static constexpr const char* defaultsSection { "Acoustic Stamp" };
    static constexpr const char* channelsAlert { "Only works with mono or stereo audio!" };
    static constexpr const char* durationAlert { "The maximum duration allowed for impulse is %d seconds" };
    static constexpr int longestImpulseSeconds { 12 };
    static constexpr std::int32_t convolutionFlags { 29 };

    PConvolution();
    PConvolution(const PConvolution& other);
    ~PConvolution() override;

    CmObject* clone() const override { return new PConvolution(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    bool execute(int flags) override;
    void loadSettings() override;
    void storeSettings() override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }
    // The settings view (PConvolutionView) of the process's dialog.
    UView* createView(int flags) override;

    PConvolutionSettings& getSettings() { return settings; }
    // The impulse file; the stream read from it is dropped.
    void setImpulsePath(FNPath* path);
    FNPath* getImpulsePath() const { return impulsePath.get(); }
    // The impulse stream becomes the clip's source file.
    void setImpulseClip(PAudioClip* clip);
    AudioStream* getImpulseStream() const { return impulseStream.get(); }
    // Whether the stream is short enough to serve as an impulse; alerts when not.
    static bool acceptsImpulse(AudioStream* stream, bool alert);

    // Registers the process and seeds its settings.
    static bool startUp();

private:
    bool openImpulse();

    PConvolutionSettings settings;
    FSharedHolder<FNPath> impulsePath;
    FSharedHolder<AudioStream> impulseStream;
};
