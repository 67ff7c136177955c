#include "exportengines/ACMEngine.h"

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/CodecAttributes.h"
#include "collect/CmString.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "exportengines/SampleFifo.h"
#include "gui/controls/UControl.h"
#include "platform/codec/CodecWaveEncoder.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FSpecialFolders.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(ACMEngine, WaveEngine, 0)

UTranslationRecord ACMEngine::pcmName { "PCM / uncompressed Waves" };

namespace {

constexpr const char* acmTempName { "temp" };

CmObject* createAcmEngine(CmObject*) {
    return new ACMEngine;
}

bool registerAcmEngine() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, ACMEngine::hookName, 0x7fffffff,
                                    &createAcmEngine);
    return true;
}

const FInitializer acmEngineHook(&registerAcmEngine, ACMEngine::hookName, WaveEngine::hookName);

FNFileSystem* acmFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

}  // namespace

ACMEngine::ACMEngine() : WaveEngine(defaultsSection) {
    ACMEngine::loadSettings(nullptr);
}

ACMEngine::ACMEngine(const ACMEngine& other)
    : WaveEngine(other),
      codecTable(other.codecTable),
      formatTable(other.formatTable),
      menuList(other.menuList),
      attributeList(other.attributeList),
      codecSelection(other.codecSelection),
      attributeSetting(other.attributeSetting),
      selectedFormat(other.selectedFormat) {
}

ACMEngine::~ACMEngine() {
    releaseCoding();
}

bool ACMEngine::readFrom(FArchive* archive) {
    return archive != nullptr && archive->getError() == 0;
}

bool ACMEngine::writeTo(FArchive* archive) const {
    return archive != nullptr && archive->getError() == 0;
}

bool ACMEngine::initialize() {
    if (!WaveEngine::initialize()) return false;
    menuList.assign(1, 0);
    attributeList.clear();
    codecTable.clear();
    codecTable.push_back({ getTranslatedString(&pcmName), pcmTag });
    formatTable.clear();
    formatTable.reserve(maxFormats);
    for (const CodecWaveEncoder::Codec& codec : CodecWaveEncoder::codecs())
        if (!addCodecEntry(codec.tag, codec.name)) break;
    return true;
}

bool ACMEngine::addCodecEntry(std::uint16_t tag, const char* name) {
    if (static_cast<int>(codecTable.size()) >= maxCodecs) return false;
    if (name == nullptr || tag == pcmTag) return true;
    if (std::strncmp(name, ownEnginePrefix, std::strlen(ownEnginePrefix)) == 0) return true;
    codecTable.push_back({ name, tag });
    return static_cast<int>(codecTable.size()) < maxCodecs;
}

int ACMEngine::handleMessage(FMessage* message) {
    if (message != nullptr && message->isNamed(fileSelectorMessage) && !isPcm()) {
        const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(typeAttribute));
        if (type != nullptr && std::strcmp(type->getChars(), okClickedEvent) == 0) {
            setOption(poolTag, false);
            setOption(trackTag, false);
        }
    }
    return WaveEngine::handleMessage(message);
}

bool ACMEngine::finish() {
    formatTable.clear();
    selectedFormat = -1;
    return WaveEngine::finish();
}

void ACMEngine::loadSettings(const char* section) {
    WaveEngine::loadSettings(section != nullptr ? section : defaultsSection);
    FDefaults* defaults = sectionFor(section, defaultsSection);
    std::int32_t value = 0;
    codecSelection = defaults != nullptr && defaults->readInt(codecKey, value) ? value : 0;
    value = 0;
    attributeSetting = defaults != nullptr && defaults->readInt(attributesKey, value) ? value : 0;
}

void ACMEngine::storeSettings(const char* section) {
    WaveEngine::storeSettings(section != nullptr ? section : defaultsSection);
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        defaults->setInt(codecKey, codecSelection);
        defaults->setInt(attributesKey, attributeSetting);
    }
}

std::uint16_t ACMEngine::getSelectedTag() const {
    if (codecSelection < 0 || codecSelection >= static_cast<int>(menuList.size())) return pcmTag;
    const int entry = menuList[codecSelection];
    return entry >= 0 && entry < static_cast<int>(codecTable.size()) ? codecTable[entry].tag : pcmTag;
}

