// The offline rendering of a plug-in process: the range through the plug-in at
// the engine's block size, its latency discarded, the dry signal read in line
// with the delayed output, and the framework's mixing.

#include "audio/PAudioClip.h"
#include "audiofile/AudioAccessor.h"
#include "audioprocess/PAudioBlockMixer.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/plugins/PAFxProcess.h"
#include "collect/FSharedHolder.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The record of a variable input/output call (opcode 41).
struct AfxVariableIo {
    float** inputs { nullptr };
    float** outputs { nullptr };
    std::int32_t inputFrames { 0 };
    std::int32_t outputFrames { 0 };
    std::int32_t* consumed { nullptr };
    std::int32_t* produced { nullptr };
};

// The channels an accessor hands over for a plug-in side with that many channels.
int afxAccessorChannels(int declared, int clipChannels) {
    if (declared == 1 && clipChannels == 2) return 1;
    if (declared == 2 && clipChannels == 1) return 2;
    return clipChannels;
}

void afxDeinterleave(const std::vector<float>& frames, int channels, int count, std::vector<float>& split, int stride) {
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < count; ++i)
            split[static_cast<std::size_t>(c) * stride + i] = frames[static_cast<std::size_t>(i) * channels + c];
}

// Everything a rendering allocates, once.
struct AfxBuffers {
    AfxBuffers(int readChannels, int writeChannels, int inputs, int outputs, int frames, int outputFrames)
        : read(static_cast<std::size_t>(readChannels) * frames),
          in(static_cast<std::size_t>(readChannels) * frames),
          silence(static_cast<std::size_t>(frames)),
          out(static_cast<std::size_t>(std::max(outputs, 1)) * outputFrames),
          dryRead(static_cast<std::size_t>(readChannels) * outputFrames),
          dry(static_cast<std::size_t>(writeChannels) * outputFrames),
          wet(static_cast<std::size_t>(writeChannels) * outputFrames),
          inputPointers(static_cast<std::size_t>(std::max(inputs, 1))),
          outputPointers(static_cast<std::size_t>(std::max(outputs, 1))) { }

    std::vector<float> read;
    std::vector<float> in;
    std::vector<float> silence;
    std::vector<float> out;
    std::vector<float> dryRead;
    std::vector<float> dry;
    std::vector<float> wet;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

}  // namespace

