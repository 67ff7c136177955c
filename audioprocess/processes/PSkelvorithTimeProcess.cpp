#include "audioprocess/processes/PSkelvorithTimeProcess.h"

#include "audiofile/AudioAccessor.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "audioprocess/processes/PSkelvorithProcess.h"
#include "audioprocess/processes/PSkelvorithTimeView.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "platform/stretch/MpexKit.h"
#include "platform/stretch/TimestretchRecord.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(PSkelvorithTimeProcess, PAudioProcess, 0)

namespace {

UTranslationRecord timeStretchName { PSkelvorithTimeProcess::componentName };

const FInitializer timeStretchHook(&PSkelvorithTimeProcess::seedDefaults, PSkelvorithTimeProcess::hookName,
                                   PSkelvorithProcess::hookName);

CmObject* makeTimeStretch(CmObject*) {
    return new PSkelvorithTimeProcess;
}

// Ends a pass's library stretcher however the pass leaves.
struct TimeStretchDeleter {
    TimestretchRecord* record { nullptr };
    bool failed { false };
    ~TimeStretchDeleter() { finish(); }
    void finish() {
        if (record && PSkelvorithProcess::getEntryPoints().destroy(record) != 0) failed = true;
        record = nullptr;
    }
};

}  // namespace

PSkelvorithTimeProcess::PSkelvorithTimeProcess() : kitState(mpexStateSize(), 0) {
    setName(getTranslatedString(&timeStretchName));
    flags = 0;
    loadSettings();
    setPreviewEnabled(quality != kitQuality);
}

PSkelvorithTimeProcess::PSkelvorithTimeProcess(const PSkelvorithTimeProcess& other)
    : PAudioProcess(other),
      factor(other.factor.load()),
      accuracy(other.accuracy),
      quality(other.quality),
      effect(other.effect),
      kitState(mpexStateSize(), 0) {
}

PSkelvorithTimeProcess::~PSkelvorithTimeProcess() {
    mpexRelease(kitState.data());
}

bool PSkelvorithTimeProcess::seedDefaults() {
    processsupport::registerProcess(componentName, &makeTimeStretch);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        section->setDouble(factorKey, defaultFactor);
        section->setInt(accuracyKey, 0);
        section->setInt(qualityKey, 0);
        section->setInt(effectKey, 0);
    }
    return true;
}

void PSkelvorithTimeProcess::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    factor = static_cast<float>(section->getDouble(factorKey));
    accuracy = std::clamp(section->getInt(accuracyKey), -5, 5);
    quality = std::clamp(section->getInt(qualityKey), 0, kitQuality);
    effect = section->getInt(effectKey) != 0 ? 1 : 0;
}

void PSkelvorithTimeProcess::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    section->setDouble(factorKey, factor.load());
    section->setInt(accuracyKey, accuracy);
    section->setInt(qualityKey, quality);
    section->setInt(effectKey, effect);
}

void PSkelvorithTimeProcess::setQuality(std::int32_t value) {
    quality = std::clamp(value, 0, kitQuality);
    setPreviewEnabled(quality != kitQuality);
}

bool PSkelvorithTimeProcess::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    float f = defaultFactor;
    std::int32_t a = 0;
    std::int32_t q = 0;
    std::int32_t e = 0;
    stream->readFloat(f);
    stream->readInt32(a);
    stream->readInt32(q);
    stream->readInt32(e);
    if (archive->getError() != 0) return false;
    factor = f;
    accuracy = std::clamp(a, -5, 5);
    setQuality(q);
    effect = e != 0 ? 1 : 0;
    return true;
}

bool PSkelvorithTimeProcess::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    stream->writeFloat(factor.load());
    stream->writeInt32(accuracy);
    stream->writeInt32(quality);
    stream->writeInt32(effect);
    return archive->getError() == 0;
}

UView* PSkelvorithTimeProcess::createView(int) {
    return new PSkelvorithTimeView(this);
}

bool PSkelvorithTimeProcess::beginProcessing() {
    if (PAudioRunState::previewRunning) {
        if (quality == kitQuality) return false;
        if (!PSkelvorithProcess::isLibraryLoaded()) return false;
    }
    return PAudioProcess::beginProcessing();
}

bool PSkelvorithTimeProcess::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    if (!PAudioRunState::previewRunning) PAudioRunState::cancelRequested = false;
    PAudioRunState::passRestart = false;
    if (PAudioRunState::previewRunning && quality == kitQuality) return false;
    if (quality == kitQuality || !PSkelvorithProcess::isLibraryLoaded()) return processRangeWithKit(reader, writer);
    return processRangeWithLibrary(reader, writer);
}

