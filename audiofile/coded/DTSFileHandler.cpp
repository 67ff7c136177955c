#include "audiofile/coded/DTSFileHandler.h"

#include "audiofile/AMetaHandler.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/WaveFileHandler.h"
#include "audiofile/coded/GuiThreadCall.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

TARVEX_DEFINE_CLASS(DTSFileHandler, AudioFileHandler, 0)

UTranslationRecord DTSFileHandler::fileDescription { "DTS File" };
UTranslationRecord DTSFileHandler::tooFewChannelsText { "There are not enough activated output channels!" };

namespace {

const FInitializer dtsHook(&DTSFileHandler::registerDTSFileHandler, DTSFileHandler::hookName, "AC3FileHandler");

constexpr std::uint32_t dtsHandlerFlags = AMetaHandler::canWrite | AMetaHandler::notConversionTarget;
constexpr int dtsWaveBits = 16;
constexpr int dtsWaveChannels = 2;
constexpr std::int32_t dtsMonitorSizeSelector = ZSP_FOUR_CHARS('M', 'o', 'n', 'S');

// A WAVE handler that writes or updates the header of the DTS handler's file through that
// handler's stream, and leaves the stream open when it goes.
class DTSWaveHeader : public WaveFileHandler {
public:
    DTSWaveHeader(AudioFile* file, FFileStream* shared) : WaveFileHandler(file) { stream = shared; }
    ~DTSWaveHeader() override { stream = nullptr; }
    bool write() { return writeHeader(); }
    bool update() { return updateHeader(); }
};

}  // namespace

DTSFileHandler::DTSFileHandler(AudioFile* audioFile) : AudioFileHandler(audioFile) {
    if (file == nullptr) return;
    file->setStatus(AudioFile::codedData, true);
    file->setByteSwapped(false);
}

DTSFileHandler::~DTSFileHandler() = default;

const FFileType* DTSFileHandler::dtsFileType() {
    static FFileType type(fileDescription.text.load(), ".dts", "dts", "dts", "audio/x-dts", nullptr);
    return &type;
}

AudioFileHandler* DTSFileHandler::createDTSFileHandler(AudioFile* audioFile) {
    return new DTSFileHandler(audioFile);
}

bool DTSFileHandler::registerDTSFileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    auto* type = const_cast<FFileType*>(dtsFileType());
    type->setDescription(getTranslatedString(&fileDescription));
    FFileType::registerType(type);
    return registerAudioFileHandler(type, &createDTSFileHandler, nullptr, dtsHandlerFlags);
}

std::int16_t DTSFileHandler::monitorSample(float value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 1.0f) return 32767;
    if (value < -1.0f) return -32768;
    return static_cast<std::int16_t>(std::lround(value * 32767.0f));
}

void DTSFileHandler::setMonitorFile(int index, AudioFile* monitorFile) {
    if (index >= 0 && index < monitorCount) monitorFiles[static_cast<std::size_t>(index)] = monitorFile;
}

AudioFile* DTSFileHandler::getMonitorFile(int index) const {
    return index >= 0 && index < monitorCount ? monitorFiles[static_cast<std::size_t>(index)] : nullptr;
}

// Reading

bool DTSFileHandler::open(int) {
    return false;
}

bool DTSFileHandler::readHeader() {
    if (stream == nullptr) return false;
    stream->swap = 0;
    file->setByteSwapped(false);
    file->setChannelLayout(AudioStream::interleaved);
    file->setRegionLimit(0);
    file->clearRegions();
    file->clearAttributes();
    stream->rewind();
    return false;
}

std::int64_t DTSFileHandler::readFrames(std::int64_t, void*) {
    return -1;
}

bool DTSFileHandler::getChannelSuffix(int, CmText&) {
    return false;
}

// Writing

bool DTSFileHandler::create() {
    if (!AudioFileHandler::create()) return false;
    mode = writingMode;
    position = 0;
    return encoder.get() != nullptr;
}

bool DTSFileHandler::hasIntAttribute(const char* name) const {
    std::int32_t value = 0;
    return file->getIntAttribute(name, value) && value != 0;
}

bool DTSFileHandler::writeHeader() {
    auto* attached = dynamic_cast<ANEffect*>(file->getObjectAttribute(encoderAttribute));
    if (attached != nullptr) attached->retain();
    encoder.reset(attached);
    if (attached == nullptr || stream == nullptr) return false;
    stream->rewind();
    stream->swap = 0;
    file->setByteSwapped(false);
    lastChannel = -1;
    clearChannelBuffers();
    if (hasIntAttribute(waveHeaderAttribute) && !writeWaveHeader(false)) return false;
    monitor = hasIntAttribute(monitorAttribute);
    encoder->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, file->getSampleRate());
    encoder->dispatch(ZspOpSetBlockSize, 0, encoderBlock);
    encoder->dispatch(ZspOpSwitch, 0, 1);
    return true;
}

// The header states 16-bit stereo at the file's rate, or at 44.1 kHz when asked: players
// of DTS audio CDs expect that rate whatever the coded stream runs at.
bool DTSFileHandler::writeWaveHeader(bool update) {
    const int bits = file->getBitsPerSample();
    const int channels = file->getChannelCount();
    const float rate = file->getSampleRate();
    const std::int64_t length = file->getLength();
    file->setBitsPerSample(dtsWaveBits);
    file->setChannelCount(dtsWaveChannels);
    if (hasIntAttribute(rate441Attribute)) file->setSampleRate(static_cast<float>(headerRate441));
    if (update) file->setLength(position / (dtsWaveChannels * dtsWaveBits / 8));
    DTSWaveHeader wave(file, stream);
    const bool done = update ? wave.update() : wave.write();
    file->setBitsPerSample(bits);
    file->setChannelCount(channels);
    file->setSampleRate(rate);
    file->setLength(length);
    if (!update) stream->seek(0, FStream::fromEnd);
    return done;
}

