#include "exportengines/WMAEngine.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "gui/controls/UControl.h"
#include "platform/codec/CodecAsfWriter.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(WMAEngine, CoderEngine, 0)

UTranslationRecord WMAEngine::fileDescription { "Windows Media Audio File" };

// Only what the encoder here takes: it needs 24 kbit/s at least, so no profile reaches the
// 16 kHz mono input of the lowest rates.
const WMAEngine::Profile WMAEngine::profiles[] {
    { "Audio 24 kbit/s, 22 kHz Stereo", 24000, false },   { "Audio 32 kbit/s, 22 kHz Stereo", 32000, false },
    { "Audio 32 kbit/s, 22 kHz Mono", 32000, false },     { "Audio 48 kbit/s, 44 kHz Mono", 48000, false },
    { "Audio 48 kbit/s, 44 kHz Stereo", 48000, false },   { "Audio 64 kbit/s, 44 kHz Stereo", 64000, false },
    { "Audio 96 kbit/s, 44 kHz Stereo", 96000, false },   { "Audio 128 kbit/s, 44 kHz Stereo", 128000, false },
    { "Audio 160 kbit/s, 44 kHz Stereo", 160000, false }, { "Audio 192 kbit/s, 44 kHz Stereo", 192000, false },
};
const int WMAEngine::profileCount { static_cast<int>(sizeof profiles / sizeof profiles[0]) };

namespace {

// Bit rates up to this give a mono 16 kHz input; below the second, stereo 22.05 kHz.
constexpr int wmaLowBitRate { 16000 };
constexpr int wmaMiddleBitRate { 33000 };

FNFileSystem* wmaFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

CmObject* createWmaEngine(CmObject*) {
    return new WMAEngine;
}

const FInitializer wmaEngineHook(&WMAEngine::registerEngine, WMAEngine::hookName, "ACMEngine");

std::string wmaBounded(const CmText& text) {
    std::string value = text.getChars();
    if (value.size() > static_cast<std::size_t>(WMAEngine::maxTextLength)) value.resize(WMAEngine::maxTextLength);
    return value;
}

}  // namespace

bool WMAEngine::registerEngine() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(defaultsSection, 0);
        if (section != nullptr && section->isEmpty()) section->setInt(formatKey, 0);
    }
    const_cast<FFileType&>(fileType()).setDescription(getTranslatedString(&fileDescription));
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, hookName, 0x7fffffff, &createWmaEngine);
    return true;
}

const FFileType& WMAEngine::fileType() {
    static const FFileType type("Windows Media Audio File", ".WMA", "wma", "wma", "audio/x-ms-wma", nullptr);
    return type;
}

WMAEngine::InputFormat WMAEngine::inputFormatFor(int bitRate, const char* name) {
    InputFormat format;
    if (bitRate <= wmaLowBitRate)
        format = { 16000, 1 };
    else if (bitRate < wmaMiddleBitRate)
        format = { 22050, 2 };
    else
        format = { 44100, 2 };
    if (name != nullptr && std::strstr(name, monoMark) != nullptr) format.channels = 1;
    return format;
}

float WMAEngine::millisecondsPerByte(int sampleRate, int channels, int sampleBytes) {
    return 1000.0f / static_cast<float>(sampleBytes * sampleRate * channels);
}

std::int64_t WMAEngine::timeStamp(float millisecondsPerByte, std::int64_t bytes) {
    const float milliseconds = millisecondsPerByte * static_cast<float>(bytes);
    return static_cast<std::int64_t>((static_cast<double>(milliseconds) + 0.5) * ticksPerMillisecond);
}

WMAEngine::WMAEngine() {
    WMAEngine::loadSettings(nullptr);
    channelCount = 2;
    importToPool = false;
    importToTrack = false;
    littleEndian = true;
    unsignedEightBit = false;
}

WMAEngine::WMAEngine(const WMAEngine& other)
    : CoderEngine(other),
      listedCount(other.listedCount),
      selectedFormat(other.selectedFormat),
      title(other.title),
      author(other.author),
      copyright(other.copyright) {
    std::memcpy(profileIndex, other.profileIndex, sizeof profileIndex);
}

WMAEngine::~WMAEngine() {
    discardOutput();
}

bool WMAEngine::readFrom(FArchive* archive) {
    std::int32_t format = 0;
    if (!CoderEngine::readFrom(archive) || !archive->getStream()->readInt32(format)) return false;
    selectedFormat = format;
    return true;
}

