#pragma once

// A media file opened through the codec libraries: which audio and video
// streams it holds, and each audio stream decoded into interleaved samples of
// the rate and width the caller asks for. This is the only place that knows
// the libraries; callers see plain numbers and bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CodecMediaFile {
public:
    // Sample kinds of a decoding target.
    static constexpr int unsignedSamples { 0 };
    static constexpr int signedSamples { 1 };
    static constexpr int floatSamples { 2 };

    struct StreamInfo {
        int sampleRate { 0 };
        int channels { 0 };
        // Width of the stored samples where the codec has one, else 0 (coded data).
        int bitsPerSample { 0 };
        double seconds { 0.0 };
        std::string codecName;
    };

    struct VideoInfo {
        double frameRate { 0.0 };
        std::int64_t frameCount { 0 };
        int width { 0 };
        int height { 0 };
    };

    // Samples handed to the caller, in the stream's channels: 8 (unsigned), 16 or 32
    // (signed) bits, or 32-bit floats.
    struct Target {
        int sampleRate { 44100 };
        int bits { 16 };
        int sampleKind { signedSamples };
    };

    enum class Result { done, failed, aborted };

    // Receives each block of decoded frames; answering false aborts the decoding.
    using Sink = std::function<bool(const void* frames, std::int64_t count)>;

    CodecMediaFile();
    CodecMediaFile(const CodecMediaFile&) = delete;
    CodecMediaFile& operator=(const CodecMediaFile&) = delete;
    ~CodecMediaFile();

    bool open(const char* path);
    void close();
    bool isOpen() const;
    int getAudioStreamCount() const;
    int getVideoStreamCount() const;
    // Audio stream n counts only the audio streams, in the file's order.
    bool getAudioStreamInfo(int n, StreamInfo& info) const;
    Result decodeAudioStream(int n, const Target& target, const Sink& sink);
    // The first video stream's pictures; false without one.
    bool getVideoInfo(VideoInfo& info) const;

private:
    struct State;
    std::unique_ptr<State> state;
};
