#pragma once

// "Detect Silence": finds the stretches of the range where the signal is
// present (open and close thresholds, minimum opening and closing times),
// widens them by a pre- and post-roll and hands them as named regions to the
// editor that started it, which adds them as regions, strips the event down
// to them, or both. Its preview plays the range with everything outside the
// regions silenced.

#include "audio/MRegionMarker.h"
#include "audio/PClipDetection.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class UView;

struct PEvtDetectionSettings {
    std::int32_t mode { 0 };
    std::int32_t modeLinked { 1 };
    std::int32_t closeThreshold { 75 };  // thousandths of full scale
    std::int32_t openThreshold { 175 };
    std::int32_t minOpen { 1000 };  // ms
    std::int32_t minClose { 100 };
    std::int32_t preRoll { 0 };
    std::int32_t postRoll { 0 };
    bool addEvent { true };
    bool addRegion { false };
    CmText regionName;
    std::int32_t autoNumberStart { 1 };
};

class PEvtdetection : public PAudioProcess, public PClipDetection {
    TARVEX_CLASS(PEvtdetection)

    static constexpr const char* hookName { "PEvtdetection" };
    static constexpr const char* defaultsSection { "Detect Silence" };
    static constexpr const char* noRegionAlert { "No region detected!" };
    static constexpr int computeCommand { 1000 };
    static constexpr int applyCommand { 1002 };
    static constexpr int previewWaitMs { 5000 };
    static constexpr int previewPollMs { 50 };

    PEvtdetection();
    PEvtdetection(const PEvtdetection& other);
    ~PEvtdetection() override;

    CmObject* clone() const override { return new PEvtdetection(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    UView* createView(int flags) override;
    void storeSettings() override;
    PAudioBlockProcessor* createProcessor() override;
    bool confirm() override { return handleCommand(applyCommand); }
    bool hasParameters() const override { return true; }

    void setActionContext(MAudioEvent* event, CmObject* target);
    bool handleCommand(int code);
    bool compute();
    // Tells the view of a region found; null: the list was emptied.
    void regionAdded(MRegionMarker* region);

    // PClipDetection
    void setDetectionRange(PAudioClip* clip, std::int64_t from, std::int64_t frames) override;
    void setResultTarget(MAudioEvent* event, CmObject* view) override { setActionContext(event, view); }
    void runDetection() override { execute(0); }

    PEvtDetectionSettings& getSettings() { return settings; }
    const std::vector<FSharedHolder<MRegionMarker>>& getRegions() const { return regions; }
    // Adopts the region.
    void addRegion(MRegionMarker* region);
    bool isStripping() const { return strip; }
    // The view the dialog shows (not owned); the process tells it of regions.
    void setView(UView* shown) { view = shown; }

    static bool startUp();

private:
    void clearRegions();

    PEvtDetectionSettings settings;
    bool strip { true };
    std::vector<FSharedHolder<MRegionMarker>> regions;
    MAudioEvent* event { nullptr };
    CmObject* target { nullptr };
    UView* view { nullptr };
};

class PEvtdetectionProcessor : public PAudioBlockProcessor {
public:
    PEvtdetectionProcessor(PEvtdetection* detection, const PEvtDetectionSettings& settings, double sampleRate);

    int process(float* frames, int count) override;
    int detectPeaks(const float* frames, int count);
    void stripSilence(float* frames, int count);
    bool isInRegion(std::int64_t position);

private:
    void buildRegions();

    PEvtdetection* detection;
    PEvtDetectionSettings settings;
    double sampleRate;
    double openThreshold;
    double closeThreshold;
    std::int64_t minOpenCount;
    std::int64_t minCloseCount;
    std::int64_t frameCounter { 0 };
    bool open { false };
    std::int64_t openCounter { 0 };
    std::int64_t savedOpenCounter { 0 };
    std::int64_t closedCounter { 0 };
    // Grown as regions are found: noisy audio gives many.
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    std::size_t regionCount { 0 };
    std::size_t cachedIndex { 0 };
    std::int64_t cachedEnd { -1 };
};
