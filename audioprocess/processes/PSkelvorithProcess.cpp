#include "audioprocess/processes/PSkelvorithProcess.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioStream.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "platform/stretch/TimestretchRecord.h"

#include <algorithm>
#include <cstring>

namespace {

const FInitializer skelvorithLoadHook(&PSkelvorithProcess::startUp, PSkelvorithProcess::hookName);
const FTerminator skelvorithUnloadHook(&PSkelvorithProcess::shutDown, PSkelvorithProcess::hookName);

// The sink's byte buffer with each channel's plane one after the other.
void skelvorithGather(TimestretchSink* sink, float* const* planes, std::int32_t frames) {
    const std::size_t planeBytes = static_cast<std::size_t>(frames) * sizeof(float);
    sink->output->resize(planeBytes * static_cast<std::size_t>(sink->channels));
    for (int c = 0; c < sink->channels; ++c)
        std::memcpy(sink->output->data() + planeBytes * static_cast<std::size_t>(c), planes[c], planeBytes);
}

}  // namespace

PSkelvorithProcess::EntryPoints PSkelvorithProcess::entryPoints {};

bool PSkelvorithProcess::startUp() {
    loadLibrary();
    return true;
}

bool PSkelvorithProcess::shutDown() {
    unloadLibrary();
    return true;
}

bool PSkelvorithProcess::loadLibrary() {
    entryPoints = EntryPoints { &NewTimestretch, &ProcessTimestretch, &DeleteTimestretch };
    return isLibraryLoaded();
}

void PSkelvorithProcess::unloadLibrary() {
    entryPoints = EntryPoints {};
}

bool PSkelvorithProcess::isLibraryLoaded() {
    return entryPoints.create && entryPoints.process && entryPoints.destroy;
}

void PSkelvorithProcess::prepareAccessor(AudioAccessor* accessor, int layout) {
    AudioStream* stream = accessor ? accessor->getStream() : nullptr;
    if (stream == nullptr) return;
    accessor->setSampleRate(stream->getSampleRate());
    accessor->setChannelCount(stream->getChannelCount());
    accessor->setBitsPerSample(32);
    accessor->setSampleType(AudioStream::floatSamples);
    accessor->setChannelLayout(layout);
}

void PSkelvorithProcess::packPlanes(float* const* planes, int channels, std::int32_t frames, float* into) {
    for (int c = 0; c < channels; ++c) {
        float* to = into + static_cast<std::size_t>(c) * static_cast<std::size_t>(frames);
        if (planes[c] != to) std::memmove(to, planes[c], static_cast<std::size_t>(frames) * sizeof(float));
    }
}

std::int32_t PSkelvorithProcess::writeStretchOutput(TimestretchRecord* record, float* const* planes,
                                                    std::int32_t frames) {
    auto* sink = static_cast<TimestretchSink*>(record->sink);
    if (sink == nullptr || frames <= 0) return -1;
    skelvorithGather(sink, planes, frames);
    const std::int64_t written = sink->writer->writeFrames(frames, sink->output->data(), false);
    if (written < 1) return -1;
    sink->delivered += static_cast<std::int32_t>(written);
    return 0;
}

std::int32_t PSkelvorithProcess::mixStretchOutput(TimestretchRecord* record, float* const* planes,
                                                  std::int32_t frames) {
    auto* sink = static_cast<TimestretchSink*>(record->sink);
    if (sink == nullptr || frames <= 0 || sink->voices < 1) return -1;
    skelvorithGather(sink, planes, frames);
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(sink->channels);
    if (sink->mixing->size() < samples * sizeof(float)) sink->mixing->resize(samples * sizeof(float));
    AudioAccessor* writer = sink->writer;
    const std::int64_t at = writer->getPosition();
    if (writer->readFrames(frames, sink->mixing->data()) < frames) return -1;
    auto* mixed = reinterpret_cast<float*>(sink->mixing->data());
    const auto* added = reinterpret_cast<const float*>(sink->output->data());
    const float share = 1.0f / static_cast<float>(sink->voices);
    for (std::size_t i = 0; i < samples; ++i) mixed[i] += added[i] * share;
    writer->setPosition(at);
    const std::int64_t written = writer->writeFrames(frames, mixed, false);
    if (written < 1) return -1;
    sink->delivered += static_cast<std::int32_t>(written);
    return 0;
}