bool PSkelvorithTimeProcess::processRangeWithLibrary(AudioAccessor* reader, AudioAccessor* writer) {
    beginProgress();
    PSkelvorithProcess::prepareAccessor(reader, AudioStream::split);
    PSkelvorithProcess::prepareAccessor(writer, AudioStream::split);
    const int channels = reader->getChannelCount();
    const std::int32_t block = PSkelvorithProcess::blockFrames;
    std::vector<float> input(static_cast<std::size_t>(block) * static_cast<std::size_t>(channels));
    std::vector<std::uint8_t> output;
    output.reserve(static_cast<std::size_t>(block) * static_cast<std::size_t>(writer->getFrameSize()));
    TimestretchSink sink;
    sink.output = &output;
    sink.writer = writer;
    sink.channels = static_cast<std::int16_t>(channels);
    TimestretchRecord record;
    record.output = &PSkelvorithProcess::writeStretchOutput;
    record.channels = channels;
    record.sampleRate = reader->getSampleRate();
    record.frames = length;
    record.mode = quality == 0 ? TimestretchRecord::timeMode : TimestretchRecord::envelopeMode;
    record.timeFactor = factor.load();
    record.quality = static_cast<float>(quality);
    record.accuracy = static_cast<float>(accuracy);
    record.sink = &sink;
    if (PSkelvorithProcess::getEntryPoints().create(&record) != 0) {
        finishProgress();
        return false;
    }
    TimeStretchDeleter stretcher { &record };
    std::vector<float*> planes(static_cast<std::size_t>(channels));
    bool ok = true;
    std::int64_t remaining = length;
    reader->setPosition(start);
    std::int32_t scratch = 0;
    while (ok && remaining > 0) {
        const std::int64_t got = reader->readFrames(std::min<std::int64_t>(remaining, block), input.data());
        if (got <= 0) {
            ok = false;
            break;
        }
        if (PAudioRunState::passRestart) break;
        for (int c = 0; c < channels; ++c) planes[static_cast<std::size_t>(c)] = input.data() + c * got;
        // A factor changed in the view during a preview takes effect here, at the next block.
        record.timeFactor = factor.load();
        if (PSkelvorithProcess::getEntryPoints().process(&record, planes.data(), static_cast<std::int32_t>(got),
                                                         &scratch) != 0)
            ok = false;
        remaining -= got;
        updateProgress(length - remaining);
        if (PAudioRunState::cancelRequested) ok = false;
        if (PAudioRunState::passRestart) break;
    }
    stretcher.finish();
    if (stretcher.failed) ok = false;
    finishProgress();
    return ok;
}

bool PSkelvorithTimeProcess::processRangeWithKit(AudioAccessor* reader, AudioAccessor* writer) {
    if (kitState.empty()) return false;
    const int channels = reader->getChannelCount();
    // Sources wider than the kit are refused rather than cut.
    if (channels < 1 || channels > kitChannels) return false;
    mpexRelease(kitState.data());
    beginProgress();
    PSkelvorithProcess::prepareAccessor(reader, AudioStream::split);
    PSkelvorithProcess::prepareAccessor(writer, AudioStream::split);
    const float passFactor = factor.load();
    const std::int32_t capacity = mpexOutputCapacity(std::max<double>(passFactor, largestFactor));
    std::vector<float> input(static_cast<std::size_t>(PSkelvorithProcess::blockFrames) * channels);
    std::vector<float> output(static_cast<std::size_t>(capacity) * channels);
    std::vector<const float*> inPlanes(kitChannels, nullptr);
    std::vector<float*> outPlanes(kitChannels, nullptr);
    for (int c = 0; c < channels; ++c) outPlanes[static_cast<std::size_t>(c)] = output.data() + c * capacity;
    MpexBlock call;
    call.timeFactor = passFactor;
    call.sampleRate = reader->getSampleRate();
    call.channels = channels;
    call.workStart = start;
    call.workLength = length;
    call.outputCapacity = capacity;
    std::int64_t position = start;
    std::int32_t block = PSkelvorithProcess::blockFrames;
    std::int64_t written = 0;
    const auto limit = static_cast<std::int64_t>(static_cast<double>(length) * passFactor);
    std::int64_t remaining = length;
    bool ok = true;
    reader->setPosition(start);
    while (ok && remaining > 0) {
        const std::int64_t got = reader->readFrames(block, input.data());
        if (got <= 0) {
            ok = false;
            break;
        }
        if (PAudioRunState::passRestart) break;
        for (int c = 0; c < channels; ++c) inPlanes[static_cast<std::size_t>(c)] = input.data() + c * got;
        call.framesRead = static_cast<std::int32_t>(got);
        std::int32_t n = mpexScale(call, &position, &block, inPlanes.data(), outPlanes.data(), kitState.data());
        if (n < 0) {
            ok = false;
            break;
        }
        n = static_cast<std::int32_t>(std::clamp<std::int64_t>(limit - written, 0, n));
        PSkelvorithProcess::packPlanes(outPlanes.data(), channels, n, output.data());
        if (n > 0 && writer->writeFrames(n, output.data(), false) <= 0) ok = false;
        written += n;
        reader->setPosition(position);
        updateProgress(position - start);
        if (PAudioRunState::cancelRequested) ok = false;
        if (PAudioRunState::passRestart) break;
        remaining = length + start - position;
    }
    mpexRelease(kitState.data());
    finishProgress();
    return ok;
}
