#pragma once

// "Pitch Shift": transposes the range by up to 15 voices (mixed into one result
// with "Multi Shift") or by one voice that follows a pitch curve over the range.
// With time correction the length stays and the stretcher library or the time
// and pitch kit change the pitch; without it the range is resampled, so pitch
// and length change together.

#include "audioprocess/PAudioProcess.h"
#include "collect/FSharedHolder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MInterpolator;
class PPresetPointer;
class UIntValue;

class PSkelvorithPitchProcess : public PAudioProcess {
    TARVEX_CLASS(PSkelvorithPitchProcess)

    static constexpr const char* hookName { "PSkelvorithPitchProcess" };
    static constexpr const char* componentName { "Pitch Shift" };
    static constexpr const char* defaultsSection { "Pitch Shift" };
    static constexpr const char* rootKey { "TC Root" };
    static constexpr const char* transposeKey { "TC Transpose" };
    static constexpr const char* fineTuneKey { "TC Fine Tune" };
    static constexpr const char* accuracyKey { "TC Accuracy" };
    static constexpr const char* formantKey { "TC Formant Mode" };
    static constexpr const char* timeCorrectionKey { "TC Time Correction" };
    static constexpr const char* volumeKey { "TC Volume" };
    static constexpr const char* qualityKey { "TC Quality" };
    static constexpr const char* multiShiftKey { "TC MultiShift" };
    static constexpr const char* voiceCountKey { "TC Shiftcount" };
    static constexpr const char* pageKey { "TC ModeUI" };
    static constexpr const char* rangeKey { "TC MinMax Transpose" };
    static constexpr const char* curveKey { "Curve" };

    static constexpr int maxVoices { 15 };
    static constexpr std::int32_t kitQuality { 3 };
    static constexpr int kitChannels { 8 };
    static constexpr int envelopePage { 1 };
    static constexpr std::int32_t maxTranspose { 16 };
    static constexpr std::int32_t maxCents { 200 };
    static constexpr std::int32_t maxRange { 16 };
    static constexpr std::int32_t envelopeBlock { 512 };
    static constexpr std::int32_t resampleBlock { 4096 };

    PSkelvorithPitchProcess();
    PSkelvorithPitchProcess(const PSkelvorithPitchProcess& other);
    ~PSkelvorithPitchProcess() override;

    CmObject* clone() const override { return new PSkelvorithPitchProcess(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    bool hasParameters() const override { return true; }
    bool beginProcessing() override;
    bool processRange(AudioAccessor* reader, AudioAccessor* writer) override;
    virtual bool resampleRange(AudioAccessor* reader, AudioAccessor* writer);
    bool processRangeWithKit(AudioAccessor* reader, AudioAccessor* writer);
    bool processRangeWithLibrary(AudioAccessor* reader, AudioAccessor* writer);

    // Derived values of every pass.
    static double semitoneFactor();
    // s^(transpose + cents × 0.01).
    static double ratioOf(std::int32_t transpose, std::int32_t cents);
    // A volume of 0..100 as a linear gain: 0 is -80 dB, 50 and 51 -6 dB, 100 0 dB.
    static double volumeToGain(std::int32_t volume);
    // The curve's transposition as a ratio after frames of the range.
    double envelopeRatio(std::int64_t frames) const;
    // The curve's value 0..1 after frames of the range.
    double envelopeY(std::int64_t frames) const;

    // The defaults' voice 0 values the views give new voices (0 without a section).
    static std::int32_t getDefaultTranspose();
    static std::int32_t getDefaultFineTune();
    static std::int32_t getDefaultVolume();

    // Settings.
    std::int16_t getRoot() const { return root; }
    void setRoot(std::int16_t key) { root = key; }
    int getVoiceCount() const { return voiceCount; }
    void setVoiceCount(int count);
    std::int32_t getTranspose(int voice) const { return transposes[slot(voice)]; }
    void setTranspose(int voice, std::int32_t semitones);
    std::int32_t getFineTune(int voice) const { return fineTunes[slot(voice)]; }
    void setFineTune(int voice, std::int32_t cents);
    std::int32_t getVolume(int voice) const { return volumes[slot(voice)]; }
    void setVolume(int voice, std::int32_t volume);
    std::int32_t getAccuracy() const { return accuracy; }
    void setAccuracy(std::int32_t value) { accuracy = value; }
    bool getFormantMode() const { return formantMode != 0; }
    void setFormantMode(bool on) { formantMode = on ? 1 : 0; }
    bool getTimeCorrection() const { return timeCorrection != 0; }
    void setTimeCorrection(bool on) { timeCorrection = on ? 1 : 0; }
    std::int32_t getQuality() const { return quality; }
    void setQuality(std::int32_t value);
    bool getMultiShift() const { return multiShift != 0; }
    void setMultiShift(bool on) { multiShift = on ? 1 : 0; }
    std::int32_t getPage() const { return page; }
    void setPage(std::int32_t value) { page = value == envelopePage ? envelopePage : 0; }
    std::int32_t getRange() const { return range; }
    void setRange(std::int32_t semitones);
    MInterpolator* getCurve() const;
    PPresetPointer* getCurveHolder() const { return curve.get(); }

    // The pass's progress in envelope mode, shown by the curve editor: the pass writes the
    // frames; the value follows on the GUI thread's idle tick.
    UIntValue* getPositionValue() const { return positionValue.get(); }
    std::int64_t getPositionFrames() const { return positionFrames.load(); }
    void publishPosition();

    static bool seedDefaults();
    // The flat curve at no transposition.
    static MInterpolator* makeDefaultCurve();

private:
    static std::size_t slot(int voice) { return static_cast<std::size_t>(voice < 0 ? 0 : voice % maxVoices); }
    bool isEnvelope() const { return page == envelopePage; }
    // Voices a pass runs: one in envelope mode or without multi shift.
    int passVoices() const;
    void setPosition(std::int64_t frames, std::int64_t maximum);
    void takeCurve(MInterpolator* interpolator);

    std::int16_t root { 48 };
    std::array<std::int32_t, maxVoices> transposes {};
    std::array<std::int32_t, maxVoices> fineTunes {};
    std::array<std::int32_t, maxVoices> volumes {};
    std::int32_t voiceCount { 1 };
    std::int32_t accuracy { 0 };
    std::int32_t formantMode { 0 };
    std::int32_t timeCorrection { 1 };
    std::int32_t quality { 0 };
    std::int32_t multiShift { 0 };
    std::int32_t page { 0 };
    std::int32_t range { maxRange };
    std::unique_ptr<PPresetPointer> curve;
    FSharedHolder<UIntValue> positionValue;
    std::atomic<std::int64_t> positionFrames { 0 };
    std::atomic<std::int64_t> positionMaximum { 100 };
    std::vector<unsigned char> kitState;
};
