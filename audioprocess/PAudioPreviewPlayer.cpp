#include "audioprocess/PAudioPreviewPlayer.h"

#include "collect/FClass.h"
#include "storage/FNPath.h"

#include <thread>

TARVEX_DEFINE_CLASS(PAudioPreviewPlayer, AudioStream, 0)

PAudioPreviewPlayer::PAudioPreviewPlayer(float rate, int channels)
    : rate(rate > 0.0f ? rate : 44100.0f), channels(channels > 0 ? channels : 1) {
}

std::int64_t PAudioPreviewPlayer::writeFrames(std::int64_t count, const void* buffer) {
    if (count < 0 || buffer == nullptr) return -1;
    const auto now = std::chrono::steady_clock::now();
    if (written.load() == 0) started = now;
    const double ahead = static_cast<double>(written.load()) / rate - bufferSeconds;
    const auto due =
        started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(ahead));
    if (due > now) std::this_thread::sleep_until(due);
    if (count > 0) lastSample.store(static_cast<const float*>(buffer)[(count - 1) * channels]);
    written.fetch_add(count);
    return count;
}
