#include "audiofile/SDIIFileHandler.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/ResourceForkReader.h"
#include "audiofile/ResourceForkWriter.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "storage/FExtendedAttribute.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

TARVEX_DEFINE_CLASS_NO_FACTORY(SDIIFileHandler, AudioFileHandler, 0)

UTranslationRecord SDIIFileHandler::sdiiDescription { "SoundDesigner II File" };

namespace {

constexpr char sdiiStringType[] = "STR ";
constexpr const char* sdiiSampleSizeName = "sample-size";
constexpr const char* sdiiSampleRateName = "sample-rate";
constexpr const char* sdiiChannelsName = "channels";
constexpr int sdiiFloatBytes = 4;
constexpr double lowestSdiiRate = 1.0;
constexpr double highestSdiiRate = 2147483647.0;

// AppleDouble: magic, version, 16 filler bytes, the entry count, then entries
// of id, offset and length; entry 2 is the resource fork.
constexpr std::uint32_t appleDoubleMagic = 0x00051607;
constexpr int appleDoubleEntriesOffset = 24;
constexpr int appleDoubleEntrySize = 12;
constexpr std::uint32_t appleDoubleForkEntry = 2;

const FInitializer sdiiHook(&SDIIFileHandler::registerSdiiFileHandler, SDIIFileHandler::hookName);

FFileSystem* sdiiFileSystem() {
    return FFileSystem::getCurrent();
}

// Where an AppleDouble container keeps the fork; false for a raw fork.
bool findAppleDoubleFork(FStream* stream, std::int64_t& base, std::int64_t& size) {
    const std::int64_t total = stream->getSize();
    std::uint32_t magic = 0;
    std::uint16_t entries = 0;
    stream->swap = 1;
    if (total < appleDoubleEntriesOffset + 2 || stream->seek(0, FStream::fromStart) != 0 ||
        !stream->readUInt32(magic) || magic != appleDoubleMagic)
        return false;
    if (stream->seek(appleDoubleEntriesOffset, FStream::fromStart) != appleDoubleEntriesOffset ||
        !stream->readUInt16(entries))
        return false;
    for (int i = 0; i < entries; ++i) {
        const std::int64_t at = appleDoubleEntriesOffset + 2 + static_cast<std::int64_t>(i) * appleDoubleEntrySize;
        std::uint32_t id = 0, offset = 0, length = 0;
        if (at + appleDoubleEntrySize > total || stream->seek(at, FStream::fromStart) != at ||
            !stream->readUInt32(id) || !stream->readUInt32(offset) || !stream->readUInt32(length))
            return false;
        if (id != appleDoubleForkEntry) continue;
        if (offset > total || length > total - offset) return false;
        base = offset;
        size = length;
        return true;
    }
    return false;
}

// The resource fork of a data file, from the first place whose fork map opens.
class SdiiForkSource {
public:
    explicit SdiiForkSource(const FNPath* dataPath) {
        if (dataPath == nullptr) return;
        if (FExtendedAttribute::read(dataPath, SDIIFileHandler::forkAttribute, attribute) && !attribute.empty()) {
            memory.emplace(attribute.data(), static_cast<int>(attribute.size()));
            if (openReader(&*memory, 0, -1)) return;
        }
        if (openFile(SDIIFileHandler::forkFolderPath(dataPath), false)) return;
        openFile(SDIIFileHandler::appleDoublePath(dataPath), true);
    }
    ~SdiiForkSource() { closeFile(); }
    SdiiForkSource(const SdiiForkSource&) = delete;
    SdiiForkSource& operator=(const SdiiForkSource&) = delete;

    ResourceForkReader* getReader() { return reader ? &*reader : nullptr; }

private:
    bool openReader(FStream* stream, std::int64_t base, std::int64_t size) {
        reader.emplace(stream, base, size);
        if (reader->open()) return true;
        reader.reset();
        return false;
    }
    bool openFile(const std::string& fullPath, bool mayBeAppleDouble) {
        if (fullPath.empty()) return false;
        // The stream keeps the path while it is open.
        FSharedHolder<FNPath> path(new FNPath(fullPath.c_str(), FNPath::fileKind));
        file = sdiiFileSystem()->openFile(path.get(), FFileStream::readAccess | FFileStream::shareRead);
        if (file == nullptr) return false;
        std::int64_t base = 0, size = -1;
        if (mayBeAppleDouble && !findAppleDoubleFork(file, base, size)) {
            base = 0;
            size = -1;
        }
        if (openReader(file, base, size)) return true;
        closeFile();
        return false;
    }
    void closeFile() {
        reader.reset();
        if (file != nullptr) sdiiFileSystem()->closeFile(file);
        file = nullptr;
    }

