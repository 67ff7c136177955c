#pragma once

// Decodes MPEG audio of every layer (I, II and III) from its input stream.
// An ID3 version 2 tag at the start of the input is dropped before the
// decoder sees a byte, so the first byte it is given is the first frame's.

#include "audiocodec/AudioDecoder.h"
#include "platform/codec/MpegAudioDecoder.h"

#include <vector>

class MPEGDecoder : public AudioDecoder {
    TARVEX_CLASS(MPEGDecoder)

    static constexpr int inputBlockSize = 8192;

    MPEGDecoder() = default;

    int read(void* destination, int count) override;
    // Call after the input was repositioned: queued input and state go.
    void flush() override;
    bool open(FStream* stream, AudioFile* file, int flags) override;
    bool close() override;

    // Bytes of the ID3 version 2 tag the ten bytes begin, header and footer
    // included; 0 when they begin none.
    static std::int64_t leadingTagSize(const unsigned char* bytes, int count);

    // What reached the decoder since open or the last flush: bytes, blocks
    // and the first byte (-1 before any).
    std::int64_t getFedBytes() const { return fedBytes; }
    int getFedBlocks() const { return fedBlocks; }
    int getFirstFedByte() const { return firstFedByte; }

protected:
    // Gives one block read from the input to the decoder.
    virtual void feedBlock(const char* bytes, int count);
    void feed(const char* bytes, int count);

    MpegAudioDecoder decoder;
    std::vector<char> inputBuffer;
    bool endOfInput { false };
    bool tagPassed { false };
    std::int64_t tagRemaining { 0 };
    std::int64_t fedBytes { 0 };
    int fedBlocks { 0 };
    int firstFedByte { -1 };
};
