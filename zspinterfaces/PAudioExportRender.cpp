// The render of the mixdown export: the engine runs the mixer offline block by block; the
// progress callback installs the master tap before each block, and the tap converts each
// master channel and hands it to the export engine. An interleaved file whose samples
// convert one by one takes the master's channels side by side as floats, converts the
// frames in one pass and gets them in large writes.

#include "aoperator/AMasterBus.h"
#include "aoperator/AMasterInsert.h"
#include "aoperator/AOperatorContainer.h"
#include "audiofile/AudioConverter.h"
#include "audiofile/AudioStream.h"
#include "collect/CmText.h"
#include "exportengines/CoderEngine.h"
#include "storage/FNFileSystem.h"
#include "zspdll/VE.h"
#include "zspinterfaces/ExportRenderState.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The render under way, for the engine's callbacks.
ExportRenderState* currentState = nullptr;

struct CurrentState {
    explicit CurrentState(ExportRenderState& state) { currentState = &state; }
    ~CurrentState() { currentState = nullptr; }
    CurrentState(const CurrentState&) = delete;
    CurrentState& operator=(const CurrentState&) = delete;
};

std::int16_t exportTap(int channel, float* samples, int bytes, void* user);

bool exportProgress(std::int32_t position, std::int32_t offset) {
    ExportRenderState* state = currentState;
    if (state == nullptr) return false;
    if (position == -1 && (offset == -1 || offset == 0)) {
        state->host->resetActiveEffects();
        return true;
    }
    if (state->aborted) return false;
    if (state->master != nullptr) state->master->setTap(true, exportTap, state);
    state->host->idle();
    const std::int64_t frame = static_cast<std::int64_t>(position) + offset;
    if (state->clockRate > 0.0) state->host->advanceOfflineClock(frame / state->clockRate);
    if (state->progressShown && !state->host->setProgress(frame / PAudioExport::progressUnit)) state->aborted = true;
    return !state->aborted;
}

// Frames of the last block that lie past the end are cut; answers the bytes that remain.
int cutToRange(ExportRenderState& state, int channel, int bytes) {
    if (channel == 0) state.remainingFrames -= bytes / 4;
    if (state.remainingFrames < 0) bytes -= static_cast<int>(std::min<std::int64_t>(-state.remainingFrames * 4, bytes));
    return bytes;
}

// Room for at least the bytes; grown, never cleared: every block overwrites what it uses.
std::uint8_t* roomFor(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
    if (buffer.size() < bytes) buffer.resize(bytes);
    return buffer.data();
}

// The converted block of a channel in `into`; its byte count.
int convertBlock(ExportRenderState& state, int channel, const float* samples, int frames,
                 std::vector<std::uint8_t>& into) {
    AudioConverter* converter = state.converters[channel].get();
    const double ratio = state.projectRate > 0.0 ? state.outputRate / state.projectRate : 1.0;
    const auto bound = static_cast<std::size_t>(std::ceil(frames * ratio)) + 16;
    std::uint8_t* target = roomFor(into, bound * static_cast<std::size_t>(state.bytesPerSample));
    std::int64_t count = frames;
    // The range's last block lets the rate converter give out what it still holds.
    const bool last = state.remainingFrames <= 0;
    if (!converter->convert(target, samples, count, last)) return -1;
    return static_cast<int>(count) * state.bytesPerSample;
}

// Drops the bytes of the master inserts' delay at the start; answers the offset of what is kept.
int skipLatency(ExportRenderState& state, int channel, bool interleave, int& bytes) {
    if (state.skipBytes <= 0) return 0;
    int dropped = 0;
    if (interleave) {
        state.previousBlockBytes = bytes;
        dropped = static_cast<int>(std::min<std::int64_t>(state.skipBytes, bytes));
        state.skipBytes -= bytes;
    } else {
        if (channel == 0) {
            if (!state.firstBlock)
                state.skipBytes = std::max<std::int64_t>(state.skipBytes - state.previousBlockBytes, 0);
            state.firstBlock = false;
            state.previousBlockBytes = bytes;
        }
        dropped = static_cast<int>(std::min<std::int64_t>(state.skipBytes, bytes));
    }
    bytes -= dropped;
    return dropped;
}