const ACMEngine::FormatRecord* ACMEngine::getSelectedFormat() const {
    if (isPcm() || selectedFormat < 0 || selectedFormat >= static_cast<int>(formatTable.size())) return nullptr;
    return &formatTable[selectedFormat];
}

bool ACMEngine::enumFormats(int filter) {
    formatTable.clear();
    const auto found = CodecWaveEncoder::formats(static_cast<int>(sampleRate), channelCount, sampleSize);
    for (const CodecWaveEncoder::Format& format : found) {
        if (format.tag == pcmTag) continue;
        if ((filter & sameRateFilter) && format.sampleRate != sampleRate) continue;
        if ((filter & sameChannelsFilter) && format.channels != channelCount) continue;
        if ((filter & sameWidthFilter) && format.bitsPerSample != sampleSize * 8) continue;
        FormatRecord record;
        record.tag = format.tag;
        record.sourceRate = sampleRate;
        record.sourceChannels = channelCount;
        record.sourceBits = sampleSize * 8;
        record.name = format.name.substr(0, 127);
        record.channels = format.channels;
        record.sampleRate = format.sampleRate;
        record.averageBytes = format.averageBytes;
        record.blockAlign = format.blockAlign;
        record.bitsPerSample = format.bitsPerSample;
        record.extra = format.extra;
        record.bitRate = format.bitRate;
        formatTable.push_back(std::move(record));
        if (static_cast<int>(formatTable.size()) >= maxFormats) break;
    }
    return !formatTable.empty();
}

bool ACMEngine::testTempWrite(const void* bytes, int count) {
    FNFileSystem* files = acmFileSystem();
    if (files == nullptr || count < 0 || (count > 0 && bytes == nullptr)) return false;
    FSharedHolder<FNPath> path(
        new FNPath(acmTempName, FSpecialFolders::temporaryFolder, FNPath::fileKind, nullptr, false));
    // Made and claimed in one step, so no other file or link can stand in its place.
    FFileStream* stream = files->createUniqueFile(path.get(), FFileStream::writeAccess | FFileStream::createExclusive);
    if (stream == nullptr) return false;
    const bool written = count == 0 || stream->write(bytes, count) == count;
    files->closeFile(stream);
    files->deleteFile(path.get());
    return written;
}

bool ACMEngine::openOutput(FNPath* path) {
    const FormatRecord* format = getSelectedFormat();
    if (format == nullptr) return WaveEngine::openOutput(path);
    if (path == nullptr || codingOpen) return false;
    encoder = CodecWaveEncoder::open({ format->tag, format->channels, format->sampleRate, format->averageBytes,
                                       format->blockAlign, format->bitsPerSample, format->extra, format->name,
                                       format->bitRate },
                                     sampleSize);
    if (!encoder) return false;
    coding = *format;
    // Whole frames only, whatever the sample width.
    const int frameBytes = sampleSize * channelCount;
    blockSize = channelCount * blockBytesPerChannel / frameBytes * frameBytes;
    codedPath.reset(new FNPath(*path));
    fifo = std::make_unique<SampleFifo>(fifoBytes);
    sourceBlock.assign(static_cast<std::size_t>(blockSize), 0);
    codingOpen = true;
    fileMade = false;
    blocksConverted = 0;
    padBytes = 0;
    carry.clear();
    bytesWritten = 0;
    return true;
}

bool ACMEngine::prepareFile(AudioFile* file) {
    if (!codingOpen) return WaveEngine::prepareFile(file);
    if (file == nullptr) return false;
    auto* codec = new CodecAttributes;
    codec->formatTag = coding.tag;
    codec->sampleRate = static_cast<std::int32_t>(coding.sampleRate);
    codec->bitsPerSample = coding.bitsPerSample;
    codec->averageBytesPerSecond = static_cast<std::int32_t>(coding.averageBytes);
    codec->channels = coding.channels;
    codec->blockAlign = coding.blockAlign;
    codec->extraBytes = coding.extra;
    // The file's frames are the codec's bytes of all channels: the header keeps the codec's
    // format only while rate, channels and width agree with the file's.
    file->setSampleRate(static_cast<float>(coding.sampleRate));
    file->setChannelCount(coding.channels);
    file->setBitsPerSample(coding.bitsPerSample > 0 ? coding.bitsPerSample : 8);
    file->setSampleType(AudioStream::unsignedSamples);
    file->setObjectAttribute(AudioAttribute::codecName, codec);
    return true;
}

