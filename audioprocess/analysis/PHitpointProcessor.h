#pragma once

// One hitpoint detection: an envelope of one value per 44 frames, an attack
// and release follower that marks onsets with their levels, then at the end
// weak onsets dropped, close ones merged, the tempo estimated from the
// intervals and, if asked, weak onsets pulled onto an eighth-beat grid.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/analysis/PHitpointSettings.h"

#include <cstdint>
#include <functional>
#include <vector>

class PHitpointProcessor : public PAudioBlockProcessor {
public:
    static constexpr int stepFrames { 44 };
    static constexpr int histogramSize { 5000 };

    struct Onset {
        int time { 0 };  // ms from the range's start
        int level { 0 };
    };
    struct Tempo {
        float closeTempi { 0.0f };
        float strongTempi { 0.0f };
    };

    // Receives what a complete run found: the onsets, whether a tempo was estimated and the tempo.
    using Delivery = std::function<void(const std::vector<Onset>&, bool, Tempo)>;

    PHitpointProcessor(PAudioWork* work, const PHitpointSettings& settings, double sampleRate,
                       Delivery delivery = nullptr);

    int process(float* frames, int count) override;

    const std::vector<Onset>& getOnsets() const { return onsets; }
    Tempo getTempo() const { return tempo; }
    bool hasTempo() const { return tempoFound; }

    // The steps of the run after the last block, exposed for their own checks.
    static void removeWeakEvents(std::vector<Onset>& events, double thresholdFactor);
    static void limitEventRate(std::vector<Onset>& events, int window, int attraction);
    static void removeDuplicates(std::vector<Onset>& events);
    static Tempo estimateTempo(const std::vector<Onset>& events);
    static void snapToTempoGrid(std::vector<Onset>& events, float tempo, float synchro, int reference);

private:
    void detectOnsets(const std::vector<float>& envelope, bool firstBlock);
    double measureLevel(const std::vector<float>& envelope, std::size_t index) const;
    void finish();

    PHitpointSettings settings;
    Delivery delivery;
    double release { 0.0 };
    double attackRatio { 0.0 };
    double thresholdFactor { 0.0 };
    double sampleRate { 44100.0 };
    double stepMs { 1.0 };
    float follower { 0.0f };
    int blockOffsetMs { 0 };
    std::vector<Onset> onsets;
    Tempo tempo;
    bool tempoFound { false };
};
