#pragma once

// Decodes MPEG audio Layer III from its input stream: the decoder of files
// whose stream information the Layer III decoder could state. Its input is
// fed as read, the decoder finds the first frame itself.

#include "audiocodec/MPEGDecoder.h"

class MP3FhDecoder : public MPEGDecoder {
    TARVEX_CLASS(MP3FhDecoder)

    MP3FhDecoder() = default;

protected:
    void feedBlock(const char* bytes, int count) override { feed(bytes, count); }
};
