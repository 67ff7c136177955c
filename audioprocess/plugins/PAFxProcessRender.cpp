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

// The channel counts and frame counts of one rendering.
struct AfxShape {
    int frames { 0 };  // per plug-in call
    int outputFrames { 0 };
    int declaredIn { 0 };
    int declaredOut { 0 };
    int readChannels { 0 };
    int writeChannels { 0 };
    int usedIn { 0 };
    int usedOut { 0 };
    std::int64_t length { 0 };
    std::int64_t latency { 0 };
    std::int64_t tail { 0 };
    std::int64_t toFeed { 0 };
    std::int64_t toWrite { 0 };
    bool variable { false };
    bool replacing { false };
};

void afxPointChannels(const AfxShape& shape, AfxBuffers& b) {
    for (int j = 0; j < std::max(shape.declaredIn, 1); ++j)
        b.inputPointers[static_cast<std::size_t>(j)] =
            j < shape.usedIn ? b.in.data() + static_cast<std::size_t>(j) * shape.frames : b.silence.data();
    for (int k = 0; k < std::max(shape.declaredOut, 1); ++k)
        b.outputPointers[static_cast<std::size_t>(k)] = b.out.data() + static_cast<std::size_t>(k) * shape.outputFrames;
}

// Reads the next block into the plug-in's inputs; frames past the clip's end are silence.
// With a tail the plug-in hears silence after the range (the dry reader keeps the audio that follows).
void afxFeed(AudioAccessor* reader, const AfxShape& shape, AfxBuffers& b, std::int64_t fed) {
    const int n = shape.frames;
    const std::int64_t got = reader->readFrames(n, b.read.data());
    const std::size_t kept = static_cast<std::size_t>(std::max<std::int64_t>(got, 0)) * shape.readChannels;
    std::fill(b.read.begin() + static_cast<std::ptrdiff_t>(kept), b.read.end(), 0.0f);
    afxDeinterleave(b.read, shape.readChannels, n, b.in, n);
    if (shape.tail > 0 && fed + n > shape.length) {
        const int from = static_cast<int>(std::max<std::int64_t>(shape.length - fed, 0));
        for (int c = 0; c < shape.readChannels; ++c)
            std::fill(b.in.begin() + static_cast<std::ptrdiff_t>(c) * n + from,
                      b.in.begin() + static_cast<std::ptrdiff_t>(c + 1) * n, 0.0f);
    }
    std::fill(b.out.begin(), b.out.end(), 0.0f);
}

// One call of the plug-in; false when it refused or threw. Only what is left of the range
// is offered in variable input/output mode: the result is what the plug-in makes of it.
bool afxCall(ANEffect& instance, const AfxShape& shape, AfxBuffers& b, std::int64_t fed, int& consumed, int& produced) {
    ZspEffect* record = instance.getRecord();
    consumed = produced = shape.frames;
    try {
        if (shape.variable) {
            std::int32_t took = 0;
            std::int32_t made = 0;
            const auto offered = static_cast<std::int32_t>(std::min<std::int64_t>(shape.frames, shape.toFeed - fed));
            AfxVariableIo io {
                b.inputPointers.data(), b.outputPointers.data(), offered, shape.outputFrames, &took, &made
            };
            // A plug-in that takes nothing would be called for ever.
            if (instance.dispatch(ZspOpProcessVariableIo, 0, 0, &io) == 0 || took <= 0) return false;
            consumed = took;
            produced = std::clamp(made, 0, shape.outputFrames);
        } else if (shape.replacing) {
            record->processReplacing(record, b.inputPointers.data(), b.outputPointers.data(), shape.frames);
        } else {
            record->process(record, b.inputPointers.data(), b.outputPointers.data(), shape.frames);
        }
    } catch (...) {
        return false;
    }
    return true;
}

// Interleaves keep frames of the output from skip on, with the dry frames beside them: output
// channel k against dry input channel k mod C'; channels beyond the plug-in's pass unprocessed.
void afxAssemble(const AfxShape& shape, AfxBuffers& b, int skip, int keep) {
    const int dryChannels = std::max(shape.usedIn, 1);
    const int through = std::max(shape.usedIn, shape.usedOut);
    for (int i = 0; i < keep; ++i) {
        const float* dryFrame = b.dryRead.data() + static_cast<std::size_t>(i) * shape.readChannels;
        for (int k = 0; k < shape.writeChannels; ++k) {
            const std::size_t at = static_cast<std::size_t>(i) * shape.writeChannels + k;
            b.dry[at] = dryFrame[k % dryChannels];
            if (k < shape.usedOut)
                b.wet[at] = b.out[static_cast<std::size_t>(k) * shape.outputFrames + skip + i];
            else
                b.wet[at] = k >= through && k < shape.readChannels ? dryFrame[k] : 0.0f;
        }
    }
}

