#pragma once

// The "Spectrum Analyzer" analysis: the average or normalised magnitude
// spectrum of a clip's range, of a mix, one channel or both channels, shown in
// a result window that a later run reuses while its "Active" box is on.

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/analysis/PFftSettings.h"

#include <string>
#include <vector>

class UDocWindow;

class PFftCompute : public PAudioAnalyze {
    TARVEX_CLASS(PFftCompute)

    static constexpr const char* hookName { "PFftCompute" };
    static constexpr const char* componentName { "Spectrum Analyzer" };
    static constexpr const char* defaultsSection { "Spectrum Analyzer" };
    static constexpr const char* keys[6] { "Size", "Method", "Window", "Overlap", "Normalized", "Mode" };

    PFftCompute();
    PFftCompute(const PFftCompute& other) = default;

    CmObject* clone() const override { return new PFftCompute(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void storeSettings() override;
    UView* createView(int flags) override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    PFftSettings& getSettings() { return settings; }
    // The result window the last run filled, or null.
    UDocWindow* getResultWindow() const { return resultWindow; }
    // The title of a result window for the mode and the clip's name.
    static std::string resultTitle(std::int32_t mode, const char* clipName);

    // Registers the analysis and seeds its settings.
    static bool seedDefaults();

private:
    void showSpectrum(const std::vector<float>& first, const std::vector<float>& second, double binWidth);

    PFftSettings settings;
    UDocWindow* resultWindow { nullptr };
};
