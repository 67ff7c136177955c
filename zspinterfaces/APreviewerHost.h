#pragma once

// The program's preview host: a stream player's "Previewer" operator goes into the
// operator graph in front of "Master Gain", a one-channel preview takes the mixer's pan
// law, the plug-in host's send effects are switched off while it plays, and the output
// latency is the engine's.

#include "audiofile/AudioPreviewHost.h"

class APreviewerHost : public AudioPreviewHost {
public:
    // The centre gains of the stereo pan laws: -6 dB, -3 dB, and 0 dB for any other.
    static constexpr float minus6Gain { 0.5f };
    static constexpr float minus3Gain { 0.70794499f };
    static constexpr float unityGain { 1.0f };

    static float gainOfPanMode(int mode);

    float getMonoGain() const override;
    std::unique_ptr<Previewer> makePreviewer(AudioStreamPlayer& player, int outputCount) override;
    bool insertPreviewer(Previewer& previewer) override;
    void removePreviewer(Previewer& previewer) override;
    bool anyEffectSlotActive() const override;
    void suspendEffectSlots(bool restore) override;
    std::int64_t getOutputLatency() const override;
};