void DTSFileHandler::clearChannelBuffers() {
    for (auto& channel : channelBuffers) channel.clear();
}

std::int64_t DTSFileHandler::writeFrames(std::int64_t count, const void* buffer) {
    if (encoder.get() == nullptr || stream == nullptr || file->getFrameSize() == 0 || mode != writingMode) return -1;
    std::int32_t channel = 0;
    std::int32_t maxChannel = 0;
    if (!file->getIntAttribute(channelAttribute, channel) || !file->getIntAttribute(maxChannelAttribute, maxChannel))
        return -1;
    // Eight buffers: channels of a larger arrangement are refused, not written past them.
    if (channel < 0 || channel >= channelBufferCount || maxChannel < 1 || maxChannel > channelBufferCount ||
        count < 0 || count > std::numeric_limits<int>::max() || (count > 0 && buffer == nullptr))
        return -1;
    const int samples = static_cast<int>(count / static_cast<std::int64_t>(sizeof(float)));
    auto& block = channelBuffers[static_cast<std::size_t>(channel)];
    const auto* floats = static_cast<const float*>(buffer);
    if (samples > 0) block.insert(block.end(), floats, floats + samples);
    if (channel < lastChannel) {
        GuiThreadCall::ask(getTranslatedString(&tooFewChannelsText));
        return -1;
    }
    lastChannel = channel;
    if (count != 0 && channel < maxChannel - 1) return 0;
    lastChannel = -1;
    const std::int64_t before = position;
    const bool encoded = encodeRuns(samples > 0 ? static_cast<int>(block.size()) : 0);
    clearChannelBuffers();
    if (!encoded) return -1;
    file->setLength(position);
    return position - before;
}

bool DTSFileHandler::encodeRuns(int samples) {
    std::int32_t maxChannel = 0;
    file->getIntAttribute(maxChannelAttribute, maxChannel);
    outputBuffer.resize(outputBufferSize);
    float* outputs[1 + monitorCount] { reinterpret_cast<float*>(outputBuffer.data()) };
    if (monitor)
        for (int i = 0; i < monitorCount; ++i) {
            monitorBuffers[static_cast<std::size_t>(i)].resize(outputCapacity);
            outputs[1 + i] = monitorBuffers[static_cast<std::size_t>(i)].data();
        }
    float* inputs[channelBufferCount] {};
    int offset = 0;
    do {
        const int run = std::min(samples - offset, encoderBlock);
        for (int c = 0; c < maxChannel; ++c) {
            auto& channel = channelBuffers[static_cast<std::size_t>(c)];
            // A channel that delivered less than the block is silent for the rest.
            if (static_cast<int>(channel.size()) < samples) channel.resize(static_cast<std::size_t>(samples), 0.0f);
            inputs[c] = samples > 0 ? channel.data() + offset : nullptr;
        }
        std::int32_t used = 0;
        std::int32_t made = 0;
        ZspVariableIo io { samples > 0 ? inputs : nullptr, outputs, run, outputCapacity, &used, &made };
        if (encoder->dispatch(ZspOpProcessVariableIo, 0, 0, &io) == 0) return false;
        const int coded = std::clamp(made, 0, outputBufferSize);
        if (coded > 0) {
            if (stream->write(outputBuffer.data(), coded) != coded) return false;
            position += coded;
            if (monitor && !writeMonitors()) return false;
        }
        offset += run;
    } while (offset < samples);
    return true;
}

// The encoder's count is bounded by the buffers it wrote into.
bool DTSFileHandler::writeMonitors() {
    const auto bytes = encoder->dispatch(ZspOpVendorSpecific, ZspVendorCode, dtsMonitorSizeSelector, nullptr, 0.0f);
    const int frames = static_cast<int>(std::clamp<std::intptr_t>(bytes, 0, outputBufferSize) / 4);
    if (frames == 0) return true;
    monitorSamples.resize(static_cast<std::size_t>(frames));
    for (int i = 0; i < monitorCount; ++i) {
        AudioFile* target = monitorFiles[static_cast<std::size_t>(i)];
        if (target == nullptr) continue;
        const auto& source = monitorBuffers[static_cast<std::size_t>(i)];
        for (int f = 0; f < frames; ++f)
            monitorSamples[static_cast<std::size_t>(f)] = monitorSample(source[static_cast<std::size_t>(f)]);
        if (target->writeFrames(frames, monitorSamples.data()) != frames) return false;
    }
    return true;
}

std::int64_t DTSFileHandler::seek(std::int64_t frame) {
    return frame == position ? frame : -1;
}

bool DTSFileHandler::updateHeader() {
    if (mode != writingMode || encoder.get() == nullptr) return true;
    if (position > 0) writeFrames(0, nullptr);
    encoder->dispatch(ZspOpSwitch, 0, 0);
    if (!hasIntAttribute(waveHeaderAttribute)) return true;
    // The data chunk holds whole 16-bit stereo frames: the stream's tail is padded.
    static constexpr std::uint8_t zeros[4] {};
    const int pad = static_cast<int>((4 - position % 4) % 4);
    if (pad > 0 && stream->write(zeros, pad) != pad) return false;
    position += pad;
    return writeWaveHeader(true);
}
