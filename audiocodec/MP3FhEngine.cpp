#include "audiocodec/MP3FhEngine.h"

#include "audiofile/engines/ID3Tag.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/values/UValue.h"
#include "platform/codec/CodecMp3Encoder.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(MP3FhEngine, CoderEngine, 0)

namespace {

// The encoder's option fields the engine's option values go to, in their order.
constexpr int mp3EngineOptionFields[] { 2, 4, 8, 9, 7, 5 };

FNFileSystem* mp3NativeFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

CmObject* createMp3FhEngine(CmObject*) {
    return new MP3FhEngine;
}

bool registerMp3FhEngine() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(MP3FhEngine::defaultsSection, 0);
        if (section != nullptr && section->isEmpty()) {
            section->setInt(MP3FhEngine::formatKey, 0);
            section->setInt(MP3FhEngine::qualityKey, MP3FhEngine::highestQuality);
        }
    }
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, MP3FhEngine::hookName, 0x7fffffff,
                                    &createMp3FhEngine);
    return true;
}

const FInitializer mp3FhEngineHook(&registerMp3FhEngine, MP3FhEngine::hookName, "AiffEngine");

}  // namespace

MP3FhEngine::MP3FhEngine() : tag(new ID3Tag) {
    littleEndian = true;
    unsignedEightBit = false;
    MP3FhEngine::loadSettings(nullptr);
    importToPool = false;
    importToTrack = false;
}

MP3FhEngine::MP3FhEngine(const MP3FhEngine& other)
    : CoderEngine(other),
      formatCount(other.formatCount),
      formatIndex(other.formatIndex),
      quality(other.quality),
      optionValues(other.optionValues),
      tag(static_cast<ID3Tag*>(other.tag->clone())) {
}

MP3FhEngine::~MP3FhEngine() {
    discardOutput();
}

void MP3FhEngine::discardOutput() {
    if (outputFile == nullptr) return;
    if (FNFileSystem* system = mp3NativeFileSystem()) system->discardReplacement(outputFile);
    outputFile = nullptr;
}

bool MP3FhEngine::finish() {
    discardOutput();
    encoder.reset();
    return true;
}

void MP3FhEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    tag->loadDefaults();
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        std::int32_t value = 0;
        if (defaults->readInt(formatKey, value)) formatIndex = value;
        if (defaults->readInt(qualityKey, value)) quality = value;
    }
}

void MP3FhEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
    tag->storeDefaults();
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        defaults->setInt(formatKey, formatIndex);
        defaults->setInt(qualityKey, quality);
    }
}

bool MP3FhEngine::readFrom(FArchive* archive) {
    return CoderEngine::readFrom(archive) && archive->getStream()->readInt32(formatIndex);
}

bool MP3FhEngine::writeTo(FArchive* archive) const {
    return CoderEngine::writeTo(archive) && archive->getStream()->writeInt32(formatIndex);
}

std::unique_ptr<CodecMp3Encoder> MP3FhEngine::openEncoder() const {
    auto opened = CodecMp3Encoder::open(static_cast<int>(sampleRate), channelCount, quality);
    if (!opened) return nullptr;
    CodecMp3Encoder::Options options = opened->getOptions();
    options[CodecMp3Encoder::inputFormatField] = 0;
    options[CodecMp3Encoder::modeField] = 0;
    options[CodecMp3Encoder::vbrQualityField] = 0;
    for (std::size_t i = 0; i < optionValues.size(); ++i) options[mp3EngineOptionFields[i]] = optionValues[i];
    opened->setOptions(options);
    return opened;
}

int MP3FhEngine::listFormats(std::vector<std::string>& texts) {
    formatCount = 0;
    if (auto probe = openEncoder()) {
        for (const CodecMp3Encoder::Format& format : probe->listFormats()) {
            char text[128] {};
            std::snprintf(text, sizeof text, "%d kBit/s; %.3f kHz; %s", format.bitRate / 1000,
                          format.sampleRate * 0.001,
                          getTranslatedString(format.channels > 1 ? &stereoWord : &monoWord));
            texts.emplace_back(text);
        }
        formatCount = static_cast<int>(texts.size());
    }
    selectFormat(formatIndex);
    return formatCount;
}

int MP3FhEngine::selectFormat(int index) {
    formatIndex = std::min(formatCount, index);
    return formatCount;
}

void MP3FhEngine::setQuality(int value) {
    if (value >= 0 && value <= highestQuality) quality = value;
}

bool MP3FhEngine::openOutput(FNPath* path) {
    if (path == nullptr) return false;
    outputPath.reset(new FNPath(*path));
    encoder = openEncoder();
    if (!encoder) return false;
    const auto formats = encoder->listFormats();
    if (formatIndex < 0 || formatIndex >= static_cast<int>(formats.size()) ||
        !encoder->selectFormat(formats[formatIndex])) {
        encoder.reset();
        return false;
    }
    bytesWritten = 0;
    buffer.assign(bufferSize, 0);
    return true;
}

int MP3FhEngine::writeSamples(int, int byteCount, const void* data) {
    if (!encoder || byteCount < 0) return -1;
    if (outputFile == nullptr) {
        FNFileSystem* system = mp3NativeFileSystem();
        outputFile = system != nullptr ? system->createReplacement(outputPath.get()) : nullptr;
        if (outputFile == nullptr) return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    int remaining = byteCount;
    int total = 0;
    while (remaining > 0 || byteCount == 0) {
        int consumed = 0;
        const int coded = encoder->encode(bytes, remaining, consumed, buffer.data(), bufferSize);
        if (byteCount == 0 && coded == 0) break;
        if (coded < 0) return -1;
        if (coded > 0) {
            if (outputFile->write(buffer.data(), coded) != coded) return -1;
            total += coded;
            bytesWritten += coded;
        }
        // Less than one frame of samples left: nothing more can be taken.
        if (byteCount > 0 && consumed == 0) break;
        remaining -= consumed;
        bytes += consumed;
    }
    return total;
}

bool MP3FhEngine::closeOutput() {
    if (outputFile != nullptr) {
        writeSamples(0, 0, nullptr);
        // The stream starts with a placeholder for the header frame that tells players the
        // frame count and the encoder's delay and padding; it is known only now.
        const int header = encoder ? encoder->vbrHeader(buffer.data(), bufferSize) : 0;
        if (header > 0 && outputFile->seek(0, FStream::fromStart) == 0) {
            outputFile->write(buffer.data(), header);
            outputFile->seek(0, FStream::fromEnd);
        }
        if (tag && tag->isInserted()) tag->writeToStream(outputFile, 1);
        outputFile->flush();
    }
    encoder.reset();
    return true;
}

bool MP3FhEngine::commitOutput() {
    if (outputFile == nullptr) return true;
    FNFileSystem* system = mp3NativeFileSystem();
    FFileStream* replacement = std::exchange(outputFile, nullptr);
    const bool committed = system != nullptr && system->commitReplacement(replacement, outputPath.get());
    clearOutputPaths();
    if (committed) addOutputPath(outputPath.get());
    return committed;
}

UView* MP3FhEngine::createExtraOptionView() {
    return tag->createOptionView();
}

void MP3FhEngine::update(CmObject* sender, FChangeMessage message) {
    CoderEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case dialogOkTag: tag->storeDefaults(); break;
    case optionsTag:
        if (value->getValue() != 0) {
            tag->loadDefaults();
            openOptionsDialog();
        }
        break;
    case formatTag: selectFormat(value->getValue()); break;
    case qualityTag: setQuality(value->getValue()); break;
    default: break;
    }
}
