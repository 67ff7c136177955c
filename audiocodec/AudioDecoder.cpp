#include "audiocodec/AudioDecoder.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioDecoder, FStream, 0)

AudioDecoder::~AudioDecoder() {
    if (input != nullptr) input->release();
}

bool AudioDecoder::open(FStream* stream, AudioFile*, int) {
    if (stream == nullptr) return false;
    stream->retain();
    if (input != nullptr) input->release();
    input = stream;
    return true;
}

bool AudioDecoder::close() {
    if (input != nullptr) {
        input->release();
        input = nullptr;
    }
    return true;
}