bool PAFxProcess::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    if (instance == nullptr || instance->getRecord() == nullptr || source == nullptr || reader == nullptr) return false;
    if (!PAudioRunState::previewRunning) PAudioRunState::cancelRequested = false;
    PAudioRunState::passRestart = false;
    beginProgress();
    if (!beginProcessing()) {
        finishProgress();
        return false;
    }
    ZspEffect* record = instance->getRecord();
    const bool replacing = (record->flags & ZspFlagReplacing) != 0;
    const bool variable = instance->dispatch(ZspOpProcessVariableIo, 0, 0, nullptr) != 0;
    if (variable) setFlags(getFlags() & ~mixOption);
    const int n = std::max(blockSize, 1);
    const int outputFrames = variable ? variableOutputBlocks * n : n;
    const int clipChannels = source->getChannelCount();
    const int declaredIn = record->numInputs;
    const int declaredOut = record->numOutputs;
    const int readChannels = afxAccessorChannels(declaredIn, clipChannels);
    const int writeChannels = afxAccessorChannels(declaredOut, clipChannels);
    const int usedIn = std::min(usedInputs, readChannels);
    const int usedOut = usedOutputs;
    reader->setChannelCount(readChannels);
    if (writer) writer->setChannelCount(writeChannels);
    const FSharedHolder<AudioAccessor> dryReader(new AudioAccessor(*reader));
    const std::int64_t latency = std::max<std::int32_t>(record->initialDelay, 0);
    const std::int64_t tail = variable ? 0 : getTailFrames();
    const std::int64_t toFeed = variable ? length : length + tail + latency;
    const std::int64_t toWrite = length + tail;
    AfxBuffers b(readChannels, writeChannels, declaredIn, declaredOut, n, outputFrames);
    for (int j = 0; j < std::max(declaredIn, 1); ++j)
        b.inputPointers[static_cast<std::size_t>(j)] =
            j < usedIn ? b.in.data() + static_cast<std::size_t>(j) * n : b.silence.data();
    for (int k = 0; k < std::max(declaredOut, 1); ++k)
        b.outputPointers[static_cast<std::size_t>(k)] = b.out.data() + static_cast<std::size_t>(k) * outputFrames;
    PAudioBlockMixer::Pass pass;
    pass.start = start;
    pass.length = length;
    pass.total = toWrite;
    pass.rate = source->getSampleRate();
    pass.preOn = isPreCrossfadeEnabled();
    pass.preMs = getPreCrossfadeLength();
    pass.postOn = isPostCrossfadeEnabled();
    pass.postMs = getPostCrossfadeLength();
    getMix(pass.wet, pass.dry);
    pass.channels = writeChannels;
    const PAudioBlockMixer mixer(pass);

    bool ok = true;
    std::int64_t fed = 0;
    std::int64_t discarded = 0;
    std::int64_t written = 0;
    reader->setPosition(start);
    dryReader->setPosition(start);
    while (ok && fed < toFeed) {
        if (PAudioRunState::passRestart) break;
        const std::int64_t got = reader->readFrames(n, b.read.data());
        const std::size_t kept = static_cast<std::size_t>(std::max<std::int64_t>(got, 0)) * readChannels;
        std::fill(b.read.begin() + static_cast<std::ptrdiff_t>(kept), b.read.end(), 0.0f);
        afxDeinterleave(b.read, readChannels, n, b.in, n);
        // With a tail the plug-in hears silence after the range; the dry reader keeps the audio that follows.
        if (tail > 0 && fed + n > length) {
            const int from = static_cast<int>(std::max<std::int64_t>(length - fed, 0));
            for (int c = 0; c < readChannels; ++c)
                std::fill(b.in.begin() + static_cast<std::ptrdiff_t>(c) * n + from,
                          b.in.begin() + static_cast<std::ptrdiff_t>(c + 1) * n, 0.0f);
        }
        std::fill(b.out.begin(), b.out.end(), 0.0f);
        int produced = n;
        int consumed = n;
        try {
            if (variable) {
                std::int32_t took = 0;
                std::int32_t made = 0;
                // Only the range is offered: the result is what the plug-in makes of it.
                const auto offered = static_cast<std::int32_t>(std::min<std::int64_t>(n, toFeed - fed));
                AfxVariableIo io {
                    b.inputPointers.data(), b.outputPointers.data(), offered, outputFrames, &took, &made
                };
                if (instance->dispatch(ZspOpProcessVariableIo, 0, 0, &io) == 0 || took <= 0) {
                    ok = false;
                    break;
                }
                consumed = took;
                produced = std::clamp(made, 0, outputFrames);
                reader->setPosition(start + fed + consumed);
            } else if (replacing) {
                record->processReplacing(record, b.inputPointers.data(), b.outputPointers.data(), n);
            } else {
                record->process(record, b.inputPointers.data(), b.outputPointers.data(), n);
            }
        } catch (...) {
            ok = false;
            break;
        }
        fed += consumed;
        const int skip = static_cast<int>(std::min<std::int64_t>(latency - discarded, produced));
        discarded += skip;
        int keep = produced - skip;
        if (!variable) keep = static_cast<int>(std::min<std::int64_t>(keep, toWrite - written));
        updateProgress(length - std::max<std::int64_t>(length - fed, 0));
        if (PAudioRunState::cancelRequested) {
            ok = false;
            break;
        }
        if (keep <= 0) continue;
        const std::int64_t dryGot = dryReader->readFrames(keep, b.dryRead.data());
        std::fill(b.dryRead.begin() + static_cast<std::ptrdiff_t>(std::max<std::int64_t>(dryGot, 0)) * readChannels,
                  b.dryRead.begin() + static_cast<std::ptrdiff_t>(keep) * readChannels, 0.0f);
        for (int i = 0; i < keep; ++i) {
            for (int k = 0; k < writeChannels; ++k) {
                const std::size_t at = static_cast<std::size_t>(i) * writeChannels + k;
                const float* dryFrame = b.dryRead.data() + static_cast<std::size_t>(i) * readChannels;
                b.dry[at] = dryFrame[k % std::max(usedIn, 1)];
                if (k < usedOut)
                    b.wet[at] = b.out[static_cast<std::size_t>(k) * outputFrames + skip + i];
                else
                    b.wet[at] = k >= std::max(usedIn, usedOut) && k < readChannels ? dryFrame[k] : 0.0f;
            }
        }
        if (!variable) {
            float w = 1.0f;
            float d = 0.0f;
            getMix(w, d);
            mixer.mix(b.wet.data(), b.dry.data(), start + written, keep, w, d);
        }
        if (writer && writer->writeFrames(keep, b.wet.data(), false) <= 0) {
            ok = false;
            break;
        }
        written += keep;
    }
    finishProgress();
    finishProcessing();
    return ok;
}