bool ACMEngine::openCodedFile() {
    const bool wasSplit = split;
    split = false;
    const bool made = CommonEngine::openOutput(codedPath.get());
    split = wasSplit;
    return made;
}

int ACMEngine::writeSamples(int channel, int byteCount, const void* data) {
    if (!codingOpen) return WaveEngine::writeSamples(channel, byteCount, data);
    if (byteCount < 0 || (byteCount > 0 && data == nullptr)) return -1;
    if (!fileMade) {
        if (!openCodedFile()) return -1;
        fileMade = true;
    }
    if (fifo->write(data, byteCount) < 0) return -1;
    int result = byteCount;
    while (fifo->getFill() >= blockSize) {
        fifo->read(sourceBlock.data(), blockSize, true);
        ++blocksConverted;
        codedBytes.clear();
        if (!convertBlock(sourceBlock.data(), blockSize, codedBytes)) {
            result = -1;
            continue;
        }
        if (!writeCoded(codedBytes)) result = -1;
    }
    return result;
}

bool ACMEngine::convertBlock(const std::uint8_t* block, int size, std::vector<std::uint8_t>& coded) {
    return encoder->convert(block, size, coded);
}

bool ACMEngine::writeCoded(const std::vector<std::uint8_t>& coded) {
    AudioFile* file = getOutputFile(0);
    if (file == nullptr) return false;
    const int frameSize = std::max(file->getFrameSize(), 1);
    carry.insert(carry.end(), coded.begin(), coded.end());
    const std::int64_t frames = static_cast<std::int64_t>(carry.size()) / frameSize;
    if (frames == 0) return true;
    const std::int64_t written = file->writeFrames(frames, carry.data());
    if (written < 0) return false;
    const std::size_t bytes = static_cast<std::size_t>(written) * frameSize;
    carry.erase(carry.begin(), carry.begin() + static_cast<std::ptrdiff_t>(bytes));
    bytesWritten += static_cast<std::int64_t>(bytes);
    return written == frames;
}

bool ACMEngine::closeOutput() {
    if (!codingOpen) return WaveEngine::closeOutput();
    bool closed = true;
    if (fileMade) {
        const int left = fifo->getFill();
        if (left > 0) {
            padBytes = blockSize - left;
            const std::vector<std::uint8_t> silence(static_cast<std::size_t>(padBytes), 0);
            closed = writeSamples(0, padBytes, silence.data()) >= 0;
        }
        // The codec's last frame and its delay would be lost without a drain.
        codedBytes.clear();
        closed = encoder->finish(codedBytes) && writeCoded(codedBytes) && closed;
        AudioFile* file = getOutputFile(0);
        if (!carry.empty() && file != nullptr) {
            carry.resize(static_cast<std::size_t>(std::max(file->getFrameSize(), 1)), 0);
            closed = writeCoded({}) && closed;
        }
        if (file != nullptr && coding.blockAlign > 0) {
            const std::int64_t bytes = file->getLength() * file->getFrameSize();
            file->setLength(bytes / coding.blockAlign);
        }
        // The fact chunk counts the mix's frames, not the silence that filled the last block.
        auto* codec =
            file ? dynamic_cast<CodecAttributes*>(file->getObjectAttribute(AudioAttribute::codecName)) : nullptr;
        const std::int64_t frameBytes = static_cast<std::int64_t>(sampleSize) * channelCount;
        if (codec && frameBytes > 0)
            codec->sampleFrames = (blocksConverted * static_cast<std::int64_t>(blockSize) - padBytes) / frameBytes;
        closed = CommonEngine::closeOutput() && closed;
    }
    releaseCoding();
    return closed;
}

void ACMEngine::releaseCoding() {
    encoder.reset();
    fifo.reset();
    codedPath.reset();
    sourceBlock.clear();
    sourceBlock.shrink_to_fit();
    carry.clear();
    codingOpen = false;
}
