#include "audioprocess/processes/PGeneratorPlayer.h"

#include "audiofile/AudioStreamPlayer.h"
#include "audioprocess/dsp/PConvert.h"
#include "collect/FClass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

TARVEX_DEFINE_CLASS(PGeneratorPlayer, CmObject, 0)

PGeneratorPlayer::PGeneratorPlayer() : block(static_cast<std::size_t>(blockFrames) * channels) {
    buildTable();
}

PGeneratorPlayer::PGeneratorPlayer(float rate)
    : player(new AudioStreamPlayer(static_cast<float>(static_cast<int>(rate)), channels)),
      block(static_cast<std::size_t>(blockFrames) * channels),
      sampleRate(rate) {
    buildTable();
    if (!player->open(AudioStream::openReadWrite)) player.reset();
}

PGeneratorPlayer::~PGeneratorPlayer() {
    if (player) player->close();
}

void PGeneratorPlayer::setVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
}

void PGeneratorPlayer::buildTable() {
    table.resize(tableSize);
    for (int i = 0; i < tableSize; ++i) table[static_cast<std::size_t>(i)] = std::cos(6.283185f / tableSize * i);
}

void PGeneratorPlayer::setVoices(const std::uint8_t* keys, const std::int32_t* cents, const float* gains, int count) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    phases.assign(n, 0.0f);
    increments.assign(n, 0.0f);
    amplitudes.assign(n, 0.0f);
    const float s = std::pow(2.0f, 1.0f / 12.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float f = PConvert::sharedConverter().noteToFrequency(keys[i]);
        if (cents[i] > 0) f *= std::pow(s, cents[i] * 0.01f);
        if (cents[i] < 0) f /= std::pow(s, -cents[i] * 0.01f);
        increments[i] = sampleRate > 0.0f ? f * tableSize / sampleRate : 0.0f;
        amplitudes[i] = gains[i];
    }
}

double PGeneratorPlayer::getVoiceFrequency(int voice) const {
    if (voice < 0 || voice >= getVoiceCount() || sampleRate <= 0.0f) return 0.0;
    return increments[static_cast<std::size_t>(voice)] * sampleRate / tableSize;
}

// Left plane then right plane, both the sum of the voices.
void PGeneratorPlayer::renderBlock(float* planes, std::int32_t frames, float& envelope, float slope) {
    std::fill(planes, planes + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    const float wrap = static_cast<float>(tableSize - 1);
    for (std::int32_t i = 0; i < frames; ++i) {
        float sample = 0.0f;
        for (std::size_t v = 0; v < phases.size(); ++v) {
            float& phase = phases[v];
            phase += increments[v];
            while (phase >= wrap) phase -= wrap;
            const auto j = static_cast<std::size_t>(phase);
            const float frac = phase - static_cast<float>(j);
            sample += ((1.0f - frac) * table[j] + frac * table[j + 1]) * envelope * amplitudes[v];
        }
        planes[i] += sample;
        planes[frames + i] += sample;
        envelope += slope;
    }
}

bool PGeneratorPlayer::play(int milliseconds) {
    if (phases.empty() || !player) return false;
    std::fill(phases.begin(), phases.end(), 0.0f);
    const auto total = static_cast<std::int64_t>(milliseconds * static_cast<double>(sampleRate) * 0.001);
    std::int64_t remaining = total;
    float envelope = 0.0f;
    const std::int64_t startPlayed = player->getFramesPlayed();
    const std::int64_t startWritten = player->getFramesWritten();
    while (remaining > 0) {
        const auto f = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, blockFrames));
        float slope = 0.0f;
        if (remaining == total)
            slope = volume / static_cast<float>(f);
        else if (remaining <= blockFrames)
            slope = -volume / static_cast<float>(remaining);
        renderBlock(block.data(), f, envelope, slope);
        if (player->writeFrames(f, block.data()) < 0) break;
        remaining -= f;
    }
    lastRendered = total - remaining;
    const std::int64_t written = player->getFramesWritten() - startWritten;
    // The graph takes whole blocks: silence behind the tone lets its last frames through.
    std::fill(block.begin(), block.end(), 0.0f);
    for (int i = 0; i < trailingBlocks; ++i) player->writeFrames(blockFrames, block.data());
    // Waits until the tone was taken, bounded by the tone, the latency and a second.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds) +
                       std::chrono::milliseconds(spareWaitMs) +
                       std::chrono::milliseconds(player->getOutputLatency() * 1000 /
                                                 std::max<std::int64_t>(static_cast<std::int64_t>(sampleRate), 1));
    while (player->getFramesPlayed() - startPlayed < written && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitStepMs));
    return true;
}