// Samples of a width known at compile time, so that each copy is a move of that many bytes.
template <int width>
void interleaveSamples(ExportRenderState& state, std::uint8_t* target, int frames) {
    const int channels = state.sourceChannels;
    for (int c = 0; c < channels; ++c) {
        const std::uint8_t* source = state.channelData[c].data();
        std::uint8_t* into = target + c * width;
        for (int frame = 0; frame < frames; ++frame)
            std::memcpy(into + frame * channels * width, source + frame * width, width);
    }
}

// The channels of one block side by side, frame by frame, in state.interleaved.
int interleaveChannels(ExportRenderState& state, int bytes) {
    const int width = state.bytesPerSample;
    const int frames = bytes / width;
    std::uint8_t* target = roomFor(state.interleaved, static_cast<std::size_t>(bytes) * state.sourceChannels);
    switch (width) {
    case 1: interleaveSamples<1>(state, target, frames); break;
    case 2: interleaveSamples<2>(state, target, frames); break;
    case 3: interleaveSamples<3>(state, target, frames); break;
    case 4: interleaveSamples<4>(state, target, frames); break;
    default:
        for (int frame = 0; frame < frames; ++frame)
            for (int c = 0; c < state.sourceChannels; ++c)
                std::memcpy(target + (frame * state.sourceChannels + c) * width,
                            state.channelData[c].data() + frame * width, static_cast<std::size_t>(width));
    }
    return bytes * state.sourceChannels;
}

bool handToEngine(ExportRenderState& state, int channel, const std::uint8_t* data, int bytes) {
    if (bytes <= 0) return true;
    if (state.engine->writeSamples(channel, bytes, data) < 0) {
        state.writeError = true;
        state.aborted = true;
        return false;
    }
    state.bytesWritten += bytes;
    return true;
}

bool handPendingToEngine(ExportRenderState& state) {
    const int bytes = static_cast<int>(state.pendingBytes);
    state.pendingBytes = 0;
    return handToEngine(state, 0, state.pending.data(), bytes);
}

