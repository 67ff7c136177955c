#pragma once

// The "Spectrogram" analysis: the magnitude spectra of overlapping frames of a
// clip's range, shown column by column in a window of their own while it runs.
// Offered under Audio > Analyze; four settings in the section "Spectrogram".

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/analysis/PSpectrogramSettings.h"

class PSpectrogram : public PAudioAnalyze {
    TARVEX_CLASS(PSpectrogram)

    static constexpr const char* hookName { "PSpectrogram" };
    static constexpr const char* componentName { "Spectrogram" };
    static constexpr const char* defaultsSection { "Spectrogram" };
    static constexpr const char* keys[4] { "Size", "Window", "Overlap", "Max Frequency" };

    PSpectrogram();
    PSpectrogram(const PSpectrogram& other) = default;

    CmObject* clone() const override { return new PSpectrogram(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    PSpectrogramSettings& getSettings() { return settings; }

    // Enters the analysis in the component registry and seeds the settings when their section is empty.
    static bool seedDefaults();

private:
    PSpectrogramSettings settings;
};
