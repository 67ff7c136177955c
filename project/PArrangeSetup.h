#pragma once

// The setup of one project: where it starts and how long it is, its timecode
// rate, how times are shown, its sample rate and record format, and the pan
// law of its mix. The project document owns one, stores it with the project
// and applies it; a new project takes it from the defaults section that the
// Project Setup dialog rewrites on every confirmation.

#include "collect/FShared.h"
#include "transport/TTime.h"

#include <cstdint>

class PArrangeSetup : public FShared {
    TARVEX_CLASS(PArrangeSetup)

    static constexpr const char* defaultsSection { "Arrangement Setup" };
    static constexpr const char* sampleRateKey { "Sample Rate" };
    static constexpr const char* frameTypeKey { "Frame Type" };
    static constexpr const char* startTimeKey { "Start Time" };
    static constexpr const char* lengthKey { "Length" };
    static constexpr const char* displayOffsetKey { "Display Offset" };
    static constexpr const char* sampleSizeKey { "Sample Size" };

    static constexpr double defaultLengthSeconds { 1200.0 };
    static constexpr float defaultSampleRate { 44100.0f };
    static constexpr double lowestSampleRate { 10000.0 };
    static constexpr double highestSampleRate { 1024000.0 };
    static constexpr std::int32_t defaultSampleSize { 24 };
    // Timecode kinds of the time domain: 24, 25, 29.97, 30 fps, 29.97 and 30 drop-frame.
    static constexpr std::int32_t firstFrameType { 2 };
    static constexpr std::int32_t lastFrameType { 7 };
    static constexpr std::int32_t defaultFrameType { 5 };
    static constexpr std::int32_t defaultDisplayFormat { 5 };
    static constexpr std::int32_t lastDisplayFormat { 10 };
    // Codes of the mix's centre attenuation; 0 leaves the mixer's pan law alone.
    static constexpr std::int32_t panLawUnchanged { 0 };
    static constexpr std::int32_t panLawMinus6 { 1 };
    static constexpr std::int32_t panLawMinus3 { 2 };
    static constexpr std::int32_t panLawZero { 4 };
    static constexpr std::int32_t lastPanLaw { 4 };
    static constexpr int reservedItems { 3 };

    // The defaults above, the pan law from the mixer's; with loadDefaults,
    // then the defaults section.
    explicit PArrangeSetup(bool loadDefaults = false);
    PArrangeSetup(const PArrangeSetup& other) = default;

    CmObject* clone() const override { return new PArrangeSetup(*this); }
    // Start, length, frame type, display format, rate, size; from class
    // version 1 the display offset, the pan law and three reserved integers.
    // Values out of range read as the defaults or are clamped.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Reads the defaults section; nothing without a "Sample Rate".
    void loadDefaults();
    void storeDefaults() const;

    // The pan-law code of a mixer pan mode (0 -6 dB, 1 -3 dB, 2 0 dB).
    static std::int32_t panLawOfMixerMode(int mode);
    static float checkedSampleRate(double rate);
    static std::int32_t checkedSampleSize(std::int32_t size);
    static std::int32_t checkedFrameType(std::int32_t type);

    TTime start;
    TTime length { TTimeDomain(), defaultLengthSeconds };
    std::int32_t frameType { defaultFrameType };
    std::int32_t displayFormat { defaultDisplayFormat };
    TTime displayOffset;
    float sampleRate { defaultSampleRate };
    std::int32_t sampleSize { defaultSampleSize };
    std::int32_t panLaw { panLawMinus6 };

private:
    void clampChoices();
};
