#pragma once

// The MPEG audio Layer III encoder: opened for a sample rate and channel count, set up
// through a record of twelve option fields, a constant bit rate chosen from the formats
// it lists, fed interleaved samples and drained. The VBR header frame it reports at the
// end replaces the placeholder frame the coded stream starts with. The operations are
// virtual so that callers can be tried against an encoder offering other formats.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct lame_global_struct;

class CodecMp3Encoder {
public:
    static constexpr int optionFieldCount { 12 };
    static constexpr int maxFormats { 64 };
    // Option fields.
    static constexpr int inputFormatField { 0 };  // 0: 16-bit integer, 1: 32-bit float
    static constexpr int modeField { 1 };  // 0: joint stereo, 1: stereo, 2: dual channel, 3: mono
    static constexpr int copyrightField { 2 };
    static constexpr int strictField { 3 };
    static constexpr int crcField { 4 };
    static constexpr int originalField { 5 };
    static constexpr int vbrQualityField { 6 };  // 1 (smallest) to 100 (best), 0: constant bit rate
    static constexpr int noReservoirField { 7 };
    static constexpr int emphasisField { 8 };
    static constexpr int vbrHeaderField { 9 };  // 1: the stream starts with a VBR header (Info) frame
    using Options = std::array<std::int32_t, optionFieldCount>;

    struct Format {
        int sampleRate { 0 };
        int channels { 0 };
        int bitRate { 0 };  // bits per second
        bool operator==(const Format&) const = default;
    };

    // Null for a rate the encoder does not take or more than two channels. Quality 0, 1
    // and 2 go from fast to careful.
    static std::unique_ptr<CodecMp3Encoder> open(int sampleRate, int channels, int quality);
    virtual ~CodecMp3Encoder();
    CodecMp3Encoder(const CodecMp3Encoder&) = delete;
    CodecMp3Encoder& operator=(const CodecMp3Encoder&) = delete;

    const Options& getOptions() const { return options; }
    // The encoder restarts with them; false when it refuses them.
    virtual bool setOptions(const Options& newOptions);
    // Every constant bit rate at the open rate, for the open channel count and mono.
    virtual std::vector<Format> listFormats() const;
    // False for a format not listed.
    virtual bool selectFormat(const Format& format);
    // Encodes what fits into the output; the coded bytes produced, negative on error. A
    // byte count of 0 drains the encoder: the rest comes out, later drains give 0.
    virtual int encode(const void* samples, int byteCount, int& consumed, unsigned char* output, int capacity);
    // The size of the VBR header frame for what was encoded, written into the buffer.
    virtual int vbrHeader(unsigned char* buffer, int capacity) const;

    int getSampleRate() const { return sampleRate; }
    int getChannels() const { return channels; }
    const Format& getSelectedFormat() const { return selected; }

protected:
    // Without the library's state: for stand-ins that replace every operation.
    CodecMp3Encoder(int sampleRate, int channels, int quality);

private:
    bool restart();

    lame_global_struct* handle { nullptr };
    int sampleRate { 0 };
    int channels { 0 };
    int lameQuality { 7 };
    Options options {};
    Format selected {};
    bool drained { false };
};
