#include "zspdll/Mixer.h"

#include "zspdll/CacheLines.h"
#include "zspdll/Engine.h"
#include "zspdll/EngineClock.h"
#include "zspdll/FaderLaw.h"
#include "zspdll/PluginCallGuard.h"
#include "zspdll/RealtimeScope.h"
#include "zspdll/RecordChannel.h"
#include "zspdll/SampleKernels.h"
#include "zspdll/StreamChannel.h"
#include "zspdll/StripWorkers.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace zsp {

namespace {

constexpr int scratchBuffers = 10;
constexpr float unityGain = 16384.0f;

// Denormal samples in filter tails cost far more than normal ones.
class FlushDenormals {
public:
    FlushDenormals() {
#if defined(__SSE__)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040);
#endif
    }
    ~FlushDenormals() {
#if defined(__SSE__)
        _mm_setcsr(saved);
#endif
    }

private:
    unsigned saved { 0 };
};

}  // namespace

Mixer::Mixer(Engine& owner)
    : engine(owner),
      strips(stripLimit),
      externals(std::make_unique<std::atomic<float*>[]>(externalLimit)),
      events(stripLimit),
      processed(stripLimit, 0),
      keptTargets(stripLimit),
      equalisedStrips(stripLimit, 0) {
    for (int i = 0; i < externalLimit; ++i) externals[i].store(nullptr);
    for (int i = 0; i < stripLimit; ++i) strips[i].reset(i, rate);
    for (int i = 0; i < sendBusses; ++i) {
        sendEffectGain[i] = 1.0f;
        effectBusOutput[i] = 0;
    }
}

void Mixer::configure(int sampleRate, int blockSize, int inputs, int outputs) {
    const bool rateChanged = sampleRate != rate;
    ++stripChanges;
    ++busLayout;
    silentMasters = 0;
    rate = sampleRate;
    frames = blockSize;
    driverInputs = std::min(inputs, portLimit);
    driverOutputs = std::min(outputs, portLimit);
    const std::size_t blocks = stripLimit + portLimit + sendBusses + submixerLimit + scratchBuffers + 1;
    // Every buffer starts on a cache line (blocks are whole lines at the usual sizes): the
    // kernels' vectors then never straddle two lines.
    pool.assign(blocks * frames + cacheLineFloats, 0.0f);
    stripBuffers = alignedToCacheLine(pool.data());
    masters = stripBuffers + static_cast<std::size_t>(stripLimit) * frames;
    sends = masters + static_cast<std::size_t>(portLimit) * frames;
    submixerBusses = sends + static_cast<std::size_t>(sendBusses) * frames;
    scratch = submixerBusses + static_cast<std::size_t>(submixerLimit) * frames;
    silence = scratch + static_cast<std::size_t>(scratchBuffers) * frames;
    inputCount = driverInputs;
    outputCount = driverOutputs;
    for (int i = 0; i < portLimit; ++i) {
        inputPort[i] = i;
        outputPort[i] = i;
        outputGain[i] = 1.0f;
    }
    if (rateChanged)
        for (ChannelStrip& strip : strips) strip.setSampleRate(rate);
    nanosecondsPerFrame = 1e9 / rate;
    firstBlockNanoseconds = -1;
    clicks.makeSounds(nullptr, nullptr, 0, 32767, 32767, rate);
    if (workers != nullptr) sizeShares();
    publish(0);
}

void Mixer::resetState() {
    ++stripChanges;
    for (int i = 0; i < stripLimit; ++i) strips[i].reset(i, rate);
    audioCount = 0;
    submixerCount = 0;
    for (int i = 0; i < externalLimit; ++i) externals[i].store(nullptr);
    externalsWritten.store(true);
    for (int i = 0; i < sendBusses; ++i) {
        sendEffect[i] = masterInsert[i] = nullptr;
        sendEffectOn[i] = masterInsertOn[i] = false;
        sendEffectGain[i] = 1.0f;
        effectBusOutput[i] = 0;
    }
    masterSection = true;
    postMasterFx = nullptr;
    for (int i = 0; i < portLimit; ++i) outputGain[i] = 1.0f;
    resetMeters();
    schedule.clear();
    records.clear();
    blockRecords = 0;
    clicks.clear();
    playing = startPending = false;
    position = locate = 0;
    playFrom = 0;
    playedFrames = 0;
    firstBlockNanoseconds = -1;
    framesSinceFirst = 0;
    nanosecondsPerFrame = 1e9 / rate;
    publish(blockNanoseconds);
}

void Mixer::setPorts(const std::int32_t* list, int inputs, int outputs) {
    ++stripChanges;
    ++busLayout;
    inputCount = std::clamp(inputs, 0, portLimit);
    outputCount = std::clamp(outputs, 0, portLimit);
    for (int i = 0; i < inputCount; ++i) inputPort[i] = list[i];
    for (int i = 0; i < outputCount; ++i) outputPort[i] = list[inputCount + i];
}

void Mixer::setAudioChannels(int count) {
    ++stripChanges;
    count = std::clamp(count, 0, audioLimit);
    for (int i = count; i < audioCount; ++i) strips[i].reset(i, rate);
    audioCount = count;
}

bool Mixer::insertSubmixer(int index) {
    if (submixerCount >= submixerLimit || index < 0 || index > submixerCount) return false;
    ++stripChanges;
    ++busLayout;
    for (int k = submixerCount; k > index; --k) std::swap(strips[audioLimit + k], strips[audioLimit + k - 1]);
    strips[audioLimit + index].reset(audioLimit + index, rate);
    ++submixerCount;
    for (int k = 0; k < submixerCount; ++k) strips[audioLimit + k].number = audioLimit + k;
    return true;
}

bool Mixer::removeSubmixer(int index) {
    if (index < 0 || index >= submixerCount) return false;
    ++stripChanges;
    ++busLayout;
    for (int k = index; k + 1 < submixerCount; ++k) std::swap(strips[audioLimit + k], strips[audioLimit + k + 1]);
    --submixerCount;
    strips[audioLimit + submixerCount].reset(audioLimit + submixerCount, rate);
    for (int k = 0; k < submixerCount; ++k) strips[audioLimit + k].number = audioLimit + k;
    return true;
}

// ---------------------------------------------------------------------------------------
// Commands

void Mixer::drainCommands() {
    EngineCommand command;
    while (engine.commands().pop(command)) accept(command);
}

