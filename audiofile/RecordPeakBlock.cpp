#include "audiofile/RecordPeakBlock.h"

RecordPeakBlock::RecordPeakBlock() : pairs(blockBytes, 0) {
}

bool RecordPeakBlock::feed(const std::uint8_t* bytes, int frameCount, const AudioPeakKernels::SampleLayout& layout) {
    if (overflow) return false;
    frames += frameCount;
    const int channels = layout.channels;
    const std::int64_t needed = static_cast<std::int64_t>(channels) *
                                ((static_cast<std::int64_t>(frames) + framesPerPeak - 1) / framesPerPeak) * 2;
    if (channels < 1 || channels > maxChannels || layout.bits < 8 || pairs.getSize() < needed) {
        overflow = true;
        return false;
    }
    const int completed =
        AudioPeakKernels::computePeakPairs(bytes, frameCount, layout, pairs.getData() + pairs.getLength(),
                                           positive.data(), negative.data(), framesInPeak, framesPerPeak);
    pairs.setLength(pairs.getLength() + static_cast<std::uint32_t>(completed * channels * 2));
    return true;
}

void RecordPeakBlock::clear() {
    frames = 0;
    framesInPeak = 0;
    overflow = false;
    pairs.clear();
}