bool WMAEngine::writeTo(FArchive* archive) const {
    return CoderEngine::writeTo(archive) && archive->getStream()->writeInt32(selectedFormat);
}

bool WMAEngine::initialize() {
    return CodecAsfWriter::available();
}

bool WMAEngine::finish() {
    discardOutput();
    return true;
}

void WMAEngine::loadSettings(const char* /*section*/) {
    CoderEngine::loadSettings(defaultsSection);
    if (FDefaults* defaults = sectionFor(defaultsSection, defaultsSection)) {
        std::int32_t value = 0;
        if (defaults->readInt(formatKey, value)) selectedFormat = value;
    }
    FDefaults* tags = sectionFor(tagSection, tagSection);
    auto textOf = [tags](const char* key) {
        const char* stored = tags != nullptr ? tags->getString(key) : nullptr;
        return CmText(stored != nullptr ? stored : "");
    };
    title = textOf(titleKey);
    author = textOf(authorKey);
    copyright = textOf(copyrightKey);
}

void WMAEngine::storeSettings(const char* /*section*/) {
    CoderEngine::storeSettings(defaultsSection);
    if (FDefaults* defaults = sectionFor(defaultsSection, defaultsSection)) defaults->setInt(formatKey, selectedFormat);
    if (FDefaults* tags = sectionFor(tagSection, tagSection)) {
        tags->setString(titleKey, title.getChars());
        tags->setString(authorKey, author.getChars());
        tags->setString(copyrightKey, copyright.getChars());
    }
}

void WMAEngine::setTexts(const char* newTitle, const char* newAuthor, const char* newCopyright) {
    title = CmText(newTitle != nullptr ? newTitle : "");
    author = CmText(newAuthor != nullptr ? newAuthor : "");
    copyright = CmText(newCopyright != nullptr ? newCopyright : "");
}

int WMAEngine::selectedProfile() const {
    if (listedCount == 0 || selectedFormat < 0) return -1;
    return profileIndex[std::min(selectedFormat, listedCount - 1)];
}

bool WMAEngine::openOutput(FNPath* path) {
    if (path == nullptr || writer) return false;
    if (listedCount == 0) listFormats();
    const int profile = selectedProfile();
    FNFileSystem* system = wmaFileSystem();
    if (profile < 0 || system == nullptr) return false;
    outputPath.reset(new FNPath(*path));
    const InputFormat input = inputFormatFor(profiles[profile].bitRate, profiles[profile].name);
    sampleSize = 2;
    channelCount = input.channels;
    sampleRate = static_cast<std::uint32_t>(input.sampleRate);
    FFileStream* replacement = system->createReplacement(outputPath.get());
    if (replacement == nullptr) return false;
    CodecAsfWriter::Tags tags { wmaBounded(title), wmaBounded(author), wmaBounded(copyright) };
    writer = CodecAsfWriter::open(replacement->getPath()->fullPath().getChars(), input.sampleRate, input.channels,
                                  profiles[profile].bitRate, tags);
    if (!writer) {
        system->discardReplacement(replacement);
        return false;
    }
    replacementStream = replacement;
    msPerByte = millisecondsPerByte(input.sampleRate, input.channels, sampleSize);
    bytesWritten = 0;
    lastStamp = -1;
    return true;
}

int WMAEngine::writeSamples(int /*channel*/, int byteCount, const void* data) {
    if (!writer || byteCount < 0) return -1;
    const std::int64_t stamp = timeStamp(msPerByte, bytesWritten);
    if (!writer->write(stamp, data, byteCount)) return -1;
    lastStamp = stamp;
    bytesWritten += byteCount;
    return byteCount;
}

bool WMAEngine::closeOutput() {
    if (!writer) return true;
    const bool finished = writer->finish();
    writer.reset();
    return finished;
}

bool WMAEngine::commitOutput() {
    FNFileSystem* system = wmaFileSystem();
    if (replacementStream == nullptr || system == nullptr) return replacementStream == nullptr;
    FFileStream* replacement = std::exchange(replacementStream, nullptr);
    const bool committed = system->commitReplacement(replacement, outputPath.get());
    clearOutputPaths();
    if (committed) addOutputPath(outputPath.get());
    return committed;
}

void WMAEngine::discardOutput() {
    writer.reset();
    if (replacementStream == nullptr) return;
    if (FNFileSystem* system = wmaFileSystem()) system->discardReplacement(replacementStream);
    replacementStream = nullptr;
}

const FFileType* WMAEngine::getFileType() const {
    return &fileType();
}