// Two channels side by side, four frames to a pair of vector stores.
void interleavePair(const float* left, const float* right, float* frames, int count) {
    int frame = 0;
#if defined(__SSE2__)
    for (; frame + 4 <= count; frame += 4) {
        const __m128 l = _mm_loadu_ps(left + frame);
        const __m128 r = _mm_loadu_ps(right + frame);
        _mm_storeu_ps(frames + 2 * frame, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(frames + 2 * frame + 4, _mm_unpackhi_ps(l, r));
    }
#endif
    for (; frame < count; ++frame) {
        frames[2 * frame] = left[frame];
        frames[2 * frame + 1] = right[frame];
    }
}

// A channel's block in its place among the block's interleaved frames. The master clears
// each channel once it is tapped, so a pair's left waits in a copy for its right.
void gatherChannel(ExportRenderState& state, int channel, const float* samples, int frames) {
    const int channels = state.sourceChannels;
    const std::size_t needed = static_cast<std::size_t>(frames) * channels;
    if (state.frames.size() < needed) state.frames.resize(needed);
    if (channels == 2) {
        if (channel == 0) {
            state.samples.assign(samples, samples + frames);
        } else {
            interleavePair(state.samples.data(), samples, state.frames.data(),
                           std::min(frames, static_cast<int>(state.samples.size())));
        }
        return;
    }
    float* into = state.frames.data() + channel;
    for (int frame = 0; frame < frames; ++frame) into[frame * channels] = samples[frame];
}

// The gathered frames converted at the end of the bytes waiting for the engine, which
// gets them once they fill a write.
int convertGathered(ExportRenderState& state, int frames) {
    const std::size_t frameBytes = static_cast<std::size_t>(state.bytesPerSample) * state.sourceChannels;
    const std::size_t needed = state.pendingBytes + static_cast<std::size_t>(frames) * frameBytes;
    if (state.pending.size() < needed) state.pending.resize(std::max(needed, ExportRenderState::writeBytes + needed));
    std::uint8_t* target = state.pending.data() + state.pendingBytes;
    std::int64_t count = frames;
    if (!state.frameConverter->convert(target, state.frames.data(), count, state.remainingFrames <= 0)) return 0;
    int converted = static_cast<int>(count * static_cast<std::int64_t>(frameBytes));
    const int dropped = skipLatency(state, 0, true, converted);
    if (dropped > 0) std::memmove(target, target + dropped, static_cast<std::size_t>(converted));
    state.pendingBytes += static_cast<std::size_t>(converted);
    if (state.pendingBytes < ExportRenderState::writeBytes) return 1;
    return handPendingToEngine(state) ? 1 : 0;
}

std::int16_t exportTap(int channel, float* samples, int bytes, void* user) {
    auto* state = static_cast<ExportRenderState*>(user);
    if (samples == nullptr || bytes == 0) {
        if (state != nullptr && state->master != nullptr) state->master->setTap(false, nullptr, nullptr);
        if (state != nullptr) state->host->resetActiveEffects();
        return 0;
    }
    if (state == nullptr || channel >= state->sourceChannels || state->aborted) return 0;
    bytes = cutToRange(*state, channel, bytes);
    if (bytes <= 0) return 0;
    const bool mono = state->outputChannels == 1;
    const bool interleave = !state->split && state->outputChannels > 1;
    if (channel >= static_cast<int>(state->converters.size()) && !mono) return 0;
    const int frames = bytes / 4;
    const float* source = samples;
    if (mono) {
        if (channel == 0) {
            state->monoLeft.assign(samples, samples + frames);
            state->monoLeftHeld = true;
            return 1;
        }
        if (channel != 1 || !state->monoLeftHeld) return 0;
        state->samples.assign(samples, samples + frames);
        for (int i = 0; i < frames && i < static_cast<int>(state->monoLeft.size()); ++i)
            state->samples[i] = (state->monoLeft[i] + state->samples[i]) * 0.5f;
        state->monoLeftHeld = false;
        channel = 0;
        source = state->samples.data();
    }
    // Samples that convert one by one convert as frames, once the last channel is in.
    if (interleave && state->frameConverter != nullptr) {
        gatherChannel(*state, channel, source, frames);
        return channel == state->sourceChannels - 1 ? convertGathered(*state, frames) : 1;
    }
    // The channels of an interleaved file wait for the last one in their own buffers.
    std::vector<std::uint8_t>& into = interleave ? state->channelData[channel] : state->converted;
    int converted = convertBlock(*state, channel, source, frames, into);
    if (converted < 0) return 0;
    const std::uint8_t* data = into.data();
    if (interleave) {
        if (channel != state->sourceChannels - 1) return 1;
        converted = interleaveChannels(*state, converted);
        data = state->interleaved.data();
    }
    const int dropped = skipLatency(*state, channel, interleave, converted);
    return handToEngine(*state, interleave ? 0 : channel, data + dropped, converted) ? 1 : 0;
}

std::int64_t toFrames(double seconds, double rate) {
    return static_cast<std::int64_t>(seconds * rate + 0.5);
}

int sourceChannelsFor(const PAudioExportHost& host, int outputChannels) {
    const ZSPSpeakerArrangement* arrangement = host.speakerArrangement();
    if (outputChannels <= 2 || arrangement == nullptr) return 2;
    return std::clamp(arrangement->getSpeakerCount(), 1, ExportRenderState::maxChannels);
}

AMasterBus* masterBus() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    return graph != nullptr ? dynamic_cast<AMasterBus*>(graph->findOperator(AOperatorContainer::masterName)) : nullptr;
}

int masterInsertLatency() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    const AOperator* inserts = graph != nullptr ? graph->findOperator(AMasterInsert::insertName) : nullptr;
    return inserts != nullptr ? std::max(inserts->getLatency(), 0) : 0;
}

std::unique_ptr<AudioConverter> converterFor(const ExportRenderState& state, const CoderEngine& engine,
                                             int channels = 1) {
    auto converter = std::make_unique<AudioConverter>(true);
    AudioSampleFormat source;
    source.sampleRate = static_cast<float>(static_cast<std::int32_t>(state.projectRate));
    source.frameSize = 4 * channels;
    source.bitsPerSample = 32;
    source.sampleType = AudioStream::floatSamples;
    source.channelCount = channels;
    AudioSampleFormat target;
    target.sampleRate = static_cast<float>(state.outputRate);
    target.frameSize = state.bytesPerSample * channels;
    target.bitsPerSample = state.bytesPerSample * 8;
    // Four-byte samples keep their float values.
    target.sampleType = state.bytesPerSample == 4     ? AudioStream::floatSamples
                        : engine.isUnsignedEightBit() ? AudioStream::unsignedSamples
                                                      : AudioStream::signedSamples;
    target.byteSwapped = !engine.isLittleEndian();
    target.channelCount = channels;
    converter->setSourceFormat(source);
    converter->setTargetFormat(target);
    return converter;
}

