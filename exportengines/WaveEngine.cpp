#include "exportengines/WaveEngine.h"

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/CodecAttributes.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"

#include <cstring>

TARVEX_DEFINE_CLASS(WaveEngine, CommonEngine, 0)

namespace {

// The plain WAVE engine is the base of others and is not offered by itself.
bool registerWaveEngine() {
    return true;
}

const FInitializer waveEngineHook(&registerWaveEngine, WaveEngine::hookName);

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT in the GUID's byte layout: the format tag first.
constexpr std::uint8_t subFormatTail[14] { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value));
    put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

CodecAttributes* codecFor(std::int32_t tag, std::int32_t rate, int channels, int width) {
    auto* codec = new CodecAttributes;
    codec->formatTag = tag;
    codec->sampleRate = rate;
    codec->bitsPerSample = width * 8;
    codec->channels = channels;
    codec->blockAlign = channels * width;
    codec->averageBytesPerSecond = rate * channels * width;
    return codec;
}

}  // namespace

WaveEngine::WaveEngine() : WaveEngine(defaultsSection) {
}

WaveEngine::WaveEngine(const char* section) {
    littleEndian = true;
    floatAllowed = true;
    CoderEngine::loadSettings(section);
}

void WaveEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
}

void WaveEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
}

const FFileType* WaveEngine::getFileType() const {
    return WaveFileHandler::waveFileType(WaveFileHandler::waveKind);
}

void WaveEngine::setChannelMapping(std::uint32_t mask, const int* order, int count) {
    channelMask = mask;
    channelOrder.clear();
    if (order != nullptr && count > 0) channelOrder.assign(order, order + count);
}

bool WaveEngine::prepareFile(AudioFile* file) {
    if (file == nullptr) return false;
    const int width = sampleSize;
    file->setSampleType(width == 1   ? AudioStream::unsignedSamples
                        : width == 4 ? AudioStream::floatSamples
                                     : AudioStream::signedSamples);
    const int channels = file->getChannelCount();
    const auto rate = static_cast<std::int32_t>(sampleRate);
    if (channels > 2) {
        // The header states the channels the file holds, so a reader never expects more.
        CodecAttributes* codec = codecFor(CodecAttributes::extensibleTag, rate, channels, width);
        put16(codec->extraBytes, static_cast<std::uint16_t>(width * 8));
        put32(codec->extraBytes, channelMask);
        put16(codec->extraBytes, width == 4 ? CodecAttributes::floatTag : CodecAttributes::pcmTag);
        codec->extraBytes.insert(codec->extraBytes.end(), std::begin(subFormatTail), std::end(subFormatTail));
        file->setObjectAttribute(AudioAttribute::codecName, codec);
    } else if (width == 4) {
        file->setObjectAttribute(AudioAttribute::codecName, codecFor(CodecAttributes::floatTag, rate, channels, width));
    }
    return true;
}

bool WaveEngine::reorders() const {
    return channelCount > 2 && !split && static_cast<int>(channelOrder.size()) >= channelCount;
}

int WaveEngine::writeSamples(int fileIndex, int byteCount, const void* data) {
    if (!reorders() || byteCount <= 0 || data == nullptr) return CommonEngine::writeSamples(fileIndex, byteCount, data);
    const int frameSize = sampleSize * channelCount;
    const int frames = byteCount / frameSize;
    if (reordered.size() < static_cast<std::size_t>(byteCount)) reordered.resize(static_cast<std::size_t>(byteCount));
    const auto* in = static_cast<const std::uint8_t*>(data);
    for (int frame = 0; frame < frames; ++frame) {
        const std::uint8_t* source = in + frame * frameSize;
        std::uint8_t* target = reordered.data() + frame * frameSize;
        for (int channel = 0; channel < channelCount; ++channel) {
            const int from = channelOrder[channel];
            if (from < 0 || from >= channelCount) return -1;
            std::memcpy(target + channel * sampleSize, source + from * sampleSize,
                        static_cast<std::size_t>(sampleSize));
        }
    }
    return CommonEngine::writeSamples(fileIndex, frames * frameSize, reordered.data());
}
