#pragma once

// A read-only stream of 16-bit interleaved samples decoded from the coded
// bytes of an input stream. The owner repositions the input and flushes the
// decoder; reading then continues from the new place.

#include "collect/FStream.h"

class AudioFile;

class AudioDecoder : public FStream {
    TARVEX_CLASS(AudioDecoder)

    static constexpr int readBlockSize = 65536;

    AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder() override;

    CmObject* clone() const override { return nullptr; }

    int write(const void*, int) override { return 0; }
    std::int64_t seek(std::int64_t, int) override { return -1; }
    // Decoded bytes delivered since open or the last flush.
    std::int64_t tell() override { return delivered; }
    void rewind() override { }
    std::int64_t getSize() override { return -1; }

    // Retains the input; false for none. The file and flags are not used.
    virtual bool open(FStream* input, AudioFile* file, int flags);
    // Releases the input.
    virtual bool close();

    // Bytes a reader best asks for at once.
    int getPreferredReadSize() const { return getMaximumReadSize(); }
    int getMaximumReadSize() const { return readBlockSize; }
    int getBlockSize() const { return readBlockSize; }

    FStream* getInput() const { return input; }

protected:
    FStream* input { nullptr };
    std::int64_t delivered { 0 };
};
