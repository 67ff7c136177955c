// The passes of the pitch shift: through the stretcher library, through the time
// and pitch kit, and the resampling pass without time correction.

#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/AudioAccessor.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithProcess.h"
#include "platform/stretch/MpexKit.h"
#include "platform/stretch/TimestretchRecord.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::int64_t pitchSamples(std::int64_t frames, int channels) {
    return frames * channels;
}

void pitchScale(float* samples, std::int64_t count, double gain) {
    if (gain == 1.0) return;
    const auto g = static_cast<float>(gain);
    std::transform(samples, samples + count, samples, [g](float x) { return x * g; });
}

}  // namespace

bool PSkelvorithPitchProcess::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    if (!PAudioRunState::previewRunning) PAudioRunState::cancelRequested = false;
    PAudioRunState::passRestart = false;
    setPosition(0, length);
    if (!getTimeCorrection()) return resampleRange(reader, writer);
    if (PAudioRunState::previewRunning && page == 0 && getMultiShift()) return false;
    if (PAudioRunState::previewRunning && quality == kitQuality) return false;
    if (quality == kitQuality || !PSkelvorithProcess::isLibraryLoaded()) return processRangeWithKit(reader, writer);
    return processRangeWithLibrary(reader, writer);
}

// ---- Library ------------------------------------------------------------------------------------

bool PSkelvorithPitchProcess::processRangeWithLibrary(AudioAccessor* reader, AudioAccessor* writer) {
    beginProgress();
    PSkelvorithProcess::prepareAccessor(reader, AudioStream::split);
    PSkelvorithProcess::prepareAccessor(writer, AudioStream::split);
    const int channels = reader->getChannelCount();
    const std::int32_t block = isEnvelope() ? envelopeBlock : PSkelvorithProcess::blockFrames;
    const int voices = passVoices();
    std::vector<float> input(static_cast<std::size_t>(pitchSamples(block, channels)));
    std::vector<std::uint8_t> output;
    std::vector<std::uint8_t> mixing(static_cast<std::size_t>(block) *
                                     static_cast<std::size_t>(writer->getFrameSize()));
    TimestretchSink sink;
    sink.output = &output;
    sink.writer = writer;
    sink.channels = static_cast<std::int16_t>(channels);
    sink.mixing = &mixing;
    sink.voices = static_cast<std::int16_t>(voices);
    TimestretchRecord record;
    record.channels = channels;
    record.sampleRate = reader->getSampleRate();
    record.frames = length;
    record.mode = isEnvelope() ? TimestretchRecord::envelopeMode : TimestretchRecord::timeMode;
    record.quality = isEnvelope() && quality == 0 ? 1.0f : static_cast<float>(quality);
    record.pitchProcess = 1.0f;
    record.accuracy = static_cast<float>(accuracy);
    record.formant = getFormantMode() ? 1.0f : 0.0f;
    record.sink = &sink;
    const PSkelvorithProcess::EntryPoints& library = PSkelvorithProcess::getEntryPoints();
    std::vector<float*> planes(static_cast<std::size_t>(channels));
    std::int64_t shortest = length;
    std::int64_t padAt = 0;
    bool ok = true;
    bool restarted = false;
    std::int32_t scratch = 0;
    for (int v = 0; ok && !restarted && v < voices; ++v) {
        record.pitchFactor = static_cast<float>(ratioOf(transposes[slot(v)], fineTunes[slot(v)]));
        record.gain = static_cast<float>(volumeToGain(volumes[slot(v)]));
        record.output =
            v > 0 && getMultiShift() ? &PSkelvorithProcess::mixStretchOutput : &PSkelvorithProcess::writeStretchOutput;
        sink.delivered = 0;
        if (library.create(&record) != 0) {
            ok = false;
            break;
        }
        reader->setPosition(start);
        writer->setPosition(0);
        std::int64_t remaining = length;
        while (remaining > 0) {
            const std::int64_t got = reader->readFrames(std::min<std::int64_t>(remaining, block), input.data());
            if (got <= 0) {
                ok = false;
                break;
            }
            for (int c = 0; c < channels; ++c) planes[static_cast<std::size_t>(c)] = input.data() + c * got;
            if (isEnvelope()) {
                setPosition(length - remaining, length);
                record.pitchFactor = static_cast<float>(envelopeRatio(length - remaining));
                record.gain = 1.0f;
            }
            if (library.process(&record, planes.data(), static_cast<std::int32_t>(got), &scratch) != 0) ok = false;
            remaining -= got;
            updateProgress(length - remaining);
            if (PAudioRunState::cancelRequested) ok = false;
            if (!ok) break;
            if (PAudioRunState::passRestart) {
                restarted = true;
                break;
            }
        }
        if (library.destroy(&record) != 0) ok = false;
        if (!ok || restarted) break;
        if (length - sink.delivered < shortest) {
            shortest = length - sink.delivered;
            padAt = writer->getPosition();
        }
    }
    if (ok && !restarted && shortest > 0) {
        // The library delivered less than the range: the rest is silence.
        std::vector<float> silence(static_cast<std::size_t>(pitchSamples(shortest, channels)), 0.0f);
        writer->setPosition(padAt);
        if (writer->writeFrames(shortest, silence.data(), false) <= 0) ok = false;
    }
    finishProgress();
    setPosition(0, length);
    return ok;
}

