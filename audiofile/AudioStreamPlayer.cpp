#include "audiofile/AudioStreamPlayer.h"

#include "audiofile/SampleRing.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <thread>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioStreamPlayer, AudioStream, 0)

AudioStreamPlayer::AudioStreamPlayer(float sampleRate, int channelCount)
    : rate(sampleRate), channels(std::max(channelCount, 1)) {
}

AudioStreamPlayer::~AudioStreamPlayer() {
    close();
}

bool AudioStreamPlayer::open(int mode) {
    if (mode != openReadWrite) return false;
    stopping.store(false, std::memory_order_release);
    framesPlayed.store(0, std::memory_order_release);
    framesWritten.store(0, std::memory_order_release);
    if (opened) return true;
    host = &AudioPreviewHost::current();
    monoGain = host->getMonoGain();
    if (!allocateRings()) return false;
    previewer = host->makePreviewer(*this, std::max(channels, minimumOutputs));
    if (previewer == nullptr) {
        freeRings();
        return false;
    }
    effectsSuspended = host->anyEffectSlotActive();
    if (effectsSuspended) host->suspendEffectSlots(false);
    if (!host->insertPreviewer(*previewer)) {
        if (effectsSuspended) host->suspendEffectSlots(true);
        effectsSuspended = false;
        previewer.reset();
        freeRings();
        return false;
    }
    opened = true;
    return true;
}

bool AudioStreamPlayer::close() {
    if (!opened) return true;
    if (!isStopping()) drain();
    stopping.store(true, std::memory_order_release);
    host->removePreviewer(*previewer);
    if (effectsSuspended) host->suspendEffectSlots(true);
    effectsSuspended = false;
    previewer.reset();
    freeRings();
    opened = false;
    return true;
}

bool AudioStreamPlayer::allocateRings() {
    capacity = ringCapacity;
    rings.reset(new (std::nothrow) SampleRing[static_cast<std::size_t>(channels)]);
    if (rings == nullptr) return false;
    for (int k = 0; k < channels; ++k) {
        if (!rings[k].allocate(capacity)) {
            freeRings();
            return false;
        }
    }
    return true;
}

void AudioStreamPlayer::freeRings() {
    rings.reset();
}

void AudioStreamPlayer::abort() {
    stopping.store(true, std::memory_order_release);
}

void AudioStreamPlayer::pause(std::chrono::milliseconds span) {
    std::this_thread::sleep_for(span);
}

std::int64_t AudioStreamPlayer::writeFrames(std::int64_t count, const void* buffer) {
    if (!opened || count <= 0) return count;
    if (buffer == nullptr) return -1;
    const auto* block = static_cast<const float*>(buffer);
    if (count < capacity) return writePiece(count, block, count);
    const std::int64_t pieceSize = capacity - pieceMargin;
    for (std::int64_t done = 0; done < count && !isStopping(); done += pieceSize) {
        const std::int64_t piece = std::min(pieceSize, count - done);
        if (writePiece(piece, block + done, count) < 0) return -1;
    }
    return count;
}

// Room is judged on ring 0 for every channel. Above half full the writer waits one step
// first, so that a preview never runs far ahead of what is heard.
std::int64_t AudioStreamPlayer::writePiece(std::int64_t count, const float* block, std::int64_t stride) {
    const auto frames = static_cast<std::int32_t>(count);
    for (int waits = 0; !isStopping(); ++waits) {
        if (rings[0].getFreeSpace() > frames) {
            if (rings[0].getFillLevel() > capacity / 2) {
                pause(waitStep);
                if (isStopping()) break;
            }
            copyIntoRings(frames, block, stride);
            framesWritten.fetch_add(count, std::memory_order_acq_rel);
            break;
        }
        if (waits == roomWaitLimit) return -1;
        pause(waitStep);
    }
    return count;
}

// Ring 0 last: once its write index moves, the reader finds every other channel's
// samples of those frames in place. A one-channel preview sounds on two outputs, so
// its samples are scaled by the pan law's centre gain.
void AudioStreamPlayer::copyIntoRings(std::int32_t count, const float* block, std::int64_t stride) {
    const float gain = channels == 1 ? monoGain : 1.0f;
    for (int k = channels - 1; k >= 0; --k) rings[k].write(block + k * stride, count, gain);
}

// Ring 0 last here too: once its read index moves, the writer may overwrite the frames
// of every channel.
bool AudioStreamPlayer::fillBuffers(float* const* outputs, int outputCount, int frames) {
    assert(outputCount >= channels);
    const bool stopped = isStopping() || rings == nullptr;
    if (!stopped && frames > 0 && outputCount >= channels && rings[0].getFillLevel() >= frames) {
        for (int k = channels - 1; k >= 0; --k) rings[k].read(outputs[k], frames);
        for (int k = channels; k < outputCount; ++k) std::copy_n(outputs[k % channels], frames, outputs[k]);
        framesPlayed.fetch_add(frames, std::memory_order_acq_rel);
        return true;
    }
    for (int k = 0; k < outputCount; ++k) std::fill_n(outputs[k], std::max(frames, 0), 0.0f);
    return !stopped;
}

void AudioStreamPlayer::drain() {
    const int block = previewer != nullptr ? previewer->getBlockSize() : 0;
    if (block <= 0 || rings == nullptr) return;
    for (int round = 0; round < drainRounds; ++round) {
        const std::int32_t buffered = rings[0].getFillLevel();
        if (buffered % block != 0) {
            const std::int64_t padding = block - buffered % block;
            const std::vector<float> silence(static_cast<std::size_t>(padding * channels), 0.0f);
            writeFrames(padding, silence.data());
        } else if (buffered == 0) {
            break;
        } else {
            pause(waitStep);
        }
    }
    for (int k = 0; k < channels; ++k) rings[k].reset();
}

std::int64_t AudioStreamPlayer::getOutputLatency() const {
    return (host != nullptr ? host : &AudioPreviewHost::current())->getOutputLatency();
}
