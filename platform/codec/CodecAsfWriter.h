#pragma once

// A Windows Media Audio file written through the codec libraries: an ASF container with one
// WMA (version 2) stream, its title, author and copyright in the header, fed 16-bit
// interleaved PCM blocks with their times in 100-nanosecond units.

#include <cstdint>
#include <memory>
#include <string>

class CodecAsfWriter {
public:
    struct Tags {
        std::string title;
        std::string author;
        std::string copyright;
    };

    // The lowest bit rate the encoder takes per channel set; below it nothing opens.
    static constexpr int lowestBitRate { 24000 };

    // The container and the encoder are both in the libraries here.
    static bool available();
    // Null when the file cannot be made or the encoder refuses the rate, channels or bit rate.
    static std::unique_ptr<CodecAsfWriter> open(const char* path, int sampleRate, int channels, int bitRate,
                                                const Tags& tags);
    ~CodecAsfWriter();
    CodecAsfWriter(const CodecAsfWriter&) = delete;
    CodecAsfWriter& operator=(const CodecAsfWriter&) = delete;

    // The first block's time places the stream; false on an encoder or write error.
    bool write(std::int64_t time, const void* samples, int byteCount);
    // The last samples, the encoder's rest and the index; false when any of it failed.
    bool finish();

private:
    struct State;
    explicit CodecAsfWriter(std::unique_ptr<State> state);
    bool encode(bool last);
    bool drain();

    std::unique_ptr<State> state;
};
