#pragma once

// One MPEG audio decoding state (layers I to III) fed with coded bytes and
// giving 16-bit interleaved samples. Every object has its own state, so any
// number of files decode side by side. Encoder delay and padding are kept:
// the output starts with the first decoded sample of the first frame.

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

class MpegAudioDecoder {
public:
    // Status of a decode.
    static constexpr int decodeOk = 0;
    static constexpr int decodeNeedsInput = 1;
    static constexpr int decodeFailed = -1;

    MpegAudioDecoder() = default;
    MpegAudioDecoder(const MpegAudioDecoder&) = delete;
    MpegAudioDecoder& operator=(const MpegAudioDecoder&) = delete;
    ~MpegAudioDecoder();

    // False when the library cannot make a decoder.
    bool create();
    bool isCreated() const { return handle != nullptr; }
    // Bytes the decoder takes now; it queues without limit, so a fixed block.
    int freeInputSpace() const { return handle ? inputBlock : 0; }
    void fill(const void* bytes, int count);
    void setEndOfInput() { endOfInput = true; }
    // Decodes into output; produced receives the sample bytes written.
    int decode(void* output, int capacity, int& produced);
    // True once the input has ended and nothing more comes out.
    bool isFinished() const { return finished; }
    // Drops queued input and the decoding state.
    void reset();
    void destroy();

    static constexpr int inputBlock = 8192;

private:
    mpg123_handle_struct* handle { nullptr };
    bool endOfInput { false };
    bool finished { false };
};
