#include "testsupport/engine/MemorySource.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace testsupport {

MemorySource::MemorySource(std::int64_t frames, const std::function<float(std::int64_t)>& sample)
    : bytes(headerBytes + frames * sizeof(float)), frameCount(frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        const float v = sample(i);
        std::memcpy(bytes.data() + headerBytes + i * sizeof(float), &v, sizeof v);
    }
}

VE_Segment MemorySource::segment(int channel, std::int64_t position, std::int64_t length) {
    VE_Segment s;
    s.channel = channel;
    s.position = position;
    s.fileOffset = position;
    s.length = length;
    s.dataOffset = headerBytes;
    s.bits = 32;
    s.sampleType = VE_SampleFloat;
    s.format = VE_FormatMono32;
    s.memory = bytes.data();
    return s;
}

void MemorySource::appendLooped(int channel, std::int64_t first, std::int64_t end, std::int64_t offset) {
    assert(frameCount > 0 && offset >= 0);
    for (std::int64_t at = first; at < end;) {
        VE_Segment part = segment(channel, at, 0);
        part.fileOffset = (at + offset) % frameCount;
        part.length = std::min(end - at, frameCount - part.fileOffset);
        VE_append_segment(&part);
        at += part.length;
    }
}

namespace {

MemorySource* leftSource = nullptr;
MemorySource* rightSource = nullptr;

int feedBoth(std::int64_t first, std::int64_t end, int channel) {
    if (channel == 0 && leftSource != nullptr) leftSource->appendLooped(0, first, end);
    if (channel == 1 && rightSource != nullptr) rightSource->appendLooped(1, first, end);
    return 1;
}

}  // namespace

StereoFeed::StereoFeed(MemorySource& left, MemorySource& right) {
    leftSource = &left;
    rightSource = &right;
    VE_install_feeder(feedBoth);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_setParam(1, VE_ParamGains, 0, 16384, 0);
}

StereoFeed::~StereoFeed() {
    VE_install_feeder(nullptr);
    leftSource = rightSource = nullptr;
}

}  // namespace testsupport
