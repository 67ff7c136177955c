#pragma once

// The "Statistics" analysis: reads a clip's range once and opens a window with
// each channel's extremes, peak, DC offset, resolution, rate and RMS powers.
// Its two settings live on the "Audio" page of the preferences.

#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/analysis/PStatisticsResult.h"

#include <cstdint>
#include <vector>

class UValue;
class PStatisticsWindow;

class PStatistics : public PAudioAnalyze {
    TARVEX_CLASS(PStatistics)

    static constexpr const char* hookName { "PStatistics" };
    static constexpr const char* componentName { "Statistics" };
    static constexpr const char* defaultsSection { "Statistics" };
    static constexpr const char* rangeKey { "Range" };
    static constexpr const char* thresholdKey { "Threshold" };
    static constexpr std::int32_t defaultWindowWidth { 50 };
    static constexpr std::int32_t defaultThreshold { -50 };
    // Preference ids.
    static constexpr std::int32_t windowWidthId { 0 };
    static constexpr std::int32_t thresholdId { 1 };

    PStatistics();
    PStatistics(const PStatistics& other) = default;

    CmObject* clone() const override { return new PStatistics(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void storeSettings() override;
    PAudioBlockProcessor* createProcessor() override;
    bool analyzeRange(AudioAccessor* reader) override;
    void showResult() override;

    std::int32_t getWindowWidth() const { return rmsWindowWidth; }
    void setWindowWidth(std::int32_t milliseconds) { rmsWindowWidth = milliseconds; }
    std::int32_t getThreshold() const { return rmsThreshold; }
    void setThreshold(std::int32_t decibels) { rmsThreshold = decibels; }
    // The figures of the last complete run, one per channel.
    const std::vector<PStatisticsResult>& getResults() const { return results; }
    // The window the last showResult opened.
    PStatisticsWindow* getResultWindow() const { return resultWindow; }

    // Registers the analysis, seeds the settings and adds the preferences.
    static bool startUp();
    // The preferences' apply callback: stores into or loads from the settings.
    static void applyPreference(UValue* value, int flag);

private:
    std::int32_t rmsWindowWidth { defaultWindowWidth };
    std::int32_t rmsThreshold { defaultThreshold };
    std::vector<PStatisticsResult> results;
    PStatisticsWindow* resultWindow { nullptr };
};
