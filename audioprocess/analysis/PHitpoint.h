#pragma once

// "Hitpoints Detection": finds the attacks of a clip's range, stores them in
// the clip as hitpoint events in place of the ones it had, and shows the
// tempo the intervals between them suggest.

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/analysis/PHitpointProcessor.h"
#include "audioprocess/analysis/PHitpointSettings.h"

#include <vector>

class PHitpoint : public PAudioAnalyze {
    TARVEX_CLASS(PHitpoint)

    static constexpr const char* hookName { "PHitpoint" };
    static constexpr const char* componentName { "Hitpoints Detection" };
    static constexpr const char* defaultsSection { "Hitpoints Detection" };

    PHitpoint();
    PHitpoint(const PHitpoint& other) = default;

    CmObject* clone() const override { return new PHitpoint(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool analyzeRange(AudioAccessor* reader) override;
    void showResult() override;
    bool hasParameters() const override { return true; }

    PHitpointSettings& getSettings() { return settings; }
    // What the last complete run found, in ms from the range's start.
    const std::vector<PHitpointProcessor::Onset>& getOnsets() const { return onsets; }

    // Registers the analysis and seeds its settings.
    static bool seedDefaults();

private:
    PHitpointSettings settings;
    std::vector<PHitpointProcessor::Onset> onsets;
    PHitpointProcessor::Tempo tempo;
    bool tempoFound { false };
};
