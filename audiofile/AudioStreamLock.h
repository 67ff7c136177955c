#pragma once

// Holds a stream's lock for the life of a scope.

#include "audiofile/AudioStream.h"

class AudioStreamLock {
public:
    explicit AudioStreamLock(AudioStream* stream) : stream(stream) { stream->lock(); }
    ~AudioStreamLock() { stream->unlock(); }
    AudioStreamLock(const AudioStreamLock&) = delete;
    AudioStreamLock& operator=(const AudioStreamLock&) = delete;

private:
    AudioStream* stream { nullptr };
};