    std::string attribute;
    std::optional<FMemoryStream> memory;
    FFileStream* file { nullptr };
    std::optional<ResourceForkReader> reader;
};

// The text of a Pascal string resource of which got bytes were read.
std::string sdiiPascalText(const unsigned char* bytes, int got) {
    if (got <= 0) return {};
    const int length = std::min<int>(bytes[0], got - 1);
    return std::string(reinterpret_cast<const char*>(bytes + 1), static_cast<std::size_t>(length));
}

// As "%d" and "%f" read them: blanks, then a number; what follows is ignored.
const char* skipSdiiBlanks(const std::string& text) {
    const char* at = text.c_str();
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    if (*at == '+') ++at;
    return at;
}

bool parseSdiiInteger(const std::string& text, int& value) {
    const char* at = skipSdiiBlanks(text);
    return std::from_chars(at, text.c_str() + text.size(), value).ec == std::errc();
}

bool parseSdiiReal(const std::string& text, double& value) {
    const char* at = skipSdiiBlanks(text);
    return std::from_chars(at, text.c_str() + text.size(), value).ec == std::errc();
}

// A resource of the fork as text; false when it is missing.
bool readSdiiString(ResourceForkReader& reader, int id, std::string& text) {
    unsigned char bytes[SDIIFileHandler::largestResource];
    const int got = reader.getResource(sdiiStringType, id, bytes, SDIIFileHandler::largestResource);
    text = sdiiPascalText(bytes, got);
    return got > 0;
}

bool writeSdiiForkFile(const std::string& fullPath, const std::string& fork) {
    FSharedHolder<FNPath> path(new FNPath(fullPath.c_str(), FNPath::fileKind));
    FFileStream* stream = sdiiFileSystem()->createFile(path.get(), FFileStream::readAccess | FFileStream::writeAccess);
    if (stream == nullptr) return false;
    const bool written = stream->writeBytes(fork.data(), static_cast<int>(fork.size()));
    const bool closed = sdiiFileSystem()->closeFile(stream);
    if (written && closed) return true;
    sdiiFileSystem()->deleteFile(path.get());
    return false;
}

}  // namespace

SDIIFileHandler::SDIIFileHandler(AudioFile* file) : AudioFileHandler(file) {
}

// File type and registration

const FFileType* SDIIFileHandler::sdiiFileType(int kind) {
    static FFileType sdii(sdiiDescription.text.load(), "Sd2f", "sd2", "sd2", nullptr, nullptr);
    return kind == sdiiKind ? &sdii : nullptr;
}

AudioFileHandler* SDIIFileHandler::createSdiiFileHandler(AudioFile* file) {
    return new SDIIFileHandler(file);
}

bool SDIIFileHandler::probeSdiiFile(FPath* path) {
    auto* native = dynamic_cast<FNPath*>(path);
    if (native == nullptr) return false;
    SdiiForkSource fork(native);
    ResourceForkReader* reader = fork.getReader();
    if (reader == nullptr) return false;
    unsigned char bytes[largestResource];
    return reader->getResource(sdiiStringType, sampleSizeId, bytes, largestResource) > 0 &&
           reader->getResource(sdiiStringType, sampleRateId, bytes, largestResource) > 0;
}

bool SDIIFileHandler::registerSdiiFileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    const_cast<FFileType*>(sdiiFileType(sdiiKind))->setDescription(getTranslatedString(&sdiiDescription));
    FFileType::registerType(sdiiFileType(sdiiKind));
    // Written by its export engine, not offered as a target of file conversion:
    // the conversion settings keep their formats by position in that list.
    registerAudioFileHandler(sdiiFileType(sdiiKind), &createSdiiFileHandler, &probeSdiiFile,
                             AMetaHandler::listedInFilters | AMetaHandler::canWrite |
                                 AMetaHandler::notConversionTarget);
    return true;
}

// Paths of the fork

std::string SDIIFileHandler::forkFolderPath(const FNPath* dataPath) {
    CmText folder;
    if (dataPath == nullptr || !dataPath->getFolderText(folder) || dataPath->getNameText().isEmpty()) return {};
    return std::string(folder.getChars()) + forkFolder + "/" + dataPath->getNameText().getChars();
}

