#pragma once

// The codecs a coded WAVE file can hold, as a compression manager offers them: a table of
// format tags with their names, the formats each converts PCM of a rate, channel count and
// width to, and a conversion stream that turns PCM blocks into the format's coded bytes.
// Only this file's source knows the codec libraries.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CodecWaveEncoder {
public:
    struct Codec {
        std::uint16_t tag { 0 };
        const char* name { "" };
    };

    // A coded format: the WAVE format header's fields, its extra bytes and a display name.
    struct Format {
        std::uint16_t tag { 0 };
        std::uint16_t channels { 0 };
        std::uint32_t sampleRate { 0 };
        std::uint32_t averageBytes { 0 };
        std::uint16_t blockAlign { 0 };
        std::uint16_t bitsPerSample { 0 };
        std::vector<std::uint8_t> extra;
        std::string name;
        int bitRate { 0 };
    };

    // Every codec the libraries here can encode, in table order; PCM is not among them.
    static std::vector<Codec> codecs();
    // The formats PCM of that rate and channel count converts to. Sample bytes: 1
    // (unsigned), 2, 3 (signed) or 4 (float); other widths convert to nothing.
    static std::vector<Format> formats(int sampleRate, int channels, int sampleBytes);

    // Null when the format is not one the codec takes from that PCM.
    static std::unique_ptr<CodecWaveEncoder> open(const Format& format, int sampleBytes);
    ~CodecWaveEncoder();
    CodecWaveEncoder(const CodecWaveEncoder&) = delete;
    CodecWaveEncoder& operator=(const CodecWaveEncoder&) = delete;

    // Whole frames of interleaved PCM in; the coded bytes that are complete are appended.
    // Samples short of a codec frame wait for the next call. False on a codec error.
    bool convert(const void* pcm, int byteCount, std::vector<std::uint8_t>& coded);
    // What still waits goes out padded with silence, then the codec's delay drains.
    bool finish(std::vector<std::uint8_t>& coded);

private:
    struct State;
    explicit CodecWaveEncoder(std::unique_ptr<State> state);
    bool encodeFrame(int samples, std::vector<std::uint8_t>& coded);
    bool receive(std::vector<std::uint8_t>& coded);

    std::unique_ptr<State> state;
};
