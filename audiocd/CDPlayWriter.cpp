#include "audiocd/CDPlayWriter.h"

#include "audiofile/AudioStream.h"
#include "audiofile/AudioStreamPlayer.h"
#include "platform/cd/CdDrive.h"

#include <algorithm>

namespace {

constexpr float cdRate = 44100.0f;
constexpr int cdChannels = 2;

AudioSampleFormat cdFormat() {
    AudioSampleFormat format;
    format.sampleRate = cdRate;
    format.frameSize = 4;
    format.bitsPerSample = 16;
    format.sampleType = AudioStream::signedSamples;
    format.channelCount = cdChannels;
    format.channelLayout = AudioStream::interleaved;
    return format;
}

}  // namespace

CDPlayWriter::CDPlayWriter(AudioStreamPlayer& player) : player(player) {
    converter.setSourceFormat(cdFormat());
    converter.setTargetFromStream(&player);
}

void CDPlayWriter::setRange(std::int32_t start, std::int32_t length, std::int32_t rest) {
    std::lock_guard hold(lock);
    rangeStart = start;
    rangeLength = length;
    tail = rest;
}

bool CDPlayWriter::write(const std::int16_t* frames, int count) {
    std::lock_guard hold(lock);
    if (stopped) return false;
    const std::size_t samples = static_cast<std::size_t>(count) * cdChannels;
    if (buffer.size() < samples) buffer.resize(samples);
    std::int64_t converted = count;
    if (!converter.convert(buffer.data(), frames, converted, false)) return false;
    for (int attempt = 0; attempt < writeAttempts && !stopped; ++attempt)
        if (player.writeFrames(converted, buffer.data()) >= 0) return true;
    return false;
}

std::int64_t CDPlayWriter::silenceFrames() const {
    const std::int64_t frames = player.getOutputLatency() - static_cast<std::int64_t>(tail) * CdDrive::framesPerSector;
    return std::max<std::int64_t>(frames, 0);
}

void CDPlayWriter::finish() {
    std::lock_guard hold(lock);
    if (stopped) return;
    if (const std::int64_t silence = silenceFrames(); silence > 0) {
        player.drain();
        const std::vector<float> zeros(static_cast<std::size_t>(silence) * cdChannels, 0.0f);
        player.writeFrames(silence, zeros.data());
    }
    player.abort();
    stopped = true;
}

void CDPlayWriter::stop() {
    player.abort();
    stopped = true;
}

std::int32_t CDPlayWriter::getPosition() {
    const std::int64_t frames = std::max<std::int64_t>(player.tell() - player.getOutputLatency(), 0);
    std::int64_t sectors = frames * CdDrive::sectorsPerSecond / static_cast<std::int64_t>(cdRate);
    if (sectors > rangeLength) {
        player.abort();
        sectors = rangeLength;
    }
    return rangeStart + static_cast<std::int32_t>(sectors);
}