// ---- Kit ----------------------------------------------------------------------------------------

bool PSkelvorithPitchProcess::processRangeWithKit(AudioAccessor* reader, AudioAccessor* writer) {
    if (kitState.empty()) return false;
    if (page == 0 && PAudioRunState::previewRunning && getMultiShift()) return false;
    const int channels = reader->getChannelCount();
    // Sources wider than the kit are refused rather than cut.
    if (channels < 1 || channels > kitChannels) return false;
    beginProgress();
    PSkelvorithProcess::prepareAccessor(reader, AudioStream::split);
    PSkelvorithProcess::prepareAccessor(writer, AudioStream::split);
    // Pitch alone keeps the length: the output of a block is about a block.
    const std::int32_t capacity = mpexOutputCapacity(2.0);
    std::vector<float> input(static_cast<std::size_t>(pitchSamples(PSkelvorithProcess::blockFrames, channels)));
    std::vector<float> output(static_cast<std::size_t>(pitchSamples(capacity, channels)));
    std::vector<float> mixing(output.size());
    std::vector<const float*> inPlanes(kitChannels, nullptr);
    std::vector<float*> outPlanes(kitChannels, nullptr);
    for (int c = 0; c < channels; ++c) outPlanes[static_cast<std::size_t>(c)] = output.data() + c * capacity;
    const int voices = passVoices();
    const double s = semitoneFactor();
    bool failed = false;
    for (int v = 0; v < voices; ++v) {
        mpexRelease(kitState.data());
        const double gain = volumeToGain(volumes[slot(v)]);
        MpexBlock call;
        call.pitchFactor = static_cast<float>(ratioOf(transposes[slot(v)], fineTunes[slot(v)]));
        call.keepFormants = getFormantMode();
        call.sampleRate = reader->getSampleRate();
        call.channels = channels;
        call.workStart = start;
        call.workLength = length;
        call.outputCapacity = capacity;
        if (isEnvelope()) call.pitchFactor = static_cast<float>(envelopeRatio(0));
        reader->setPosition(start);
        writer->setPosition(0);
        std::int64_t position = start;
        std::int32_t block = PSkelvorithProcess::blockFrames;
        std::int64_t written = 0;
        std::int64_t remaining = length;
        while (remaining > 0) {
            const std::int64_t got = reader->readFrames(block, input.data());
            if (got <= 0) {
                failed = true;
                break;
            }
            for (int c = 0; c < channels; ++c) inPlanes[static_cast<std::size_t>(c)] = input.data() + c * got;
            if (isEnvelope()) {
                setPosition(length - remaining, length);
                call.pitchFactor = static_cast<float>(std::pow(s, (2.0 * envelopeY(length - remaining) - 1.0) * range));
            }
            call.framesRead = static_cast<std::int32_t>(got);
            std::int32_t n = mpexScale(call, &position, &block, inPlanes.data(), outPlanes.data(), kitState.data());
            if (n < 0) {
                failed = true;
                break;
            }
            n = static_cast<std::int32_t>(std::clamp<std::int64_t>(length - written, 0, n));
            for (int c = 0; c < channels; ++c) pitchScale(outPlanes[static_cast<std::size_t>(c)], n, gain);
            PSkelvorithProcess::packPlanes(outPlanes.data(), channels, n, output.data());
            if (v > 0 && n > 0) {
                // Further voices join what the earlier ones left, at a share of the voice count.
                const std::int64_t at = writer->getPosition();
                if (writer->readFrames(n, mixing.data()) < n) {
                    failed = true;
                    break;
                }
                const float share = 1.0f / static_cast<float>(voices);
                for (std::int64_t i = 0; i < pitchSamples(n, channels); ++i)
                    output[static_cast<std::size_t>(i)] =
                        mixing[static_cast<std::size_t>(i)] + output[static_cast<std::size_t>(i)] * share;
                writer->setPosition(at);
            }
            if (n > 0 && writer->writeFrames(n, output.data(), false) <= 0) {
                failed = true;
                break;
            }
            written += n;
            reader->setPosition(position);
            updateProgress(position - start);
            if (PAudioRunState::cancelRequested) {
                failed = true;
                break;
            }
            if (PAudioRunState::passRestart) break;
            remaining = length + start - position;
        }
    }
    mpexRelease(kitState.data());
    finishProgress();
    setPosition(0, length);
    return !failed;
}

