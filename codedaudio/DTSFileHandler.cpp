#include "codedaudio/DTSFileHandler.h"

#include "audiofile/AMetaHandler.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "codedaudio/EncoderChannelFeed.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(DTSFileHandler, AudioFileHandler, 0)

UTranslationRecord DTSFileHandler::fileDescription { "DTS File" };
UTranslationRecord DTSFileHandler::tooFewChannelsText { "There are not enough activated output channels!" };

namespace {

const FInitializer dtsHook(&DTSFileHandler::registerDTSFileHandler, DTSFileHandler::hookName, "AC3FileHandler");

constexpr std::uint32_t dtsHandlerFlags = AMetaHandler::canWrite | AMetaHandler::notConversionTarget;
constexpr std::int32_t dtsMonitorSizeSelector = ZSP_FOUR_CHARS('M', 'o', 'n', 'S');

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

bool DTSFileHandler::writeHeader() {
    if (!EncoderChannelFeed::attachEncoder(file, encoderAttribute, encoder) || stream == nullptr) return false;
    stream->rewind();
    stream->swap = 0;
    file->setByteSwapped(false);
    channelFeed.restart();
    if (EncoderChannelFeed::hasIntAttribute(file, waveHeaderAttribute) && !writeWaveHeader(false)) return false;
    monitor = EncoderChannelFeed::hasIntAttribute(file, monitorAttribute);
    EncoderChannelFeed::startEncoder(file, encoder.get(), encoderBlock);
    return true;
}

// The header states 16-bit stereo at the file's rate, or at 44.1 kHz when asked: players
// of DTS audio CDs expect that rate whatever the coded stream runs at.
bool DTSFileHandler::writeWaveHeader(bool update) {
    const float headerRate =
        EncoderChannelFeed::hasIntAttribute(file, rate441Attribute) ? static_cast<float>(headerRate441) : 0.0f;
    const std::int64_t frames = position / (EncoderChannelFeed::waveChannels * EncoderChannelFeed::waveBits / 8);
    return EncoderChannelFeed::writeWaveHeader(file, stream, update, frames, headerRate);
}

std::int64_t DTSFileHandler::writeFrames(std::int64_t count, const void* buffer) {
    if (encoder.get() == nullptr || stream == nullptr || file->getFrameSize() == 0 || mode != writingMode) return -1;
    int samples = 0;
    const auto block = channelFeed.add(file, count, buffer, &tooFewChannelsText, samples);
    if (block != EncoderChannelFeed::Block::complete) return block == EncoderChannelFeed::Block::waiting ? 0 : -1;
    const std::int64_t before = position;
    const bool encoded = encodeRuns(samples);
    channelFeed.clear();
    if (!encoded) return -1;
    file->setLength(position);
    return position - before;
}

bool DTSFileHandler::encodeRuns(int samples) {
    std::int32_t maxChannel = 0;
    file->getIntAttribute(EncoderChannelFeed::maxChannelAttribute, maxChannel);
    outputBuffer.resize(outputBufferSize);
    float* outputs[1 + monitorCount] { reinterpret_cast<float*>(outputBuffer.data()) };
    if (monitor)
        for (int i = 0; i < monitorCount; ++i) {
            monitorBuffers[static_cast<std::size_t>(i)].resize(outputCapacity);
            outputs[1 + i] = monitorBuffers[static_cast<std::size_t>(i)].data();
        }
    float* inputs[EncoderChannelFeed::channelCount] {};
    int offset = 0;
    do {
        const int run = std::min(samples - offset, encoderBlock);
        channelFeed.pointInputs(maxChannel, samples, offset, inputs);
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
    if (!EncoderChannelFeed::hasIntAttribute(file, waveHeaderAttribute)) return true;
    // The data chunk holds whole 16-bit stereo frames: the stream's tail is padded.
    static constexpr std::uint8_t zeros[4] {};
    const int pad = static_cast<int>((4 - position % 4) % 4);
    if (pad > 0 && stream->write(zeros, pad) != pad) return false;
    position += pad;
    return writeWaveHeader(true);
}
