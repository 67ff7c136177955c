#pragma once

// The MP3 file's encoder stream: 16-bit signed samples in, Layer III frames out to the
// output stream. A write of 0 bytes drains the encoder; the VBR header frame it then
// reports goes over the placeholder frame the output starts with.

#include "audiocodec/AudioEncoder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CodecMp3Encoder;
class MP3EncoderAttribute;

class MP3FhEncoder : public AudioEncoder {
    TARVEX_CLASS(MP3FhEncoder)

    static constexpr int outputCapacity { 8192 };

    MP3FhEncoder();
    MP3FhEncoder(const MP3FhEncoder&) = delete;
    MP3FhEncoder& operator=(const MP3FhEncoder&) = delete;
    ~MP3FhEncoder() override;

    // Only 16-bit signed sources; their format becomes the encoder's.
    bool takeFormat(AudioStream* source);
    // Settings that are not MP3 encoding settings, or a source of another width, fail.
    bool open(AudioStream* source, CmObject* settings) override;
    // False while no encoder is open.
    bool setOutput(FStream* stream) override;
    bool close() override;
    // Encodes the bytes and writes the coded frames; 0 bytes drain. The bytes taken, 0
    // when the encoder failed.
    int write(const void* source, int count) override;
    // False while no encoder is open; else the header frame of what was encoded.
    bool getVBRHeader(std::vector<unsigned char>& buffer);

    bool isOpen() const { return encoder != nullptr; }
    // The encoder in use, null while closed.
    CodecMp3Encoder* getEncoder() const { return encoder.get(); }

private:
    bool openWith(const MP3EncoderAttribute& settings);

    float sampleRate { 44100.0F };
    std::int16_t bitsPerSample { 16 };
    std::int16_t channelCount { 2 };
    std::int32_t sampleType { 1 };
    std::unique_ptr<CodecMp3Encoder> encoder;
    std::vector<unsigned char> coded;
};
