#pragma once

// A write-only stream that takes sample bytes and writes their coded form to an output
// stream. Opened on the source whose format it codes; the output is set after.

#include "collect/FStream.h"

class AudioStream;

class AudioEncoder : public FStream {
    TARVEX_CLASS(AudioEncoder)

    AudioEncoder() = default;
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;
    ~AudioEncoder() override;

    CmObject* clone() const override { return nullptr; }

    int read(void*, int) override { return 0; }
    std::int64_t seek(std::int64_t, int) override { return -1; }
    std::int64_t tell() override { return 0; }
    void rewind() override { }
    std::int64_t getSize() override { return -1; }

    // The source's format and the settings (null: the encoder's defaults).
    virtual bool open(AudioStream* source, CmObject* settings) = 0;
    // Retains the stream the coded bytes go to; false for none.
    virtual bool setOutput(FStream* stream);
    // Releases the output.
    virtual bool close();

    FStream* getOutput() const { return output; }

protected:
    FStream* output { nullptr };
};