void Mixer::accept(const EngineCommand& command) {
    if (command.kind == EngineCommand::Kind::Param && command.time >= 0) {
        if (!schedule.add(command)) engine.raise(VE_ErrorOutOfMemory, 0);
        return;
    }
    if (command.kind == EngineCommand::Kind::Record && (command.time >= 0 || !records.empty())) {
        scheduleRecord(command);
        return;
    }
    applyNow(command);
}

// A stamp counts in song samples of the recorded input, as the record trigger does: the
// block core sees those samples the input and output latencies later.
void Mixer::scheduleRecord(const EngineCommand& command) {
    const std::int64_t at =
        command.time >= 0 ? command.time + engine.inputLatency() + engine.outputLatency() : position;
    // A full timetable makes room: its earliest command takes effect now rather than never.
    if (records.full()) {
        applyRecord(records.command(0));
        records.drop(1);
    }
    records.add(command, at);
}

void Mixer::applyRecord(const EngineCommand& c) {
    ++stripChanges;
    for (int ch = 0; ch < audioCount; ++ch) {
        if (!(c.words[ch / 32] & (1u << (ch % 32)))) continue;
        strips[ch].recording = c.value != 0;
        strips[ch].triggerPending = c.value != 0;
    }
    recordTaken.fetch_add(1, std::memory_order_release);
}

void Mixer::flushRecords() {
    for (int i = 0; i < records.size(); ++i) applyRecord(records.command(i));
    records.clear();
    blockRecords = 0;
}

void Mixer::applyNow(const EngineCommand& c) {
    using Kind = EngineCommand::Kind;
    ++stripChanges;
    ChannelStrip* strip = c.strip >= 0 && c.strip < stripLimit ? &strips[c.strip] : nullptr;
    switch (c.kind) {
    case Kind::Param:
        if (strip != nullptr)
            applyToStrip(*strip, c);
        else if (c.strip == -1)
            applyMaster(c);
        break;
    case Kind::Stereo:
        if (strip != nullptr) {
            const int even = c.strip & ~1;
            strips[even].stereo = strips[even + 1].stereo = c.value != 0;
        }
        break;
    case Kind::Monitor:
        if (strip != nullptr) strip->monitored = c.value != 0;
        break;
    case Kind::InputMeter:
        if (strip != nullptr) strip->inputMeter = c.value != 0;
        break;
    case Kind::OutputBus:
        if (strip != nullptr) strip->setOutputBus(static_cast<int>(c.value));
        break;
    case Kind::SendBus:
        if (strip != nullptr && c.slot >= 0 && c.slot < ChannelStrip::sendCount)
            strip->setSendTarget(c.slot, static_cast<int>(c.value));
        break;
    case Kind::Input:
        if (strip != nullptr) strip->input = static_cast<int>(c.value);
        break;
    case Kind::EffectBusOutput:
        if (c.slot >= 0 && c.slot < sendBusses) effectBusOutput[c.slot] = static_cast<int>(c.value);
        break;
    case Kind::Insert:
        if (strip != nullptr && c.slot >= 0 && c.slot < ChannelStrip::insertCount)
            strip->insert[c.slot] = faulted.admit(c.effect);
        break;
    case Kind::PostMasterFx: postMasterFx = faulted.admit(c.effect); break;
    case Kind::StartAt:
        startPending = true;
        startNanoseconds = c.nanoseconds;
        break;
    case Kind::StartNow:
        startPending = true;
        startNanoseconds = -1;
        blocksWaited = 0;
        break;
    case Kind::Stop:
        if (playing) locate = position;
        playing = false;
        startPending = false;
        // The stamps belong to the run that ended.
        flushRecords();
        // The engine stood still before this block took the stop: the writer may have
        // settled before the blocks up to here recorded their last samples, and the streamer
        // before they read their last frames.
        engine.wakeServiceThreads();
        break;
    case Kind::Posit:
        flushRecords();
        locate = c.value;
        playedFrames = 0;
        schedule.clear();
        // A locate breaks the signal; filters start afresh so that a render from a
        // position does not depend on what played before.
        for (ChannelStrip& s : strips) s.resetFilters();
        if (playing) position = locate - playFrom;
        break;
    case Kind::Click:
        if (c.value < 0)
            clicks.clear();
        else
            clicks.addAtPosition(static_cast<int>(c.value), c.time);
        break;
    case Kind::ClickInStop: clicks.addAtTime(static_cast<int>(c.value), c.nanoseconds); break;
    case Kind::ClickVolume: clicks.setVolume(static_cast<int>(c.value)); break;
    case Kind::RampIn:
        if (strip != nullptr) strip->rampIn = std::max(0, static_cast<int>(c.value));
        break;
    case Kind::DropScheduledGains: schedule.dropGains(c.strip); break;
    case Kind::Record: applyRecord(c); break;
    default: break;
    }
}

void Mixer::applyToStrip(ChannelStrip& strip, const EngineCommand& c) {
    ++stripChanges;
    strip.applyParam(c.param, c.value, c.argument, c.slot);
}

