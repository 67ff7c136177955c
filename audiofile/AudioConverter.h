#pragma once

// Turns a block of frames in one sample format into the same audio in another:
// byte order, channel layout, sample rate, width and type, channel count. It
// chains only the steps the two formats need, keeps its work buffers and its
// rate converter from call to call, and writes the last step straight into the
// caller's buffer.
//
// One converter serves one stream: the rate converter carries that stream's state.

#include "audiofile/AudioSampleFormat.h"
#include "collect/CmObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class ALSampleRateConverter;
class AudioAccessor;
class AudioStream;

class AudioConverter : public CmObject {
    TARVEX_CLASS(AudioConverter)

    // Steps of a plan.
    static constexpr unsigned rateStep = 0x01;
    static constexpr unsigned channelStep = 0x02;
    static constexpr unsigned interleaveStep = 0x04;
    static constexpr unsigned splitStep = 0x08;
    static constexpr unsigned widthStep = 0x10;

    // Without quality the rate converts linearly, with it through the sinc filter.
    explicit AudioConverter(bool quality = false);
    // Both formats and the flag; the copy makes its own rate converter when it needs one.
    AudioConverter(const AudioConverter& other);
    AudioConverter& operator=(const AudioConverter&) = delete;
    ~AudioConverter() override;

    CmObject* clone() const override { return new AudioConverter(*this); }

    void setSourceFormat(const AudioSampleFormat& format) { source = format; }
    void setTargetFormat(const AudioSampleFormat& format) { target = format; }
    void setSourceFromStream(AudioStream* stream);
    void setTargetFromStream(AudioStream* stream);
    void setSourceFromAccessor(const AudioAccessor* accessor);
    void setTargetFromAccessor(const AudioAccessor* accessor);
    const AudioSampleFormat& getSourceFormat() const { return source; }
    const AudioSampleFormat& getTargetFormat() const { return target; }
    bool hasQuality() const { return quality; }

    // Converts frames source frames into the destination; on return frames is
    // the count written, which changes only with the rate. last tells the rate
    // converter that the block ends the stream. False, with the destination
    // partly written, when a step has no kernel for the formats.
    bool convert(void* destination, const void* sourceFrames, std::int64_t& frames, bool last);

    // The steps convert would take for the current formats.
    unsigned plan() const;

private:
    struct Block;

    bool convertRate(Block& block, const AudioSampleFormat& side, void* destination, bool last);
    bool resampleThroughFloat(Block& block, const AudioSampleFormat& side, void* output, bool last);
    ALSampleRateConverter* rateConverter(const AudioSampleFormat& side);
    // The buffer a step writes to: the destination when no step follows.
    std::uint8_t* outputFor(std::vector<std::uint8_t>& buffer, std::int64_t bytes, unsigned stepsLeft,
                            void* destination);

    AudioSampleFormat source;
    AudioSampleFormat target;
    bool quality { false };
    std::unique_ptr<ALSampleRateConverter> rate;
    // Work buffers, only ever grown: the swapped source, interleaving, rate,
    // width and channels, and the rate step's scratch blocks.
    std::vector<std::uint8_t> swapped;
    std::vector<std::uint8_t> interleaved;
    std::vector<std::uint8_t> resampled;
    std::vector<std::uint8_t> widened;
    std::vector<std::uint8_t> mixed;
    std::vector<std::uint8_t> eightBitScratch;
    std::vector<float> floatInput;
    std::vector<float> floatOutput;
};
