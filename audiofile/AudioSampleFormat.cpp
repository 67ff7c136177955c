#include "audiofile/AudioSampleFormat.h"

#include "audiofile/AudioStream.h"

AudioSampleFormat AudioSampleFormat::of(AudioStream* stream) {
    AudioSampleFormat format;
    format.sampleRate = stream->getSampleRate();
    format.frameSize = stream->getFrameSize();
    format.bitsPerSample = stream->getBitsPerSample();
    format.sampleType = stream->getSampleType();
    format.byteSwapped = stream->isByteSwapped();
    format.channelCount = stream->getChannelCount();
    format.channelLayout = stream->getChannelLayout();
    return format;
}
