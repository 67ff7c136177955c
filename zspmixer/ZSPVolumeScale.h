#pragma once

// The conversions between fader positions, linear gains, the 7-bit volume index, meter
// display positions and decibel texts that the engine mixer's values and meters share.

#include <cstdint>

class ZSPVolumeScale {
public:
    static constexpr int steps { 128 };
    static constexpr int textSize { 8 };
    static constexpr int unityFader { 25856 };
    static constexpr int halfFader { 18688 };
    static constexpr int maxFader { 32767 };
    static constexpr int unityGain { 16384 };
    static constexpr const char* silenceText { "-oo" };
    static constexpr double maxTypedDb { 6.0 };
    static constexpr double minTypedDb { -85.0 };
    static constexpr double floorDb { -100.0 };

    // Built once, read-only afterwards.
    static const ZSPVolumeScale& instance();
    ZSPVolumeScale();

    static double faderToGain(int position);
    static int gainToFader(double gain);
    static int parseFaderText(const char* text);
    // "%.2f" dB of the fader's gain, or "-oo"; buffer holds textSize bytes.
    static void faderText(int position, char* buffer);
    static void dbText(double value, double reference, char* buffer);

    std::int32_t indexToGain(int index) const { return static_cast<std::int32_t>(gain[index & 127]) << 16; }
    std::uint16_t meterPosition(int level) const { return static_cast<std::uint16_t>(meterSteps[(level >> 8) & 127]); }
    const char* meterText(int level) const { return meterTexts[(level >> 8) & 127]; }
    std::int16_t gainAt(int index) const { return gain[index & 127]; }
    const char* gainText(int index) const { return gainTexts[index & 127]; }

private:
    static std::int16_t gainOfIndex(int index);
    static std::int16_t meterStepOf(int index);

    std::int16_t gain[steps] {};
    std::int16_t meterSteps[steps] {};
    char gainTexts[steps][textSize] {};
    char meterTexts[steps][textSize] {};
};