// ---- Resampling ---------------------------------------------------------------------------------

bool PSkelvorithPitchProcess::resampleRange(AudioAccessor* reader, AudioAccessor* writer) {
    beginProgress();
    PSkelvorithProcess::prepareAccessor(reader, AudioStream::interleaved);
    PSkelvorithProcess::prepareAccessor(writer, AudioStream::interleaved);
    const int channels = reader->getChannelCount();
    const std::int32_t block = isEnvelope() ? envelopeBlock : resampleBlock;
    const double gain = volumeToGain(volumes[0]);
    const double ratio = ratioOf(transposes[0], fineTunes[0]);
    const double rate = reader->getSampleRate();
    // The output buffer follows the deepest transposition the pass can meet.
    const double lowest = isEnvelope() ? std::pow(semitoneFactor(), -range) : ratio;
    const std::int64_t outFrames = srcOutputFrameCount(block, rate, rate / lowest, true);
    std::vector<float> input(static_cast<std::size_t>(pitchSamples(block, channels)));
    std::vector<float> output(static_cast<std::size_t>(pitchSamples(outFrames, channels)));
    ALSampleRateConverter converter(channels, rate, rate / ratio,
                                    quality == 0 ? ALSampleRateConverter::linearQuality
                                                 : ALSampleRateConverter::sincQuality);
    const bool resampling = ratio != 1.0 || isEnvelope();
    reader->setPosition(start);
    std::int64_t remaining = length;
    bool ok = true;
    while (ok && remaining > 0 && !PAudioRunState::passRestart) {
        const std::int64_t got = reader->readFrames(std::min<std::int64_t>(block, remaining), input.data());
        if (got <= 0) {
            ok = false;
            break;
        }
        if (PAudioRunState::passRestart) break;
        const float* result = input.data();
        std::int64_t frames = got;
        if (resampling) {
            if (isEnvelope()) {
                setPosition(length - remaining, length);
                converter.setRates(rate, rate / envelopeRatio(length - remaining));
                converter.updateRatio();
            }
            frames = converter.processFloat(input.data(), output.data(), got, channels, got >= remaining);
            pitchScale(output.data(), pitchSamples(frames, channels), gain);
            result = output.data();
        } else {
            pitchScale(input.data(), pitchSamples(got, channels), gain);
        }
        if (frames > 0 && writer->writeFrames(frames, result, false) <= 0) ok = false;
        remaining -= got;
        updateProgress(length - remaining);
        if (PAudioRunState::cancelRequested) ok = false;
    }
    finishProgress();
    setPosition(0, length);
    return ok;
}
