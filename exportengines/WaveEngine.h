#pragma once

// The export engine of plain WAVE files: integer or float samples, and from three
// interleaved channels on the extensible format with the output's channel mask, the
// channels put in the mask's order as they are written.

#include "exportengines/CommonEngine.h"

#include <cstdint>
#include <vector>

class WaveEngine : public CommonEngine {
    TARVEX_CLASS(WaveEngine)

    static constexpr const char* defaultsSection { "WaveEngine" };
    static constexpr const char* hookName { "WaveEngine" };
    // Front left and front right.
    static constexpr std::uint32_t defaultChannelMask { 0x3 };

    // Reads the stored settings of its section.
    WaveEngine();
    WaveEngine(const WaveEngine& other) = default;

    CmObject* clone() const override { return new WaveEngine(*this); }
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    bool prepareFile(AudioFile* file) override;
    // Interleaved frames of three or more channels are reordered by the channel order first.
    int writeSamples(int fileIndex, int byteCount, const void* data) override;

    // The mask goes into the extensible format; output channel i takes input channel
    // order[i]. No order (null or count 0) keeps the channels as they come.
    void setChannelMapping(std::uint32_t mask, const int* order, int count);
    std::uint32_t getChannelMask() const { return channelMask; }

protected:
    // For the Broadcast Wave engine, which reads another section.
    explicit WaveEngine(const char* section);

private:
    bool reorders() const;

    std::uint32_t channelMask { defaultChannelMask };
    std::vector<int> channelOrder;
    std::vector<std::uint8_t> reordered;
};
