#include "audiofile/PeakFileHeader.h"

#include "audiofile/AudioStream.h"
#include "collect/CmText.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int wordCount = 7;

void putBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBigEndian(const std::uint8_t* in) {
    return (std::uint32_t { in[0] } << 24) | (std::uint32_t { in[1] } << 16) | (std::uint32_t { in[2] } << 8) | in[3];
}

void setName(PeakFileHeader& header, const CmText& text) {
    std::memset(header.name, 0, sizeof header.name);
    std::memcpy(header.name, text.getChars(), static_cast<std::size_t>(text.getLength()));
}

}  // namespace

bool PeakFileHeader::isValid() const {
    return std::memcmp(magic, "PIFF", 4) == 0 && version <= currentVersion && channels > 0 &&
           peakFrames == framesPerPeak;
}

bool PeakFileHeader::matches(const PeakFileHeader& other, bool withNames) const {
    if (std::memcmp(magic, other.magic, 4) != 0 || version != other.version || channels != other.channels ||
        length != other.length)
        return false;
    if (!withNames) return true;
    return nameHash == other.nameHash && strncasecmp(name, other.name, nameCapacity) == 0;
}

void PeakFileHeader::toBytes(std::uint8_t* bytes) const {
    std::memcpy(bytes, magic, 4);
    const std::uint32_t words[wordCount] = { static_cast<std::uint32_t>(version),
                                             static_cast<std::uint32_t>(headerSize),
                                             static_cast<std::uint32_t>(channels),
                                             static_cast<std::uint32_t>(length),
                                             static_cast<std::uint32_t>(peakFrames),
                                             static_cast<std::uint32_t>(reserved),
                                             nameHash };
    for (int i = 0; i < wordCount; ++i) putBigEndian(bytes + 4 + 4 * i, words[i]);
    std::memcpy(bytes + 32, name, nameCapacity);
}

void PeakFileHeader::fromBytes(const std::uint8_t* bytes) {
    std::memcpy(magic, bytes, 4);
    std::int32_t* fields[] = { &version, &headerSize, &channels, &length, &peakFrames, &reserved };
    for (int i = 0; i < wordCount - 1; ++i) *fields[i] = static_cast<std::int32_t>(getBigEndian(bytes + 4 + 4 * i));
    nameHash = getBigEndian(bytes + 28);
    std::memcpy(name, bytes + 32, nameCapacity);
    name[nameCapacity - 1] = '\0';
}

bool PeakFileHeader::readFrom(FFileStream* file) {
    std::uint8_t bytes[byteSize];
    toBytes(bytes);
    if (file->seek(0, FFileStream::fromStart) != 0) return false;
    if (file->read(bytes, byteSize) <= 0) return false;
    fromBytes(bytes);
    return true;
}

bool PeakFileHeader::writeTo(FFileStream* file) const {
    std::uint8_t bytes[byteSize];
    toBytes(bytes);
    return file->seek(0, FFileStream::fromStart) == 0 && file->write(bytes, byteSize) == byteSize;
}

std::uint32_t peakNameHash(const char* text) {
    std::uint32_t finished = 0;
    std::uint32_t component = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c == FNPath::separator) {
            finished += component;
            component = 0;
            continue;
        }
        const unsigned char lower = (*c >= 'A' && *c <= 'Z') ? static_cast<unsigned char>(*c + ('a' - 'A')) : *c;
        component = component * 2 + lower;
    }
    return finished + component;
}

void fillPeakFileHeader(AudioStream* stream, PeakFileHeader& header, const FNPath* audioPath) {
    header = PeakFileHeader {};
    header.channels = stream->getChannelCount();
    header.length = static_cast<std::int32_t>(static_cast<std::uint32_t>(stream->getLength()));
    if (audioPath == nullptr) audioPath = stream->getPath();
    if (audioPath == nullptr) return;
    const CmText full = audioPath->fullPath();
    if (full.getLength() == 0) return;
    if (full.getLength() < PeakFileHeader::nameCapacity) return setName(header, full);
    if (audioPath->getNameText().getLength() < PeakFileHeader::nameCapacity) {
        setName(header, audioPath->getNameText());
        CmText folder;
        audioPath->getFolderText(folder);
        header.nameHash = peakNameHash(folder.getChars());
        return;
    }
    header.nameHash = peakNameHash(full.getChars());
}

bool readPeakFileHeaderAt(FNPath* peakPath, PeakFileHeader& header) {
    FFileSystem* files = FFileSystem::getCurrent();
    FFileStream* file = files->openFile(peakPath, FFileStream::readAccess | FFileStream::shareRead);
    if (file == nullptr) return false;
    const bool read = header.readFrom(file);
    files->closeFile(file);
    return read && header.isValid();
}
