#pragma once

// A preview host without an operator graph for the player's tests: it counts what the
// player asks of it, and the test (or, when asked, a thread of its own standing for the
// engine) pulls the player's frames block by block.

#include "audiofile/AudioPreviewHost.h"
#include "audiofile/AudioStreamPlayer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace audiofile::test {

class FakePreviewHost : public AudioPreviewHost {
public:
    class FakePreviewer : public Previewer {
    public:
        FakePreviewer(FakePreviewHost& host, AudioStreamPlayer& player, int outputs)
            : host(host), player(player), outputs(outputs) { }
        ~FakePreviewer() override { stopEngine(); }
        int getBlockSize() const override { return host.blockSize; }

        // Pulls blocks on a thread of its own, a millisecond apart, until removed.
        void startEngine() {
            running.store(true);
            engine = std::thread([this] {
                std::vector<std::vector<float>> buffers(static_cast<std::size_t>(outputs),
                                                        std::vector<float>(static_cast<std::size_t>(host.blockSize)));
                std::vector<float*> rows;
                for (auto& buffer : buffers) rows.push_back(buffer.data());
                while (running.load()) {
                    const std::int64_t before = player.getFramesPlayed();
                    player.fillBuffers(rows.data(), outputs, host.blockSize);
                    if (player.getFramesPlayed() != before) {
                        for (int k = 0; k < outputs && k < 2; ++k)
                            host.heard[k].insert(host.heard[k].end(), buffers[k].begin(), buffers[k].end());
                        host.lastHeard.store(buffers[0].back());
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        void stopEngine() {
            running.store(false);
            if (engine.joinable()) engine.join();
        }

        FakePreviewHost& host;
        AudioStreamPlayer& player;
        int outputs { 0 };
        std::atomic<bool> running { false };
        std::thread engine;
    };

    FakePreviewHost() { install(this); }
    ~FakePreviewHost() override { install(nullptr); }

    float getMonoGain() const override { return monoGain; }
    std::unique_ptr<Previewer> makePreviewer(AudioStreamPlayer& player, int outputCount) override {
        if (!masterGain) return nullptr;
        ++made;
        lastOutputCount = outputCount;
        return std::make_unique<FakePreviewer>(*this, player, outputCount);
    }
    bool insertPreviewer(Previewer& previewer) override {
        ++inserted;
        if (engineThread) static_cast<FakePreviewer&>(previewer).startEngine();
        return true;
    }
    void removePreviewer(Previewer& previewer) override {
        static_cast<FakePreviewer&>(previewer).stopEngine();
        ++removed;
    }
    bool anyEffectSlotActive() const override { return effectsOn; }
    void suspendEffectSlots(bool restore) override {
        effectsOn = restore;
        suspensions.push_back(restore);
    }
    std::int64_t getOutputLatency() const override { return latency; }

    // Set up by the test.
    bool masterGain { true };
    int blockSize { 256 };
    float monoGain { 1.0f };
    bool effectsOn { false };
    bool engineThread { false };
    std::int64_t latency { 0 };
    // What the player did.
    int made { 0 };
    int inserted { 0 };
    int removed { 0 };
    int lastOutputCount { 0 };
    std::vector<bool> suspensions;
    // The first two outputs of the blocks the engine thread took, once it has stopped.
    std::vector<float> heard[2];
    // The last frame of the first output, readable while the engine thread runs.
    std::atomic<float> lastHeard { 0.0f };
};

}  // namespace audiofile::test