void deleteFiles(const std::vector<FNPath*>& files) {
    FFileSystem* system = FFileSystem::getCurrent();
    for (FNPath* file : files)
        if (system != nullptr) system->deleteFile(file);
}

std::vector<FNPath*> writtenFiles(const CoderEngine& engine) {
    std::vector<FNPath*> files;
    for (int i = 0; FNPath* path = engine.getOutputPath(i); ++i) {
        files.push_back(path);
        if (!engine.isSplit()) break;
    }
    return files;
}

}  // namespace

ExportRenderState::ExportRenderState() = default;
ExportRenderState::~ExportRenderState() = default;

struct PAudioExport::Range {
    std::int64_t start { 0 };
    std::int64_t end { 0 };
    double startSeconds { 0.0 };
};

bool PAudioExport::render(PAudioExportHost& host) {
    Range range;
    range.startSeconds = host.leftLocator();
    range.start = toFrames(host.leftLocator(), host.projectSampleRate());
    range.end = toFrames(host.rightLocator(), host.projectSampleRate());
    const int threaded = VE_enableThreadedProcessing(-1);
    if (threaded > 0) VE_enableThreadedProcessing(0);
    const int result = renderFrames(host, range, true);
    if (threaded > 0) VE_enableThreadedProcessing(1);
    return result != 0;
}

bool PAudioExport::renderRange(PAudioExportHost& host, double start, double end) {
    Range range;
    range.startSeconds = start;
    range.start = toFrames(start, host.projectSampleRate());
    range.end = toFrames(end, host.projectSampleRate());
    return renderFrames(host, range, false) != 0;
}

// 0 on failure, else 1 (written, aborted, or stopped for want of disk space).
int PAudioExport::renderFrames(PAudioExportHost& host, Range& range, bool collect) {
    // The engine's render block counts frames in 32 bits.
    if (range.end - range.start <= 0 || range.start < 0 || range.end > std::numeric_limits<std::int32_t>::max())
        return 0;
    ExportRenderState state;
    CurrentState scope(state);
    const double songPosition = host.songPosition();
    host.stopTransport();
    // Offline before the locate: offline, the transport carries a locate out at once, while
    // otherwise its clock's tick would, and that tick does not run offline. A locate left
    // waiting would leave the mixdown's clock, and the automation it plays, where the
    // transport stood.
    host.setOfflineMode(true);
    host.locate(range.startSeconds);
    if (!prepareState(state, host, range)) {
        host.setOfflineMode(false);
        return 0;
    }
    if (!enoughDiskSpace(state, range)) {
        host.setOfflineMode(false);
        host.alert(diskFullText);
        state.engine->closeOutput();
        deleteFiles(writtenFiles(*state.engine));
        return 1;
    }
    const int result = runEngine(state, host, range);
    host.resumeMonitoring();
    host.setOfflineMode(false);
    host.stopTransport();
    host.locate(songPosition);
    if (!state.engine->includesAutomation()) host.resumeAutomation();
    if (!state.engine->includesEffects()) host.resumeEffects();
    if (state.master != nullptr) state.master->setTap(false, nullptr, nullptr);
    if (state.progressShown) host.endProgress();
    state.engine->closeOutput();
    if (collect) finishFiles(state.engine, host, result, range.startSeconds);
    return state.aborted || result > 0 ? 1 : 0;
}