void Mixer::applyMaster(const EngineCommand& c) {
    const int slot = c.slot;
    const bool effectSlot = slot >= 0 && slot < sendBusses;
    switch (c.param) {
    case VE_ParamSendEffectOn:
        if (effectSlot) sendEffectOn[slot] = c.value != 0;
        break;
    case VE_ParamSendEffectLevel:
        if (effectSlot) sendEffectGain[slot] = static_cast<float>(FaderLaw::gain(static_cast<int>(c.value)));
        break;
    case VE_ParamOutputLevels:
        if (slot >= 0 && slot < portLimit) outputGain[slot] = static_cast<float>(c.value) / unityGain;
        if (slot + 1 >= 0 && slot + 1 < portLimit) outputGain[slot + 1] = c.argument / unityGain;
        break;
    case VE_ParamMasterOn: masterSection = c.value != 0; break;
    case VE_ParamMasterInsertOn:
        if (effectSlot) masterInsertOn[slot] = c.value != 0;
        break;
    case VE_ParamEffectRecord:
        if (effectSlot) {
            ZspEffect* effect = reinterpret_cast<ZspEffect*>(c.value);
            (c.argument == 0 ? sendEffect : masterInsert)[slot] = faulted.admit(effect);
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// Block

void Mixer::render(const float* const* inputs, float* const* outputs, int frameCount, double nanoseconds) {
    RealtimeScope realtime;
    FlushDenormals denormals;
    const double began = EngineClock::nowNanoseconds();
    insideRender = true;
    blockNanoseconds = nanoseconds;
    frameCount = std::min(frameCount, frames);
    drainCommands();
    engine.streamer().serviceRequests(audioCount);
    updateTransport(nanoseconds);
    publish(nanoseconds);
    collectEvents();
    takeBlockRecords();
    for (int e = events.firstOfMaster(); e >= 0; e = events.next(e)) applyNow(events.command(e));

    // Standing still the masters end most blocks silent (see silentMasters): 8 KB a block
    // for a stereo output that need not be written again.
    if (silentMasters < outputCount) SampleKernels::clear(masters, outputCount * frames);
    // Effect busses nothing sent to in the last block still hold the silence this left in
    // them (see sendsWritten): 32 KB a block that need not be written again. Standing still
    // no silent channel runs, so a still block writes them not at all.
    if (sendsWritten.exchange(false, std::memory_order_relaxed)) SampleKernels::clear(sends, sendBusses * frames);
    // A new mark leaves every strip not yet done at once, where clearing the marks wrote all
    // 630 of them each block; they are cleared only when the mark comes round to 0 again.
    if (++processedMark == 0) {
        std::fill(processed.begin(), processed.end(), std::uint8_t { 0 });
        processedMark = 1;
    }

    engine.callBlockHooks(playing);
    Scrubber& scrub = engine.scrubber();
    scrub.beginBlock(frames, rate);
    // A channel's settings, stream state and samples leave the caches between blocks (the
    // rings run far ahead, so their samples are read from memory): those of the channels a
    // few on are asked for while the channels before them are fetched, the samples once
    // the state that locates them is on its way. Standing still no ring is read, and asking
    // for every channel's block from memory was most of what a stopped block cost.
    constexpr int stateAhead = 16;
    const int samplesAhead = playing ? 8 : 0;
    // Standing still with nothing changed since a block that found every channel silent,
    // they are silent again: what the loop would do comes to marking them done and reading
    // the input meters that are on. None has an insert to run or a strip to mix.
    const bool still = channelsStayStill();
    if (still) {
        std::fill_n(processed.begin(), audioCount, processedMark);
        silentChannels = audioCount;
        for (int i = 0; i < stillMeteredCount; ++i) meterInput(stillMetered[i], inputs);
    } else {
        for (int c = 0; c < std::min(stateAhead, audioCount); ++c) prefetchChannel(c);
        for (int c = 0; c < std::min(samplesAhead, audioCount); ++c) prefetchSamples(c);
        silentChannels = 0;
        stillMeteredCount = 0;
        for (int c = 0; c < audioCount; ++c) {
            if (c + stateAhead < audioCount) prefetchChannel(c + stateAhead);
            if (samplesAhead > 0 && c + samplesAhead < audioCount) prefetchSamples(c + samplesAhead);
            fetch(c, inputs);
        }
    }
    finishBlockRecords();
    scrub.endBlock();
    if (!still) {
        for (int c = 0; c < audioCount; ++c)
            if (strips[c].hasInserts()) runInserts(c);
        mixedChannelCount.store(equaliseAndRunAudioStrips(), std::memory_order_relaxed);
    } else {
        mixedChannelCount.store(0, std::memory_order_relaxed);
    }
    quiet = !playing && silentChannels == audioCount && !scrub.playing();
    // The commands of this block were applied before the channels were asked.
    channelsStill = quiet;
    stillChanges = stripChanges;
    for (int k = 0; quiet && k < submixerCount; ++k) quiet = submixerQuiet(k);
    // A quiet block's strips and submixers give nothing to the masters.
    bool mastersWritten = !quiet;
    externalLeftBusses = false;
    if (!engine.callExternalProcess()) {
        processSubmixers(0, submixerCount - 1);
        mastersWritten = runSendEffects() || mastersWritten;
        if (masterSection) mastersWritten = runMasterInserts() || mastersWritten;
    } else if (!externalLeftBusses) {
        mastersWritten = true;
    }
    processSubmixers(0, submixerCount - 1);
    applyLeftoverEvents();
    finishOutputs(outputs, mastersWritten);

    if (playing) {
        position += frames;
        playedFrames += frames - playFrom;
    }
    playFrom = 0;
    insideRender = false;
    renderedBlocks.fetch_add(1, std::memory_order_release);
    blockLoad.store((EngineClock::nowNanoseconds() - began) / (frames * nanosecondsPerFrame),
                    std::memory_order_relaxed);
}

void Mixer::updateTransport(double nanoseconds) {
    if (firstBlockNanoseconds < 0 || nanoseconds < firstBlockNanoseconds) {
        firstBlockNanoseconds = nanoseconds;
        framesSinceFirst = 0;
    } else {
        framesSinceFirst += frames;
        if (nanoseconds > firstBlockNanoseconds)
            nanosecondsPerFrame = (nanoseconds - firstBlockNanoseconds) / framesSinceFirst;
    }
    playFrom = 0;
    if (playing || !startPending) return;
    int offset = 0;
    if (startNanoseconds >= 0)
        offset = static_cast<int>(std::ceil((startNanoseconds - nanoseconds) / nanosecondsPerFrame - 1e-6));
    if (offset >= frames) return;
    // Started at once after a locate, the streaming thread may not have read the located
    // material yet: playing would skip it. The start waits for it, a bounded while. Without
    // a streaming thread the streams are served between the blocks, before the next one.
    if (startNanoseconds < 0 && !engine.threadless() && !streamsReady() && ++blocksWaited < streamWaitBlocks) return;
    blocksWaited = 0;
    startPending = false;
    playing = true;
    playFrom = std::max(offset, 0);
    position = locate - playFrom;
    playedFrames = 0;
}

bool Mixer::streamsReady() const {
    for (int c = 0; c < audioCount; ++c) {
        const StreamChannel* stream = engine.streamer().channel(c);
        if (stream == nullptr) continue;
        if (stream->requestPending() || stream->readPosition() != locate || stream->heldEnd() < locate + frames)
            return false;
    }
    return true;
}

// Standing still, the record commands take effect at once: no sample of theirs comes. A
// start on its way keeps them for its run.
void Mixer::takeBlockRecords() {
    blockRecords = 0;
    if (!playing) {
        if (!startPending) flushRecords();
        return;
    }
    const std::int64_t end = position + frames;
    while (blockRecords < records.size() && records.position(blockRecords) < end) {
        const std::int64_t at = records.position(blockRecords) - position;
        recordFrame[blockRecords] = static_cast<int>(std::clamp<std::int64_t>(at, playFrom, frames));
        ++blockRecords;
    }
}

void Mixer::finishBlockRecords() {
    if (blockRecords == 0) return;
    recordTaken.fetch_add(static_cast<std::uint64_t>(blockRecords), std::memory_order_release);
    records.drop(blockRecords);
    blockRecords = 0;
}

void Mixer::collectEvents() {
    events.clear();
    if (playing) events.collect(schedule, position, playFrom, frames);
}

const float* Mixer::inputBuffer(const float* const* inputs, int input) const {
    if (inputs == nullptr || input < 0 || input >= inputCount) return nullptr;
    const int port = inputPort[input];
    return port >= 0 && port < driverInputs ? inputs[port] : nullptr;
}

void Mixer::fetch(int channel, const float* const* inputs) {
    ChannelStrip& strip = strips[channel];
    float* samples = stripBuffers + static_cast<std::size_t>(channel) * frames;
    const float* input = inputBuffer(inputs, strip.input);
    if (strip.inputMeter) {
        meterInput(channel, inputs);
        stillMetered[stillMeteredCount++] = channel;
    }
    recordBlock(channel, inputs);
    if (silentWhileStopped(channel)) {
        // Nothing reads the strip's samples: it adds nothing to a bus, and its meter stays.
        processed[channel] = processedMark;
        ++silentChannels;
        return;
    }
    if (strip.monitored) {
        if (input != nullptr)
            std::memcpy(samples, input, frames * sizeof(float));
        else
            SampleKernels::clear(samples, frames);
        return;
    }
    if (const int side = scrubSide(channel); side >= 0) {
        engine.scrubber().render(side, samples, frames);
        return;
    }
    SampleKernels::clear(samples, playFrom);
    StreamChannel* stream = engine.streamer().channel(channel);
    if (!playing || stream == nullptr) {
        SampleKernels::clear(samples + playFrom, frames - playFrom);
        return;
    }
    const int anchor = (strip.stereo && (channel & 1)) ? channel - 1 : channel;
    const std::int64_t ahead =
        engine.latencyCompensation() && strips[anchor].hasInserts() ? strips[anchor].insertLatency() : 0;
    const bool complete = stream->read(position + playFrom + ahead, samples + playFrom, frames - playFrom);
    if (!complete && stream->fed.load(std::memory_order_relaxed)) engine.raise(VE_ErrorDiskTooSlow, 0);
    if (strip.rampIn > 0 && playedFrames < strip.rampIn) {
        for (int i = playFrom; i < frames; ++i) {
            const std::int64_t done = playedFrames + (i - playFrom);
            if (done >= strip.rampIn) break;
            samples[i] *= static_cast<float>(done) / strip.rampIn;
        }
    }
}

void Mixer::meterInput(int channel, const float* const* inputs) {
    ChannelStrip& strip = strips[channel];
    const float* input = inputBuffer(inputs, strip.input);
    raiseMeter(strip.meter, input != nullptr ? SampleKernels::peak(input, frames) : 0.0f);
}

// Whether a channel sounds standing still follows from its strip, the scrub and the
// transport alone (see silentWhileStopped); the strips change only through stripChanges'
// movers, and a block that played leaves channelsStill false.
bool Mixer::channelsStayStill() const {
    return channelsStill && stillChanges == stripChanges && !playing && !engine.scrubber().playing();
}

void Mixer::prefetchSamples(int channel) {
    if (const StreamChannel* stream = engine.streamer().channel(channel)) stream->prefetch(frames);
}

// Standing still, a channel's first line says whether it may sound at all; most give only
// silence, and their other lines and their stream are not read.
void Mixer::prefetchChannel(int channel) {
    const auto* strip = reinterpret_cast<const char*>(&strips[channel]);
    const std::size_t read = playing ? sizeof(ChannelStrip) : cacheLineBytes;
    for (std::size_t at = 0; at < read; at += cacheLineBytes) __builtin_prefetch(strip + at, 0, 3);
    if (!playing) return;
    if (const StreamChannel* stream = engine.streamer().channel(channel)) stream->prefetchState();
}

// A channel standing still plays no stream; unless it hears its input, plays a scrub or
// runs an equaliser or an insert that may ring on (a stereo pair's inserts run on its
// left side), all it would add to the busses is zeros.
bool Mixer::silentWhileStopped(int channel) const {
    if (playing) return false;
    const ChannelStrip& strip = strips[channel];
    if (strip.monitored || strip.equalising() || scrubSide(channel) >= 0) return false;
    const int anchor = strip.stereo && (channel & 1) ? channel - 1 : channel;
    return std::none_of(std::begin(strips[anchor].insert), std::end(strips[anchor].insert),
                        [](const ZspEffect* effect) { return effect != nullptr; });
}

int Mixer::scrubSide(int channel) const {
    const Scrubber& scrub = engine.scrubber();
    if (!scrub.playing()) return -1;
    const int scrubbed = scrub.channel();
    if (channel == scrubbed) return 0;
    return channel == scrubbed + 1 && !(scrubbed & 1) && strips[scrubbed].stereo ? 1 : -1;
}

void Mixer::recordBlock(int channel, const float* const* inputs) {
    ChannelStrip& strip = strips[channel];
    const std::uint32_t bit = 1u << (channel % 32);
    int from = playFrom;
    for (int i = 0; i < blockRecords; ++i) {
        const EngineCommand& c = records.command(i);
        if (!(c.words[channel / 32] & bit)) continue;
        if (strip.recording) record(channel, inputs, from, recordFrame[i]);
        from = recordFrame[i];
        const bool starts = c.value != 0 && !strip.recording;
        strip.recording = strip.triggerPending = c.value != 0;
        // A start whose sample the blocks have passed (its punch reached the engine late)
        // begins there all the same, with the input kept since.
        if (starts && records.position(i) < position + from) recordKept(channel, records.position(i));
    }
    if (strip.recording) record(channel, inputs, from, frames);
    keepInput(channel, inputs);
}

void Mixer::recordKept(int channel, std::int64_t at) {
    ChannelStrip& strip = strips[channel];
    if (!playing || (strip.stereo && (channel & 1))) return;
    RecordChannel* target = engine.writer().channel(channel);
    if (target == nullptr) return;
    const std::int64_t blockStart = position + playFrom;
    const std::int64_t first = target->replayKept(at, blockStart);
    if (first >= blockStart) return;
    strip.triggerPending = false;
    noteTrigger(*target, first);
}

void Mixer::keepInput(int channel, const float* const* inputs) {
    const ChannelStrip& strip = strips[channel];
    if (!playing || (strip.stereo && (channel & 1))) return;
    RecordChannel* target = engine.writer().channel(channel);
    if (target == nullptr) return;
    const float* left = inputBuffer(inputs, strip.input);
    const bool pair = strip.stereo && target->channels() == 2;
    const float* right = pair ? inputBuffer(inputs, strips[channel + 1].input) : nullptr;
    target->keep(left != nullptr ? left + playFrom : nullptr, right != nullptr ? right + playFrom : nullptr,
                 frames - playFrom, position + playFrom);
}

// The take's first sample, at that block position: its song sample of the input, and when
// it was taken in.
void Mixer::noteTrigger(RecordChannel& target, std::int64_t at) {
    const int latencies = engine.inputLatency() + engine.outputLatency();
    lastTrigger = at - latencies;
    target.trigger.store(lastTrigger, std::memory_order_release);
    const auto frame = static_cast<double>(at - position - engine.inputLatency());
    target.triggerNanoseconds.store(blockNanoseconds + frame * nanosecondsPerFrame, std::memory_order_release);
    engine.setLastTrigger(lastTrigger);
}

void Mixer::record(int channel, const float* const* inputs, int from, int to) {
    ChannelStrip& strip = strips[channel];
    if (!playing || (strip.stereo && (channel & 1))) return;
    RecordChannel* target = engine.writer().channel(channel);
    if (target == nullptr) return;
    const int count = to - from;
    const float* left = inputBuffer(inputs, strip.input);
    const bool pair = strip.stereo && target->channels() == 2;
    const float* right = pair ? inputBuffer(inputs, strips[channel + 1].input) : nullptr;
    float* interleaved = scratch + static_cast<std::size_t>(scratchBuffers - 2) * frames;
    if (strip.triggerPending) {
        strip.triggerPending = false;
        noteTrigger(*target, position + from);
    }
    if (count <= 0) return;
    std::int64_t wanted = 0;
    std::int64_t written = 0;
    if (!pair) {
        wanted = count;
        if (left != nullptr) {
            written = target->samples().write(left + from, count);
        } else {
            SampleKernels::clear(interleaved, count);
            written = target->samples().write(interleaved, count);
        }
    } else {
        // Two scratch blocks hold one interleaved block of the pair.
        for (int i = 0; i < count; ++i) {
            interleaved[2 * i] = left != nullptr ? left[from + i] : 0.0f;
            interleaved[2 * i + 1] = right != nullptr ? right[from + i] : 0.0f;
        }
        wanted = 2 * count;
        written = target->samples().write(interleaved, wanted);
    }
    if (written < wanted) engine.raise(VE_ErrorDiskTooSlow, 0);
}

void Mixer::runInserts(int index) {
    ChannelStrip& strip = strips[index];
    if (strip.stereo && (index & 1)) return;
    float* left = stripBuffers + static_cast<std::size_t>(index) * frames;
    float* right = strip.stereo && index + 1 < stripLimit ? left + frames : nullptr;
    for (ZspEffect*& effect : strip.insert)
        if (effect != nullptr && !runEffect(effect, left, right)) effect = nullptr;
}

bool Mixer::runEffect(ZspEffect* effect, float* left, float* right) {
    float* in[scratchBuffers - 2] = { left, right != nullptr ? right : left };
    float* out[scratchBuffers - 2];
    for (int i = 0; i < scratchBuffers - 2; ++i) {
        out[i] = scratch + static_cast<std::size_t>(i) * frames;
        if (i >= 2) in[i] = in[1];
    }
    PluginCallGuard::Process call = nullptr;
    if ((effect->flags & ZspFlagReplacing) && effect->processReplacing != nullptr) {
        call = effect->processReplacing;
    } else if (effect->process != nullptr) {
        SampleKernels::clear(scratch, 2 * frames);
        call = effect->process;
    } else {
        return true;
    }
    if (!PluginCallGuard::run(effect, call, in, out, frames)) {
        // What the plug-in left in the buffers is not to be heard.
        SampleKernels::clear(left, frames);
        if (right != nullptr) SampleKernels::clear(right, frames);
        faulted.add(effect);
        return false;
    }
    std::memcpy(left, out[0], frames * sizeof(float));
    if (right != nullptr) std::memcpy(right, effect->numOutputs > 1 ? out[1] : out[0], frames * sizeof(float));
    return true;
}

// Each group of equalisers runs just before the strips it filtered are mixed, while their
// samples are still in the nearest cache; the strips mix in their order as ever.
int Mixer::equaliseAndRunAudioStrips() {
    // Standing still, the channels that can give only silence were marked done as they were
    // fetched: waking the threads for them would cost a wake-up each block and mix nothing.
    const int toRun = audioCount - silentChannels;
    if (workers == nullptr || shares.empty() || toRun < sharedFromChannels || toRun * frames < sharedFromStripFrames)
        return equaliseAndRun(0, audioCount, blockBusses(), lanes, equalisedStrips.data(), silence, false);
    const int count = static_cast<int>(shares.size()) + 1;
    sharedBlockCount.fetch_add(1, std::memory_order_relaxed);
    workers->run(&Mixer::runShareJob, this);
    return sumShares(count);
}

int Mixer::equaliseAndRun(int first, int end, const BusSet& set, EqLanes& eq, int* list, float* zeros,
                          bool leaveOutside) {
    int count = 0;
    int mixed = 0;
    for (int c = first; c < end; ++c)
        if (needsEqualiser(c)) list[count++] = c;
    int next = first;
    for (int at = 0; at < count; at += EqLanes::width) {
        const int group = std::min(EqLanes::width, count - at);
        eq.equalise({ strips.data(), stripBuffers, frames, &events, zeros }, list + at, group, at / EqLanes::width);
        for (const int last = list[at + group - 1]; next <= last; ++next)
            mixed += runStripOnce(next, set, leaveOutside);
    }
    for (; next < end; ++next) mixed += runStripOnce(next, set, leaveOutside);
    return mixed;
}

// A channel left silent while standing still was marked done when it was fetched.
int Mixer::runStripOnce(int index, const BusSet& set, bool leaveOutside) {
    if (processed[index] == processedMark || (leaveOutside && feedsOutside(strips[index]))) return 0;
    runStrip(index, set);
    return 1;
}

bool Mixer::feedsOutside(const ChannelStrip& strip) const {
    if (strip.outputBus + 1 >= externalBusBase) return true;
    return std::any_of(std::begin(strip.send), std::end(strip.send),
                       [](const ChannelStrip::Send& send) { return send.target >= externalBusBase; });
}

void Mixer::runShareJob(void* mixer, int share, int count) {
    static_cast<Mixer*>(mixer)->runShare(share, count);
}

// Share 0 is the audio thread's: it mixes straight into the block's busses. The others mix
// their strips into busses of their own, cleared first.
void Mixer::runShare(int share, int count) {
    const int first = audioCount * share / count;
    const int end = audioCount * (share + 1) / count;
    if (share == 0) {
        shareZeroMixed = equaliseAndRun(first, end, blockBusses(), lanes, equalisedStrips.data(), silence, false);
        return;
    }
    FlushDenormals denormals;
    Share& own = shares[static_cast<std::size_t>(share - 1)];
    SampleKernels::clear(own.busses.masters, outputCount * frames);
    SampleKernels::clear(own.busses.sends, sendBusses * frames);
    SampleKernels::clear(own.busses.submixers, submixerCount * frames);
    std::fill(std::begin(own.accessed), std::end(own.accessed), false);
    own.mixed = equaliseAndRun(first, end, own.busses, own.lanes, own.equalised, own.silence, true);
}

int Mixer::sumShares(int count) {
    int mixed = shareZeroMixed;
    for (int share = 1; share < count; ++share) {
        const Share& own = shares[static_cast<std::size_t>(share - 1)];
        SampleKernels::mixWithGain(masters, own.busses.masters, 1.0f, outputCount * frames);
        SampleKernels::mixWithGain(sends, own.busses.sends, 1.0f, sendBusses * frames);
        SampleKernels::mixWithGain(submixerBusses, own.busses.submixers, 1.0f, submixerCount * frames);
        for (int k = 0; k < submixerCount; ++k)
            if (own.accessed[k]) strips[audioLimit + k].accessed = true;
        mixed += own.mixed;
    }
    for (int c = 0; c < audioCount; ++c) mixed += runStripOnce(c, blockBusses(), false);
    return mixed;
}

void Mixer::setWorkers(StripWorkers* sharing) {
    workers = sharing;
    sizeShares();
}

// Each share's busses laid out as the block's: the masters, the sends, the submixers, and a
// zeroed block for its equaliser lanes.
void Mixer::sizeShares() {
    ++busLayout;
    const int count = workers != nullptr ? workers->shares() - 1 : 0;
    shares = std::vector<Share>(static_cast<std::size_t>(count));
    const std::size_t perShare = static_cast<std::size_t>(portLimit + sendBusses + submixerLimit + 1) * frames;
    sharePool.assign(perShare * static_cast<std::size_t>(count) + cacheLineFloats, 0.0f);
    float* at = alignedToCacheLine(sharePool.data());
    for (Share& share : shares) {
        share.busses.masters = at;
        share.busses.sends = at + static_cast<std::size_t>(portLimit) * frames;
        share.busses.submixers = share.busses.sends + static_cast<std::size_t>(sendBusses) * frames;
        share.busses.accessed = share.accessed;
        share.silence = share.busses.submixers + static_cast<std::size_t>(submixerLimit) * frames;
        at += perShare;
    }
}

bool Mixer::needsEqualiser(int index) const {
    return strips[index].equalising() || events.nextEqualiserChange(events.first(index)) >= 0;
}

void Mixer::equalise(const int* list, int count) {
    lanes.equalise({ strips.data(), stripBuffers, frames, &events, silence }, list, count, audioLaneGroups);
}

void Mixer::runStrip(int index, const BusSet& set) {
    ChannelStrip& strip = strips[index];
    const float* samples = stripBuffers + static_cast<std::size_t>(index) * frames;
    int from = 0;
    for (int e = events.first(index); e >= 0; e = events.next(e)) {
        if (ChannelStrip::isEqualiserParam(events.command(e).param)) continue;
        const int at = events.offset(e);
        if (at > from) {
            mixRange(strip, samples, from, at, set);
            from = at;
        }
        applyToStrip(strip, events.command(e));
    }
    mixRange(strip, samples, from, frames, set);
    processed[index] = processedMark;
}

void Mixer::mixRange(ChannelStrip& strip, const float* samples, int from, int to, const BusSet& set) {
    const int count = to - from;
    if (count <= 0) return;
    SampleKernels::MixTarget targets[ChannelStrip::sendCount + 2];
    const SampleKernels::MixTarget* mixInto = targets;
    int used = 0;
    if (const StripTargets* kept = targetsOf(static_cast<int>(&strip - strips.data()), set)) {
        if (kept->sends) noteSendsWritten();
        used = kept->count;
        if (from == 0) {
            mixInto = kept->target;
        } else {
            for (int t = 0; t < used; ++t) targets[t] = { kept->target[t].dst + from, kept->target[t].gain };
        }
    } else {
        used = buildTargets(strip, set, targets, from);
    }
    const float highest = SampleKernels::mixToTargets(samples + from, count, mixInto, used);
    if (!strip.inputMeter) raiseMeter(strip.meter, highest * std::max(strip.gainLeft, strip.gainRight));
}

int Mixer::buildTargets(ChannelStrip& strip, const BusSet& set, SampleKernels::MixTarget* targets, int from) {
    int used = 0;
    if (!strip.sendBypass) {
        // The square root only for a strip with a post-fader send.
        float postScale = -1.0f;
        for (const ChannelStrip::Send& send : strip.send) {
            if (!send.enabled || send.gain == 0.0f) continue;
            if (!send.pre && postScale < 0.0f) postScale = strip.sendScale();
            if (float* target = sendTarget(send.target, set))
                targets[used++] = { target + from, send.gain * (send.pre ? 1.0f : postScale) };
        }
    }
    if (strip.gainLeft != 0.0f)
        if (float* left = bus(strip.outputBus, set)) targets[used++] = { left + from, strip.gainLeft };
    if (strip.gainRight != 0.0f)
        if (float* right = bus(strip.outputBus + 1, set)) targets[used++] = { right + from, strip.gainRight };
    return used;
}

const Mixer::StripTargets* Mixer::targetsOf(int index, const BusSet& set) {
    StripTargets& kept = keptTargets[static_cast<std::size_t>(index)];
    const ChannelStrip& strip = strips[static_cast<std::size_t>(index)];
    if (kept.settings == strip.mixSettings() && kept.layout == busLayout && kept.masters == set.masters) return &kept;
    bool sends = false;
    const int count = fixedTargets(strip, set, kept.target, sends);
    if (count < 0) {
        kept.settings = 0;
        return nullptr;
    }
    kept.settings = strip.mixSettings();
    kept.layout = busLayout;
    kept.masters = set.masters;
    kept.count = count;
    kept.sends = sends;
    return &kept;
}

// As buildTargets chooses them, in the same order and with the same gains.
int Mixer::fixedTargets(const ChannelStrip& strip, const BusSet& set, SampleKernels::MixTarget* targets, bool& sends) {
    int used = 0;
    sends = false;
    // A master, none (an id of no bus), or -1 for a bus whose choosing marks something.
    const auto master = [&](int id, float*& buffer) {
        buffer = nullptr;
        if (id >= 0 && id < outputCount) {
            buffer = set.masters + static_cast<std::size_t>(id) * frames;
            return true;
        }
        return !(id >= submixerBusBase && id < submixerBusBase + submixerCount) &&
               !(id >= externalBusBase && id < externalBusBase + externalLimit);
    };
    if (!strip.sendBypass) {
        float postScale = -1.0f;
        for (const ChannelStrip::Send& send : strip.send) {
            if (!send.enabled || send.gain == 0.0f) continue;
            if (!send.pre && postScale < 0.0f) postScale = strip.sendScale();
            float* target = nullptr;
            if (send.target < 0) {
                const int effectBus = ~send.target;
                if (effectBus < sendBusses) {
                    target = set.sends + static_cast<std::size_t>(effectBus) * frames;
                    sends = true;
                }
            } else if (!master(send.target, target)) {
                return -1;
            }
            if (target != nullptr) targets[used++] = { target, send.gain * (send.pre ? 1.0f : postScale) };
        }
    }
    float* side = nullptr;
    if (strip.gainLeft != 0.0f) {
        if (!master(strip.outputBus, side)) return -1;
        if (side != nullptr) targets[used++] = { side, strip.gainLeft };
    }
    if (strip.gainRight != 0.0f) {
        if (!master(strip.outputBus + 1, side)) return -1;
        if (side != nullptr) targets[used++] = { side, strip.gainRight };
    }
    return used;
}

float* Mixer::bus(int id, const BusSet& set) {
    if (id >= 0 && id < outputCount) return set.masters + static_cast<std::size_t>(id) * frames;
    if (id >= submixerBusBase && id < submixerBusBase + submixerCount) {
        const int k = id - submixerBusBase;
        (set.accessed != nullptr ? set.accessed[k] : strips[audioLimit + k].accessed) = true;
        return set.submixers + static_cast<std::size_t>(k) * frames;
    }
    if (id >= externalBusBase && id < externalBusBase + externalLimit) {
        float* buffer = externals[id - externalBusBase].load(std::memory_order_acquire);
        // Read first: the shares' threads would otherwise contend for the line at every strip.
        if (buffer != nullptr && !externalsWritten.load(std::memory_order_relaxed))
            externalsWritten.store(true, std::memory_order_relaxed);
        return buffer;
    }
    return nullptr;
}

float* Mixer::sendTarget(int target, const BusSet& set) {
    if (target < 0) {
        const int effectBus = ~target;
        if (effectBus >= sendBusses) return nullptr;
        // Read first: the shares' threads would otherwise contend for the line at every strip.
        if (!sendsWritten.load(std::memory_order_relaxed)) sendsWritten.store(true, std::memory_order_relaxed);
        return set.sends + static_cast<std::size_t>(effectBus) * frames;
    }
    return bus(target, set);
}

void Mixer::processSubmixers(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, submixerCount - 1);
    for (int k = first; k <= last; ++k)
        if (processed[audioLimit + k] != processedMark) runSubmixer(k);
}

bool Mixer::submixerQuiet(int k) const {
    const int index = audioLimit + k;
    const ChannelStrip& strip = strips[index];
    const bool partnerFed =
        strip.stereo && ((k & 1) ? strips[index - 1].accessed : (k + 1 < submixerCount && strips[index + 1].accessed));
    return !strip.accessed && !partnerFed && !strip.equalising() && strip.insertLatency() == 0 &&
           std::none_of(std::begin(strip.insert), std::end(strip.insert), [](ZspEffect* e) { return e != nullptr; });
}

void Mixer::runSubmixer(int k) {
    const int index = audioLimit + k;
    ChannelStrip& strip = strips[index];
    processed[index] = processedMark;
    float* busSamples = submixerBusses + static_cast<std::size_t>(k) * frames;
    float* samples = stripBuffers + static_cast<std::size_t>(index) * frames;
    if (submixerQuiet(k)) {
        for (int e = events.first(index); e >= 0; e = events.next(e)) applyToStrip(strip, events.command(e));
        return;
    }
    std::memcpy(samples, busSamples, frames * sizeof(float));
    SampleKernels::clear(busSamples, frames);
    // A stereo pair's inserts need both sides: the left side runs them once the right
    // side's bus is in.
    if (strip.stereo && !(k & 1) && k + 1 < submixerCount) {
        float* rightBus = busSamples + frames;
        std::memcpy(samples + frames, rightBus, frames * sizeof(float));
        SampleKernels::clear(rightBus, frames);
        strips[index + 1].accessed = false;
        runInserts(index);
        int pair[2];
        int count = 0;
        for (int side = index; side <= index + 1; ++side)
            if (needsEqualiser(side)) pair[count++] = side;
        equalise(pair, count);
        runStrip(index);
        processed[index + 1] = processedMark;
        runStrip(index + 1);
    } else {
        runInserts(index);
        if (needsEqualiser(index)) equalise(&index, 1);
        runStrip(index);
    }
    strip.accessed = false;
}

bool Mixer::runSendEffects() {
    bool ran = false;
    for (int e = 0; e < sendBusses; ++e) {
        float* input = sends + static_cast<std::size_t>(e) * frames;
        ZspEffect* effect = sendEffect[e];
        if (effect == nullptr || !sendEffectOn[e]) {
            SampleKernels::clear(input, frames);
            continue;
        }
        ran = true;
        for (int i = 0; i < frames; ++i) input[i] *= sendEffectGain[e];
        float* left = scratch + static_cast<std::size_t>(scratchBuffers - 2) * frames;
        float* right = left + frames;
        std::memcpy(left, input, frames * sizeof(float));
        std::memcpy(right, input, frames * sizeof(float));
        if (!runEffect(effect, left, right)) sendEffect[e] = nullptr;
        if (float* outLeft = bus(effectBusOutput[e] & ~1)) SampleKernels::mixWithGain(outLeft, left, 1.0f, frames);
        if (float* outRight = bus((effectBusOutput[e] & ~1) + 1))
            SampleKernels::mixWithGain(outRight, right, 1.0f, frames);
        SampleKernels::clear(input, frames);
    }
    return ran;
}

bool Mixer::runMasterInserts() {
    if (outputCount < 1) return false;
    float* left = masters;
    float* right = outputCount > 1 ? masters + frames : nullptr;
    bool ran = false;
    for (int slot = 0; slot < sendBusses; ++slot) {
        if (masterInsert[slot] == nullptr || !masterInsertOn[slot]) continue;
        ran = true;
        if (!runEffect(masterInsert[slot], left, right)) masterInsert[slot] = nullptr;
    }
    return ran;
}

void Mixer::finishOutputs(float* const* outputs, bool mastersWritten) {
    for (int i = 0; i < outputCount; ++i) {
        float* samples = masters + static_cast<std::size_t>(i) * frames;
        if (outputGain[i] == 1.0f) continue;
        for (int f = 0; f < frames; ++f) samples[f] *= outputGain[i];
        // +0.0 times a gain below nought is -0.0, times one not finite NaN.
        if (!(outputGain[i] >= 0.0f && std::isfinite(outputGain[i]))) mastersWritten = true;
    }
    if (outputCount > 0 && clicks.render(masters, outputCount > 1 ? masters + frames : nullptr, frames, playing,
                                         playFrom, position, blockNanoseconds, nanosecondsPerFrame))
        mastersWritten = true;
    if (postMasterFx != nullptr && outputCount > 0) {
        mastersWritten = true;
        if (!runEffect(postMasterFx, masters, outputCount > 1 ? masters + frames : nullptr)) postMasterFx = nullptr;
    }
    // Bit for bit, so that -0.0 and NaN, which a peak of nought passes over, count as sound.
    // A master all +0.0 peaks at nought: one pass over it says both. Masters silent when
    // the block began and written by nothing since are not read at all.
    bool silent = true;
    for (int i = 0; i < outputCount; ++i) {
        const float* samples = masters + static_cast<std::size_t>(i) * frames;
        const bool zeros = !mastersWritten || SampleKernels::zeroBits(samples, frames);
        raiseMeter(outputMeter[i], zeros ? 0.0f : SampleKernels::peak(samples, frames));
        silent = silent && zeros;
    }
    silentMasters = silent ? outputCount : 0;
    if (outputs == nullptr) return;
    // The driver's buffers are written in every block: a port's buffer need not keep its
    // memory or contents from one cycle to the next. Adding +0.0 to the +0.0 written here
    // changes nothing.
    for (int port = 0; port < driverOutputs; ++port) SampleKernels::clear(outputs[port], frames);
    if (silent) return;
    for (int i = 0; i < outputCount; ++i) {
        const int port = outputPort[i];
        if (port >= 0 && port < driverOutputs)
            SampleKernels::mixWithGain(outputs[port], masters + static_cast<std::size_t>(i) * frames, 1.0f, frames);
    }
}

void Mixer::applyLeftoverEvents() {
    if (events.empty()) return;
    for (int s = 0; s < stripLimit; ++s) {
        if (processed[s] == processedMark || events.first(s) < 0) continue;
        for (int e = events.first(s); e >= 0; e = events.next(e)) applyToStrip(strips[s], events.command(e));
    }
}

void Mixer::publish(double nanoseconds) {
    published.sequence.fetch_add(1, std::memory_order_acq_rel);
    published.nanoseconds.store(nanoseconds, std::memory_order_relaxed);
    published.position.store(playing ? position : locate, std::memory_order_relaxed);
    published.playing.store(playing, std::memory_order_relaxed);
    published.nanosecondsPerFrame.store(nanosecondsPerFrame, std::memory_order_relaxed);
    published.locate.store(locate, std::memory_order_relaxed);
    published.sequence.fetch_add(1, std::memory_order_acq_rel);
    engine.updateReference(playing ? position : -1);
}

Mixer::ClockState Mixer::clock() const {
    ClockState state;
    for (int tries = 0; tries < 100; ++tries) {
        const std::uint32_t before = published.sequence.load(std::memory_order_acquire);
        state.nanoseconds = published.nanoseconds.load(std::memory_order_relaxed);
        state.position = published.position.load(std::memory_order_relaxed);
        state.playing = published.playing.load(std::memory_order_relaxed);
        state.nanosecondsPerFrame = published.nanosecondsPerFrame.load(std::memory_order_relaxed);
        if (!(before & 1) && published.sequence.load(std::memory_order_acquire) == before) break;
    }
    return state;
}

float* Mixer::masterBuffer(int index) {
    return index >= 0 && index < outputCount && masters != nullptr ? masters + static_cast<std::size_t>(index) * frames
                                                                   : nullptr;
}

float* Mixer::sendBuffer(int index) {
    return index >= 0 && index < sendBusses && sends != nullptr ? sends + static_cast<std::size_t>(index) * frames
                                                                : nullptr;
}

float* Mixer::submixerBus(int index) {
    return index >= 0 && index < submixerCount && submixerBusses != nullptr
               ? submixerBusses + static_cast<std::size_t>(index) * frames
               : nullptr;
}

void Mixer::markAccessed(int submixer) {
    if (submixer >= 0 && submixer < submixerCount) strips[audioLimit + submixer].accessed = true;
}

float Mixer::meterLevel(int strip) const {
    if (strip < 0) {
        const int output = ~strip;
        return output < portLimit ? outputMeter[output].read() : 0.0f;
    }
    return strip < stripLimit ? strips[strip].meter.read() : 0.0f;
}

// The reader resets the meters after each look: once none rose since, each one still reads
// nought, and the 758 lines of the meters are not read again.
void Mixer::resetMeters() {
    if (!metersRose.exchange(false, std::memory_order_acq_rel)) return;
    for (ChannelStrip& strip : strips) strip.meter.reset();
    for (PeakMeter& meter : outputMeter) meter.reset();
}

// A meter rises once after each reset while it sounds steadily, so the threads sharing the
// strips seldom meet on the flag's line. Stored after the rise: a reset that finds the flag
// set finds the level too.
void Mixer::raiseMeter(PeakMeter& meter, float level) {
    if (meter.raise(level)) metersRose.store(true, std::memory_order_release);
}

}  // namespace zsp
