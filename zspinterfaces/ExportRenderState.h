#pragma once

// What one mixdown render shares with the engine's callbacks (the progress callback and
// the master tap): the engine that writes, the frames still to take, the latency still to
// drop and the converted channels of the block being gathered. The render and its
// callbacks run on one thread, so nothing here is locked.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AudioConverter;
class AMasterBus;
class CoderEngine;
class PAudioExportHost;

struct ExportRenderState {
    static constexpr int maxChannels { 16 };
    // Interleaved bytes are handed to the engine in writes of at least this size: one
    // write a block would cost a system call and a file position query every 1024 frames.
    static constexpr std::size_t writeBytes { 256 * 1024 };

    PAudioExportHost* host { nullptr };
    CoderEngine* engine { nullptr };
    AMasterBus* master { nullptr };
    std::int64_t remainingFrames { 0 };
    std::int32_t outputChannels { 0 };
    std::int32_t sourceChannels { 2 };
    std::int32_t bytesPerSample { 2 };
    std::int64_t bytesWritten { 0 };
    std::int64_t skipBytes { 0 };
    std::int64_t previousBlockBytes { 0 };
    double projectRate { 0.0 };
    double outputRate { 0.0 };
    double clockRate { 0.0 };
    bool progressShown { false };
    bool split { false };
    bool aborted { false };
    bool writeError { false };
    bool firstBlock { true };
    bool monoLeftHeld { false };
    std::vector<float> monoLeft;
    std::vector<float> samples;
    std::vector<std::uint8_t> converted;
    std::vector<std::uint8_t> interleaved;
    std::vector<std::vector<std::uint8_t>> channelData;
    std::vector<std::unique_ptr<AudioConverter>> converters;
    // Set when the samples convert one by one: the block's frames gathered, and the
    // converted bytes still to be written.
    std::unique_ptr<AudioConverter> frameConverter;
    std::vector<float> frames;
    std::vector<std::uint8_t> pending;
    std::size_t pendingBytes { 0 };

    ExportRenderState();
    ~ExportRenderState();
    ExportRenderState(const ExportRenderState&) = delete;
    ExportRenderState& operator=(const ExportRenderState&) = delete;
};
