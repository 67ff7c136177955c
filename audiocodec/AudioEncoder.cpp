#include "audiocodec/AudioEncoder.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioEncoder, FStream, 0)

AudioEncoder::~AudioEncoder() {
    if (output != nullptr) output->release();
}

bool AudioEncoder::setOutput(FStream* stream) {
    if (stream == nullptr) return false;
    stream->retain();
    if (output != nullptr) output->release();
    output = stream;
    return true;
}

bool AudioEncoder::close() {
    if (output != nullptr) output->release();
    output = nullptr;
    return true;
}