AfxShape afxShapeOf(ANEffect& instance, int blockSize, int clipChannels, int usedInputs, int usedOutputs,
                    std::int64_t length, std::int64_t tail) {
    const ZspEffect* record = instance.getRecord();
    AfxShape shape;
    shape.variable = instance.dispatch(ZspOpProcessVariableIo, 0, 0, nullptr) != 0;
    shape.replacing = (record->flags & ZspFlagReplacing) != 0;
    shape.frames = std::max(blockSize, 1);
    shape.outputFrames = shape.variable ? PAFxProcess::variableOutputBlocks * shape.frames : shape.frames;
    shape.declaredIn = record->numInputs;
    shape.declaredOut = record->numOutputs;
    shape.readChannels = afxAccessorChannels(shape.declaredIn, clipChannels);
    shape.writeChannels = afxAccessorChannels(shape.declaredOut, clipChannels);
    shape.usedIn = std::min(usedInputs, shape.readChannels);
    shape.usedOut = usedOutputs;
    shape.length = length;
    shape.latency = std::max<std::int32_t>(record->initialDelay, 0);
    // A variable plug-in's output is written as it comes: no tail, no crossfade, no mix.
    shape.tail = shape.variable ? 0 : tail;
    shape.toFeed = shape.variable ? length : length + shape.tail + shape.latency;
    shape.toWrite = length + shape.tail;
    return shape;
}

PAudioBlockMixer::Pass afxMixPass(const PAudioProcess& process, std::int64_t toWrite, int channels) {
    PAudioBlockMixer::Pass pass;
    pass.start = process.getStart();
    pass.length = process.getLength();
    pass.total = toWrite;
    pass.rate = process.getSource()->getSampleRate();
    pass.preOn = process.isPreCrossfadeEnabled();
    pass.preMs = process.getPreCrossfadeLength();
    pass.postOn = process.isPostCrossfadeEnabled();
    pass.postMs = process.getPostCrossfadeLength();
    process.getMix(pass.wet, pass.dry);
    pass.channels = channels;
    return pass;
}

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
    const std::int32_t flagsAtStart = getFlags();
    const AfxShape shape =
        afxShapeOf(*instance, blockSize, source->getChannelCount(), usedInputs, usedOutputs, length, getTailFrames());
    // A variable result replaces the whole range: the apply splices it in instead of mixing it in place.
    if (shape.variable) setFlags(getFlags() & ~mixOption);
    reader->setChannelCount(shape.readChannels);
    if (writer) writer->setChannelCount(shape.writeChannels);
    const FSharedHolder<AudioAccessor> dryReader(new AudioAccessor(*reader));
    AfxBuffers b(shape.readChannels, shape.writeChannels, shape.declaredIn, shape.declaredOut, shape.frames,
                 shape.outputFrames);
    afxPointChannels(shape, b);
    const PAudioBlockMixer mixer(afxMixPass(*this, shape.toWrite, shape.writeChannels));
    bool ok = true;
    std::int64_t fed = 0;
    std::int64_t discarded = 0;
    std::int64_t written = 0;
    reader->setPosition(start);
    dryReader->setPosition(start);
    while (ok && fed < shape.toFeed && !PAudioRunState::passRestart) {
        afxFeed(reader, shape, b, fed);
        int consumed = 0;
        int produced = 0;
        if (!afxCall(*instance, shape, b, fed, consumed, produced)) {
            ok = false;
            break;
        }
        fed += consumed;
        if (shape.variable) reader->setPosition(start + fed);
        // The plug-in's first latency frames answer nothing of the range.
        const int skip = static_cast<int>(std::min<std::int64_t>(shape.latency - discarded, produced));
        discarded += skip;
        int keep = produced - skip;
        if (!shape.variable) keep = static_cast<int>(std::min<std::int64_t>(keep, shape.toWrite - written));
        updateProgress(length - std::max<std::int64_t>(length - fed, 0));
        if (PAudioRunState::cancelRequested) {
            ok = false;
            break;
        }
        if (keep <= 0) continue;
        const std::int64_t dryGot = dryReader->readFrames(keep, b.dryRead.data());
        std::fill(b.dryRead.begin() +
                      static_cast<std::ptrdiff_t>(std::max<std::int64_t>(dryGot, 0)) * shape.readChannels,
                  b.dryRead.begin() + static_cast<std::ptrdiff_t>(keep) * shape.readChannels, 0.0f);
        afxAssemble(shape, b, skip, keep);
        if (!shape.variable) {
            float w = 1.0f;
            float d = 0.0f;
            getMix(w, d);
            mixer.mix(b.wet.data(), b.dry.data(), start + written, keep, w, d);
        }
        ok = writer == nullptr || writer->writeFrames(keep, b.wet.data(), false) > 0;
        written += keep;
    }
    finishProgress();
    finishProcessing();
    if (!applying) setFlags(flagsAtStart);
    return ok;
}
