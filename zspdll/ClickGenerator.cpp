#include "zspdll/ClickGenerator.h"

#include <algorithm>
#include <cmath>

namespace zsp {

namespace {

std::vector<float> builtInClick(double frequency, int sampleRate, float level) {
    const int frames = sampleRate / 40;  // 25 ms
    std::vector<float> sound(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        sound[i] = static_cast<float>(level * std::sin(2.0 * M_PI * frequency * t) * std::exp(-t * 180.0));
    }
    return sound;
}

std::vector<float> fromSamples(const std::int16_t* samples, int frames, float level) {
    std::vector<float> sound(std::max(frames, 0));
    for (int i = 0; i < frames; ++i) sound[i] = samples[i] / 32768.0f * level;
    return sound;
}

}  // namespace

void ClickGenerator::makeSounds(const std::int16_t* high, const std::int16_t* low, int frames, int highLevel,
                                int lowLevel, int sampleRate) {
    const float highGain = std::clamp(highLevel, 0, 32767) / 32767.0f;
    const float lowGain = std::clamp(lowLevel, 0, 32767) / 32767.0f;
    sounds[0] = high != nullptr && frames > 0 ? fromSamples(high, frames, highGain)
                                              : builtInClick(2000.0, sampleRate, highGain);
    sounds[1] =
        low != nullptr && frames > 0 ? fromSamples(low, frames, lowGain) : builtInClick(1000.0, sampleRate, lowGain);
    for (Voice& voice : voices) voice.kind = -1;
}

void ClickGenerator::addAtPosition(int kind, std::int64_t position) {
    if (pendingCount < maxPending && (kind == 0 || kind == 1))
        pending[pendingCount++] = Pending { kind, false, position, 0 };
}

void ClickGenerator::addAtTime(int kind, double nanoseconds) {
    if (pendingCount < maxPending && (kind == 0 || kind == 1))
        pending[pendingCount++] = Pending { kind, true, 0, nanoseconds };
}

void ClickGenerator::clear() {
    pendingCount = 0;
}

bool ClickGenerator::render(float* left, float* right, int frames, bool playing, int playFrom, std::int64_t position,
                            double nanoseconds, double nanosecondsPerFrame) {
    bool sounded = false;
    for (Voice& voice : voices)
        if (voice.kind >= 0) {
            sound(voice, 0, left, right, frames);
            sounded = true;
        }
    int kept = 0;
    const double blockEnd = nanoseconds + frames * nanosecondsPerFrame;
    for (int i = 0; i < pendingCount; ++i) {
        const Pending& click = pending[i];
        int delay = -1;
        if (click.byTime && click.nanoseconds < blockEnd)
            delay = std::max(0, static_cast<int>((click.nanoseconds - nanoseconds) / nanosecondsPerFrame));
        else if (!click.byTime && playing && click.position < position + frames)
            delay = static_cast<int>(std::max<std::int64_t>(click.position - position, playFrom));
        if (delay >= 0) {
            startVoice(click.kind, std::min(delay, frames - 1), left, right, frames);
            sounded = true;
        } else {
            pending[kept++] = click;
        }
    }
    pendingCount = kept;
    return sounded;
}

void ClickGenerator::startVoice(int kind, int delay, float* left, float* right, int frames) {
    Voice* free = &voices[0];
    for (Voice& voice : voices)
        if (voice.kind < 0) {
            free = &voice;
            break;
        }
    free->kind = kind;
    free->offset = 0;
    sound(*free, delay, left, right, frames);
}

void ClickGenerator::sound(Voice& voice, int from, float* left, float* right, int frames) {
    const std::vector<float>& samples = sounds[voice.kind];
    const int count = std::min<int>(frames - from, static_cast<int>(samples.size()) - voice.offset);
    for (int i = 0; i < count; ++i) {
        const float s = samples[voice.offset + i] * gain;
        left[from + i] += s;
        if (right != nullptr) right[from + i] += s;
    }
    voice.offset += std::max(count, 0);
    if (voice.offset >= static_cast<int>(samples.size())) voice.kind = -1;
}

}  // namespace zsp