std::string SDIIFileHandler::appleDoublePath(const FNPath* dataPath) {
    CmText folder;
    if (dataPath == nullptr || !dataPath->getFolderText(folder) || dataPath->getNameText().isEmpty()) return {};
    return std::string(folder.getChars()) + appleDoublePrefix + dataPath->getNameText().getChars();
}

// Reading

bool SDIIFileHandler::readHeader() {
    int bytesPerSample = 2;
    int channels = 1;
    double rate = AudioFile::defaultSampleRate;
    bool sizeRead = false, rateRead = false, channelsRead = false;
    {
        SdiiForkSource fork(file->getPath());
        if (ResourceForkReader* reader = fork.getReader()) {
            std::string text;
            sizeRead = readSdiiString(*reader, sampleSizeId, text) && parseSdiiInteger(text, bytesPerSample);
            rateRead = sizeRead && readSdiiString(*reader, sampleRateId, text) && parseSdiiReal(text, rate);
            channelsRead = rateRead && readSdiiString(*reader, channelsId, text) && parseSdiiInteger(text, channels);
        }
    }
    if (!channelsRead) channels = file->getStoredChannelCount();
    // No frame size could divide the data fork by these: the file is refused.
    const bool floats = bytesPerSample == sdiiFloatBytes;
    if (!rateRead || bytesPerSample <= 0 || bytesPerSample > sdiiFloatBytes || !isStoredChannelCount(channels) ||
        !std::isfinite(rate) || rate < lowestSdiiRate || rate > highestSdiiRate)
        return false;
    file->setByteSwapped(true);
    file->setChannelLayout(AudioStream::interleaved);
    file->setStatus(AudioFile::codedData, false);
    file->setBitsPerSample(8 * bytesPerSample);
    file->setSampleType(floats ? AudioStream::floatSamples : AudioStream::signedSamples);
    file->setSampleRate(static_cast<float>(rate));
    file->setChannelCount(channels);
    file->setDataOffset(0);
    // A partial frame at the end is not part of the samples.
    file->setLength(stream->getSize() / (static_cast<std::int64_t>(bytesPerSample) * channels));
    return isStoredSampleFormat(8 * bytesPerSample, floats);
}

// Writing

bool SDIIFileHandler::create() {
    const int bits = file->getStoredBitsPerSample();
    const bool floats = file->getStoredSampleType() == AudioStream::floatSamples;
    if (bits == 8 * sdiiFloatBytes && !floats) return false;
    if (file->getStoredSampleType() == AudioStream::unsignedSamples) return false;
    if (!isStoredSampleFormat(bits, floats) || !isStoredChannelCount(file->getStoredChannelCount())) return false;
    return AudioFileHandler::create();
}

std::string SDIIFileHandler::resourceForkFor(int bytesPerSample, double sampleRate, int channels) {
    char rate[64];
    std::snprintf(rate, sizeof rate, "%f", sampleRate);
    ResourceForkWriter writer;
    writer.addString(sampleSizeId, sdiiSampleSizeName, std::to_string(bytesPerSample));
    writer.addString(sampleRateId, sdiiSampleRateName, rate);
    writer.addString(channelsId, sdiiChannelsName, std::to_string(channels));
    return writer.bytes();
}

bool SDIIFileHandler::writeResourceFork(AudioFile* file) {
    FNPath* path = file != nullptr ? file->getPath() : nullptr;
    const std::string folderCopy = forkFolderPath(path);
    if (folderCopy.empty()) return false;
    const std::string fork =
        resourceForkFor(file->getStoredBitsPerSample() / 8, file->getStoredSampleRate(), file->getStoredChannelCount());
    // The attribute travels with the file when it is renamed or copied by
    // tools that keep attributes; the folder copy reaches every file system.
    FExtendedAttribute::write(path, forkAttribute, fork.data(), static_cast<int>(fork.size()));
    return writeSdiiForkFile(folderCopy, fork);
}

bool SDIIFileHandler::removeResourceFork(FNPath* dataPath) {
    const std::string folderCopy = forkFolderPath(dataPath);
    if (folderCopy.empty()) return false;
    FSharedHolder<FNPath> path(new FNPath(folderCopy.c_str(), FNPath::fileKind));
    return sdiiFileSystem()->deleteFile(path.get());
}

bool SDIIFileHandler::writeHeader() {
    file->setByteSwapped(true);
    file->setChannelLayout(AudioStream::interleaved);
    file->setDataOffset(0);
    return writeResourceFork(file);
}

bool SDIIFileHandler::updateHeader() {
    return writeResourceFork(file);
}