bool PAudioExport::prepareState(ExportRenderState& state, PAudioExportHost& host, const Range& range) {
    CoderEngine* engine = getCurrentEngine();
    if (engine == nullptr) return false;
    state.host = &host;
    state.engine = engine;
    state.master = masterBus();
    state.sourceChannels = sourceChannelsFor(host, engine->getChannelCount());
    // The engine writes the channels the master delivers, never more.
    if (engine->getChannelCount() > 2) engine->setChannelCount(state.sourceChannels);
    if (!engine->openOutput(&exportPath)) return false;
    state.outputChannels = std::min(engine->getChannelCount(), ExportRenderState::maxChannels);
    state.bytesPerSample = engine->getSampleSize();
    state.outputRate = engine->getSampleRate();
    state.projectRate = host.projectSampleRate();
    state.clockRate = host.engineSampleRate();
    state.split = engine->isSplit();
    state.remainingFrames = range.end - range.start;
    state.channelData.resize(static_cast<std::size_t>(state.sourceChannels));
    for (int c = 0; c < state.outputChannels; ++c) state.converters.push_back(converterFor(state, *engine));
    // Without a rate to change, nothing carries from sample to sample, so the channels of
    // an interleaved file can be converted together, as frames.
    if (!state.split && state.outputChannels > 1 && state.outputChannels == state.sourceChannels &&
        (state.converters.front()->plan() & AudioConverter::rateStep) == 0)
        state.frameConverter = converterFor(state, *engine, state.sourceChannels);
    return true;
}

bool PAudioExport::enoughDiskSpace(const ExportRenderState& state, const Range& range) {
    auto* system = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    FNPath folder(exportPath);
    std::int64_t available = 0;
    CmText folderText;
    if (system == nullptr || !folder.getFolderText(folderText)) return true;
    FNPath where(folderText.getChars(), FNPath::folderKind);
    // When the free space cannot be learnt the export goes ahead: the writes report a full disk.
    if (!system->getFreeSpace(&where, available)) return true;
    const double ratio = state.engine->getCompressionRatio() > 0.0 ? state.engine->getCompressionRatio() : 1.0;
    const double needed = static_cast<double>(range.end - range.start) * state.outputRate * state.bytesPerSample *
                          state.outputChannels * diskReserve / (ratio * state.projectRate);
    return static_cast<std::int64_t>(needed) <= available;
}

int PAudioExport::runEngine(ExportRenderState& state, PAudioExportHost& host, Range& range) {
    VE_OfflineRenderBlock block;
    block.progress = exportProgress;
    block.startFrame = static_cast<std::int32_t>(range.start);
    block.endFrame = static_cast<std::int32_t>(range.end);
    block.projectSampleRate = static_cast<std::int32_t>(state.projectRate);
    block.outputSampleRate = static_cast<std::int32_t>(state.outputRate);
    block.bytesPerSample = state.bytesPerSample;
    block.littleEndian = state.engine->isLittleEndian() ? 1 : 0;
    block.unsigned8Bit = state.engine->isUnsignedEightBit() ? 1 : 0;
    if (range.end - range.start > progressThreshold) {
        char title[512] {};
        std::snprintf(title, sizeof title, progressTitle, exportPath.getNameText().getChars());
        CmText format;
        const CmText& type = exportPath.getFileType().getDescriptionText();
        std::string message = type.getChars();
        if (state.engine->describeFormat(format) && !format.isEmpty()) message = message + " / " + format.getChars();
        host.beginProgress(title, message, range.start / progressUnit, range.end / progressUnit);
        state.progressShown = true;
    }
    if (!state.engine->includesAutomation()) host.suspendAutomation();
    if (state.engine->includesEffects()) {
        const int latency = masterInsertLatency();
        block.endFrame = static_cast<std::int32_t>(
            std::min<std::int64_t>(range.end + latency, std::numeric_limits<std::int32_t>::max()));
        state.remainingFrames += latency;
        state.skipBytes =
            static_cast<std::int64_t>(latency) * state.bytesPerSample * (state.split ? 1 : state.outputChannels);
    } else {
        host.suspendEffects();
    }
    host.suspendMonitoring();
    int result = VE_processOffline(&block);
    // What waits is written even when the export is stopped: the file holds every block
    // rendered, as it would with one write a block.
    if (!state.writeError && state.pendingBytes > 0) handPendingToEngine(state);
    if (state.aborted) result = 0;
    state.converters.clear();
    state.frameConverter.reset();
    return result;
}

void PAudioExport::finishFiles(CoderEngine* engine, PAudioExportHost& host, int result, double importTime) {
    if (result < 1) {
        deleteFiles(writtenFiles(*engine));
        return;
    }
    if (!engine->commitOutput()) return;
    const std::vector<FNPath*> files = writtenFiles(*engine);
    if (engine->importsToTrack())
        host.importToTracks(files, importTime);
    else if (engine->importsToPool())
        host.importToPool(files);
}
