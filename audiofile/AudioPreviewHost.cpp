#include "audiofile/AudioPreviewHost.h"

#include <atomic>

namespace {

std::atomic<AudioPreviewHost*> installedPreviewHost { nullptr };

}  // namespace

AudioPreviewHost& AudioPreviewHost::current() {
    static AudioPreviewHost standard;
    AudioPreviewHost* host = installedPreviewHost.load(std::memory_order_acquire);
    return host ? *host : standard;
}

void AudioPreviewHost::install(AudioPreviewHost* host) {
    installedPreviewHost.store(host, std::memory_order_release);
}
