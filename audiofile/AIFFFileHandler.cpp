#include "audiofile/AIFFFileHandler.h"

#include "audiofile/AiffRexData.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "storage/FBufferedStream.h"
#include "storage/FFileStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(AIFFFileHandler, AudioFileHandler, 0)

UTranslationRecord AIFFFileHandler::aiffDescription { "AIFF File" };
UTranslationRecord AIFFFileHandler::aifcDescription { "AIFC File" };
UTranslationRecord AIFFFileHandler::rexDescription { "REX File" };

namespace {

constexpr char formId[] = "FORM";
constexpr char aiffId[] = "AIFF";
constexpr char aifcId[] = "AIFC";
constexpr char commonId[] = "COMM";
constexpr char soundId[] = "SSND";
constexpr char markerId[] = "MARK";
constexpr char instrumentId[] = "INST";
constexpr char applicationId[] = "APPL";
constexpr char annotationId[] = "ANNO";
constexpr char uncompressedId[] = "NONE";
constexpr char floatId[] = "fl32";
constexpr char floatUpperId[] = "FL32";
constexpr char floatSignature[] = "ZZsp";
constexpr char floatSignatureOld[] = "Zzsp";
constexpr char rexSignature[] = "REX ";
constexpr const char* uncompressedName = "not compressed";
constexpr const char* floatName = "32-bit Floating Point";
constexpr int idSize = 4;

// "FORM", its size and the form type: the first chunk inside follows them.
constexpr std::int64_t formHeaderSize = 12;
// FORM to SSND with the chunk headers, a MARK count and an INST body, without markers.
constexpr std::int64_t baseHeaderSize = 92;
constexpr int markerSize = 8;
constexpr int minimumMarkers = 4;
// Compression type and the name's length byte.
constexpr int compressionFieldsSize = 5;
constexpr std::uint32_t commonSize = 18;
constexpr std::uint32_t aifcCommonBaseSize = 23;
constexpr std::uint32_t instrumentSize = 20;
// Offset and block size ahead of the samples.
constexpr std::uint32_t soundFieldsSize = 8;
constexpr int alignment = 4;
// Base note, detune, note range, velocity range and the gain (0).
constexpr int instrumentNotesSize = 8;
constexpr std::int8_t instrumentNotes[instrumentNotesSize] = { 60, 0, 0, 127, 1, 127 };
constexpr std::int16_t forwardLoop = 1;
constexpr std::int16_t sustainLoop[3] = { forwardLoop, 1, 2 };
constexpr std::int16_t releaseLoop[3] = { forwardLoop, 3, 4 };

constexpr std::uint32_t rexMagic = 0xD1D1D1DA;
// From the magic to the slice count: the magic, an unused int16 and 4 skipped bytes.
constexpr int rexCountOffset = 10;
// From the tempo to the first slice.
constexpr int rexSlicesOffset = 1004;
constexpr int rexSliceSize = 12;

constexpr int headerBlockSize = 4096;
constexpr int largestFrameSize = 32767;
constexpr int floatBits = 32;
constexpr double lowestRate = 1.0;
constexpr double highestRate = 2147483647.0;
constexpr std::int64_t largestFrameCount = 0xFFFFFFFFLL;

const FInitializer aiffHook(&AIFFFileHandler::registerAiffFileHandler, AIFFFileHandler::hookName);

bool sameId(const char* a, const char* b) {
    return std::memcmp(a, b, idSize) == 0;
}

std::int64_t padded(std::uint32_t size) {
    return static_cast<std::int64_t>(size) + (size & 1u);
}

void writeId(FStream* target, const char* id) {
    target->writeBytes(id, idSize);
}

void writeZeros(FStream* target, std::int64_t count) {
    static const char zeros[8] = {};
    for (; count > 0; count -= static_cast<std::int64_t>(sizeof zeros))
        target->writeBytes(zeros, static_cast<int>(std::min<std::int64_t>(count, sizeof zeros)));
}

bool seekTo(FStream* stream, std::int64_t position) {
    return stream->seek(position, FStream::fromStart) == position;
}

bool readChunkHeaderAt(FStream* source, std::int64_t position, char* id, std::uint32_t& size) {
    return seekTo(source, position) && source->readBytes(id, idSize) && source->readUInt32(size);
}

}  // namespace

struct AIFFFileHandler::ChunkHeader {
    std::int64_t position { 0 };
    char id[idSize] {};
    std::uint32_t size { 0 };
    std::int64_t body() const { return position + 8; }
    std::int64_t end() const { return body() + size; }
    bool is(const char* other) const { return sameId(id, other); }
};

struct AIFFFileHandler::ReadWalk {
    struct Marker {
        std::int16_t id { 0 };
        std::uint32_t position { 0 };
    };
    struct Loop {
        std::int16_t begin { 0 };
        std::int16_t end { 0 };
        bool kept { false };
    };
    bool seenForm { false };
    bool seenCommon { false };
    bool seenSound { false };
    bool aifc { false };
    bool floatMarked { false };
    std::vector<Marker> markers;
    Loop loops[2];
    std::int64_t next { 0 };
    bool seenAll() const { return seenForm && seenCommon && seenSound; }
};

struct AIFFFileHandler::UpdateWalk {
    bool seenForm { false };
    bool seenCommon { false };
    bool seenSound { false };
    bool aifc { false };
    std::int64_t next { 0 };
    bool seenAll() const { return seenForm && seenCommon && seenSound; }
};

AIFFFileHandler::AIFFFileHandler(AudioFile* file) : AudioFileHandler(file) {
    file->setRegionLimit(1);
}

// File types and registration

const FFileType* AIFFFileHandler::aiffFileType(int kind) {
    static FFileType aiff(aiffDescription.text.load(), "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
    static FFileType aifc(aifcDescription.text.load(), "AIFC", "aif", "aifc", "audio/x-aifc", nullptr);
    if (kind == aiffKind) return &aiff;
    if (kind == aifcKind) return &aifc;
    return nullptr;
}

const FFileType* AIFFFileHandler::rexFileType() {
    static FFileType rex(rexDescription.text.load(), "REX ", "rex", "rex", "audio/x-rex", nullptr);
    return &rex;
}

namespace {

bool isForm(const void* buffer, int length, const char* formType) {
    const auto* bytes = static_cast<const char*>(buffer);
    return buffer != nullptr && length > 11 && sameId(bytes, formId) && sameId(bytes + 8, formType);
}

}  // namespace

const FFileType* AIFFFileHandler::detectAiffFileType(const void* buffer, int length) {
    return isForm(buffer, length, aiffId) ? aiffFileType(aiffKind) : nullptr;
}

const FFileType* AIFFFileHandler::detectAifcFileType(const void* buffer, int length) {
    return isForm(buffer, length, aifcId) ? aiffFileType(aifcKind) : nullptr;
}

AudioFileHandler* AIFFFileHandler::createAiffFileHandler(AudioFile* file) {
    return new AIFFFileHandler(file);
}

bool AIFFFileHandler::registerAiffFileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    const_cast<FFileType*>(aiffFileType(aiffKind))->setDescription(getTranslatedString(&aiffDescription));
    const_cast<FFileType*>(aiffFileType(aifcKind))->setDescription(getTranslatedString(&aifcDescription));
    const_cast<FFileType*>(rexFileType())->setDescription(getTranslatedString(&rexDescription));
    FFileType::addDetector(&detectAiffFileType);
    FFileType::addDetector(&detectAifcFileType);
    constexpr std::uint32_t writable =
        AMetaHandler::insertFirst | AMetaHandler::listedInFilters | AMetaHandler::canWrite;
    registerAudioFileHandler(aiffFileType(aiffKind), &createAiffFileHandler, nullptr, writable);
    registerAudioFileHandler(aiffFileType(aifcKind), &createAiffFileHandler, nullptr,
                             writable | AMetaHandler::notConversionTarget);
    registerAudioFileHandler(rexFileType(), &createAiffFileHandler, nullptr, AMetaHandler::listedInFilters);
    return true;
}

// Extended numbers: sign and 15-bit exponent (bias 16383), then a 64-bit
// mantissa whose integer bit is stored.

void AIFFFileHandler::doubleToExtended(double value, unsigned char* bytes) {
    std::uint32_t exponent = 0, high = 0, low = 0;
    if (value != 0.0) {
        const std::uint32_t sign = std::signbit(value) ? 0x8000u : 0u;
        int binaryExponent = 0;
        double fraction = std::frexp(std::fabs(value), &binaryExponent);
        if (binaryExponent > 16384 || !(fraction < 1.0)) {
            exponent = sign | 0x7FFFu;
        } else {
            binaryExponent += 16382;
            if (binaryExponent < 0) {
                fraction = std::ldexp(fraction, binaryExponent);
                binaryExponent = 0;
            }
            exponent = sign | static_cast<std::uint32_t>(binaryExponent);
            fraction = std::ldexp(fraction, 32);
            double whole = std::floor(fraction);
            high = static_cast<std::uint32_t>(whole);
            fraction = std::ldexp(fraction - whole, 32);
            whole = std::floor(fraction);
            low = static_cast<std::uint32_t>(whole);
        }
    }
    bytes[0] = static_cast<unsigned char>(exponent >> 8);
    bytes[1] = static_cast<unsigned char>(exponent);
    for (int i = 0; i < 4; ++i) {
        bytes[2 + i] = static_cast<unsigned char>(high >> (24 - 8 * i));
        bytes[6 + i] = static_cast<unsigned char>(low >> (24 - 8 * i));
    }
}

double AIFFFileHandler::extendedToDouble(const unsigned char* bytes) {
    const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    std::uint32_t high = 0, low = 0;
    for (int i = 0; i < 4; ++i) {
        high = (high << 8) | bytes[2 + i];
        low = (low << 8) | bytes[6 + i];
    }
    double value = 0.0;
    if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else if (exponent != 0 || high != 0 || low != 0)
        value = std::ldexp(high, exponent - 16383 - 31) + std::ldexp(low, exponent - 16383 - 63);
    return (bytes[0] & 0x80) ? -value : value;
}

// Reading

// The header is read through a buffer: its walk makes many small reads.
bool AIFFFileHandler::readHeader() {
    FBufferedStream buffered(stream, headerBlockSize, false);
    io = buffered.isValid() ? static_cast<FStream*>(&buffered) : stream;
    const bool read = readChunks();
    io = stream;
    return read;
}

// The walk ends once COMM and SSND were both read: chunks behind them are not looked at.
bool AIFFFileHandler::readChunks() {
    io->rewind();
    io->swap = 1;
    file->setByteSwapped(true);
    file->setChannelLayout(AudioStream::interleaved);
    file->setSampleType(AudioStream::signedSamples);
    file->setRegionLimit(0);
    file->clearRegions();
    file->clearAttributes();
    file->setStatus(AudioFile::codedData, false);
    ReadWalk walk;
    ChunkHeader chunk;
    bool stepDone = true;
    do {
        chunk.position = walk.next;
        if (!readChunkHeaderAt(io, chunk.position, chunk.id, chunk.size)) return false;
        walk.next = chunk.body() + padded(chunk.size);
        stepDone = readChunk(walk, chunk);
    } while (walk.seenForm && !(walk.seenCommon && walk.seenSound) && stepDone);
    if (!stepDone || !walk.seenAll()) return false;
    cutLengthToFile();
    makeRegions(walk);
    return true;
}

bool AIFFFileHandler::readChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (chunk.is(formId)) return readFormChunk(walk);
    if (!walk.seenForm) return false;
    if (chunk.is(commonId)) return readCommonChunk(walk);
    if (chunk.is(soundId)) return readSoundChunk(walk, chunk);
    if (chunk.is(markerId)) return readMarkerChunk(walk, chunk);
    if (chunk.is(instrumentId)) return readInstrumentChunk(walk);
    if (chunk.is(applicationId)) return readApplicationChunk(walk, chunk);
    return true;
}

bool AIFFFileHandler::readFormChunk(ReadWalk& walk) {
    if (walk.seenForm) return false;
    walk.seenForm = true;
    walk.next = formHeaderSize;
    char form[idSize];
    if (!io->readBytes(form, idSize)) return false;
    walk.aifc = sameId(form, aifcId);
    return walk.aifc || sameId(form, aiffId);
}

// A format without channels or with more than a file may hold, with a sample
// size other than 8, 16, 24 or 32 bits, or with a rate outside what a WAVE file
// can state (1 Hz to 2^31 - 1 Hz) is refused: nothing could be converted,
// played or written back from it.
bool AIFFFileHandler::readCommonChunk(ReadWalk& walk) {
    if (walk.seenCommon) return false;
    walk.seenCommon = true;
    std::int16_t channels = 0, sampleSize = 0;
    std::uint32_t frames = 0;
    unsigned char rate[extendedSize];
    if (!io->readInt16(channels) || !io->readUInt32(frames) || !io->readInt16(sampleSize) ||
        !io->readBytes(rate, extendedSize))
        return false;
    file->setChannelCount(channels);
    file->setLength(frames);
    file->setBitsPerSample(sampleSize);
    const double sampleRate = extendedToDouble(rate);
    file->setSampleRate(static_cast<float>(sampleRate));
    if (walk.aifc && !readCompression()) return false;
    if (walk.floatMarked && file->getStoredBitsPerSample() == floatBits) file->setSampleType(AudioStream::floatSamples);
    const int frameSize = file->getStoredFrameSize();
    const int bits = file->getStoredBitsPerSample();
    const bool floats = file->getStoredSampleType() == AudioStream::floatSamples;
    return isStoredChannelCount(channels) && isStoredSampleFormat(bits, floats) && frameSize > 0 &&
           frameSize <= largestFrameSize && sampleRate >= lowestRate && sampleRate <= highestRate;
}

// Only uncompressed and 32-bit float AIFC files are read.
bool AIFFFileHandler::readCompression() {
    char type[idSize];
    std::uint8_t nameLength = 0;
    if (!io->readBytes(type, idSize) || !io->readBytes(&nameLength, 1)) return false;
    if (sameId(type, floatId) || sameId(type, floatUpperId)) {
        file->setBitsPerSample(floatBits);
        file->setSampleType(AudioStream::floatSamples);
        return true;
    }
    return sameId(type, uncompressedId);
}

bool AIFFFileHandler::readSoundChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenSound) return false;
    walk.seenSound = true;
    std::uint32_t offset = 0;
    if (!io->readUInt32(offset)) return false;
    file->setDataOffset(chunk.position + 16 + offset);
    return true;
}

// A name's length byte and characters take an even number of bytes.
bool AIFFFileHandler::skipMarkerName(const ChunkHeader& chunk) {
    std::uint8_t length = 0;
    if (!io->readBytes(&length, 1)) return false;
    const std::int64_t next = io->tell() + length + ((length & 1) == 0 ? 1 : 0);
    return next <= chunk.end() && seekTo(io, next);
}

// Markers are read as far as the chunk holds them, whatever their count says.
bool AIFFFileHandler::readMarkerChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    std::uint16_t count = 0;
    if (!io->readUInt16(count)) return true;
    for (int i = 0; i < count && io->tell() + markerSize <= chunk.end(); ++i) {
        ReadWalk::Marker marker;
        if (!io->readInt16(marker.id) || !io->readUInt32(marker.position)) break;
        if (marker.id > 0) walk.markers.push_back(marker);
        if (!skipMarkerName(chunk)) break;
    }
    return true;
}

bool AIFFFileHandler::readInstrumentChunk(ReadWalk& walk) {
    if (!seekTo(io, io->tell() + instrumentNotesSize)) return true;
    for (ReadWalk::Loop& loop : walk.loops) {
        std::int16_t mode = 0;
        if (!io->readInt16(mode) || !io->readInt16(loop.begin) || !io->readInt16(loop.end)) break;
        loop.kept = loop.begin > 0 && loop.end > 0;
    }
    return true;
}

bool AIFFFileHandler::readApplicationChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    char signature[idSize];
    if (!io->readBytes(signature, idSize)) return true;
    if (sameId(signature, floatSignature) || sameId(signature, floatSignatureOld)) {
        walk.floatMarked = true;
        if (walk.seenCommon && file->getStoredBitsPerSample() == floatBits)
            file->setSampleType(AudioStream::floatSamples);
    } else if (sameId(signature, rexSignature)) {
        file->setStreamFlag(AudioStream::writeProtected, true);
        readRexBody(chunk);
    }
    return true;
}

// The slices are read as far as the chunk holds them.
void AIFFFileHandler::readRexBody(const ChunkHeader& chunk) {
    const std::int64_t start = io->tell();
    if (chunk.end() - start < rexCountOffset + 6) return;
    std::uint32_t magic = 0;
    std::uint16_t count = 0;
    std::int32_t tempo = 0;
    if (!io->readUInt32(magic) || magic != rexMagic || !seekTo(io, start + rexCountOffset) || !io->readUInt16(count) ||
        count == 0 || !io->readInt32(tempo))
        return;
    const std::int64_t first = io->tell() + rexSlicesOffset - 4;
    const std::int64_t room = std::max<std::int64_t>(chunk.end() - first, 0) / rexSliceSize;
    const int slices = static_cast<int>(std::min<std::int64_t>(count, room));
    FSharedHolder<AiffRexData> rex(new AiffRexData(slices));
    rex->setTempo(tempo * AiffRexData::storedTempoScale);
    if (seekTo(io, first)) {
        for (int i = 0; i < slices; ++i) {
            AiffRexData::RexSlice slice;
            if (!io->readInt32(slice.sampleStart) || !io->readInt32(slice.sampleLength) ||
                !io->readInt32(slice.position))
                break;
            rex->append(slice);
        }
    }
    file->setObjectAttribute(AiffRexData::attributeName, rex.take());
}

// The frame count of COMM is believed only as far as the file holds frames.
void AIFFFileHandler::cutLengthToFile() {
    const int frameSize = file->getStoredFrameSize();
    const std::int64_t size = io->getSize();
    if (frameSize <= 0 || size < 0) return;
    const std::int64_t present = std::max<std::int64_t>(size - file->getStoredDataOffset(), 0) / frameSize;
    if (present < file->getStoredLength()) file->setLength(present);
}

void AIFFFileHandler::makeRegions(const ReadWalk& walk) {
    if (!walk.loops[0].kept && !walk.loops[1].kept) {
        if (walk.markers.empty() || walk.markers.size() % 2 != 0) return;
        file->setRegionLimit(static_cast<int>(walk.markers.size() / 2));
        for (std::size_t i = 0; i < walk.markers.size(); i += 2)
            file->addRegion(walk.markers[i].position, walk.markers[i + 1].position);
        return;
    }
    // Sustain begin, sustain end, release begin, release end.
    const std::int16_t ids[4] = { walk.loops[0].begin, walk.loops[0].end, walk.loops[1].begin, walk.loops[1].end };
    std::int64_t positions[4] = {};
    bool found[4] = {};
    for (const ReadWalk::Marker& marker : walk.markers) {
        const auto match = std::find(ids, ids + 4, marker.id);
        if (match == ids + 4) continue;
        positions[match - ids] = marker.position;
        found[match - ids] = true;
    }
    if (!found[0] || !found[1]) return;
    const bool release = found[2] && found[3];
    const bool mirrored = release && positions[2] == positions[0] && positions[3] == positions[1];
    file->setRegionLimit(release && !mirrored ? 2 : 1);
    if (mirrored) file->setStatus(AudioFile::firstRegionTwice, true);
    file->addRegion(positions[0], positions[1]);
    if (release && !mirrored) file->addRegion(positions[2], positions[3]);
}

// Writing

bool AIFFFileHandler::create() {
    if (file->getStoredSampleType() == AudioStream::unsignedSamples) return false;
    return AudioFileHandler::create();
}

std::int64_t AIFFFileHandler::markerFrame(int k) {
    const int regions = file->getRegionCount();
    if (regions == 0) return 0;
    std::int64_t start = 0, end = 0;
    file->getRegion(std::min(k / 2, regions - 1), start, end);
    return k % 2 == 0 ? start : end;
}

bool AIFFFileHandler::writeHeader() {
    io = stream;
    io->rewind();
    io->swap = 1;
    file->setByteSwapped(true);
    file->setChannelLayout(AudioStream::interleaved);
    const int markers = std::max(2 * file->getRegionCount(), minimumMarkers);
    std::int64_t headerSize = baseHeaderSize + markerSize * markers;
    const bool aifc =
        file->getStoredBitsPerSample() == floatBits && file->getStoredSampleType() == AudioStream::floatSamples;
    if (aifc) headerSize += compressionFieldsSize + static_cast<std::int64_t>(std::strlen(floatName));
    const std::int64_t annotation = headerSize % alignment ? alignment - headerSize % alignment : 0;
    if (annotation > 0) headerSize += annotation + 8;
    writeId(io, formId);
    io->writeUInt32(static_cast<std::uint32_t>(headerSize - 8));
    writeId(io, aifc ? aifcId : aiffId);
    writeCommonChunk(aifc);
    if (annotation > 0) {
        writeId(io, annotationId);
        io->writeUInt32(static_cast<std::uint32_t>(annotation));
        writeZeros(io, annotation);
    }
    writeMarkerChunk(markers);
    writeInstrumentChunk();
    writeId(io, soundId);
    io->writeUInt32(soundFieldsSize);
    io->writeUInt32(0);
    io->writeUInt32(0);
    file->setDataOffset(headerSize);
    io->flush();
    return true;
}

void AIFFFileHandler::writeCommonChunk(bool aifc) {
    const auto nameLength = static_cast<std::uint32_t>(std::strlen(floatName));
    writeId(io, commonId);
    io->writeUInt32(aifc ? aifcCommonBaseSize + nameLength : commonSize);
    io->writeInt16(static_cast<std::int16_t>(file->getStoredChannelCount()));
    io->writeUInt32(static_cast<std::uint32_t>(file->getStoredLength()));
    io->writeInt16(static_cast<std::int16_t>(file->getStoredBitsPerSample()));
    unsigned char rate[extendedSize];
    doubleToExtended(file->getStoredSampleRate(), rate);
    io->writeBytes(rate, extendedSize);
    if (!aifc) return;
    writeId(io, floatId);
    const auto length = static_cast<std::uint8_t>(nameLength);
    io->writeBytes(&length, 1);
    io->writeBytes(floatName, static_cast<int>(nameLength));
}

// Every marker has an empty name: its length byte and a pad byte.
void AIFFFileHandler::writeMarkerChunk(int markers) {
    writeId(io, markerId);
    io->writeUInt32(static_cast<std::uint32_t>(markerSize * markers + 2));
    io->writeUInt16(static_cast<std::uint16_t>(markers));
    for (int k = 0; k < markers; ++k) {
        io->writeInt16(static_cast<std::int16_t>(k + 1));
        io->writeUInt32(static_cast<std::uint32_t>(markerFrame(k)));
        writeZeros(io, 2);
    }
}

void AIFFFileHandler::writeInstrumentChunk() {
    writeId(io, instrumentId);
    io->writeUInt32(instrumentSize);
    io->writeBytes(instrumentNotes, instrumentNotesSize);
    const bool loops = file->getRegionCount() > 0;
    for (const std::int16_t* loop : { sustainLoop, releaseLoop })
        for (int i = 0; i < 3; ++i) io->writeInt16(loops ? loop[i] : 0);
}

std::int64_t AIFFFileHandler::writeFrames(std::int64_t count, const void* buffer) {
    const int frameSize = file->getStoredFrameSize();
    const std::int64_t position = tell();
    if (frameSize <= 0 || position < 0) return -1;
    const std::int64_t largestData = formLimit - (file->getStoredDataOffset() - 8);
    const std::int64_t room = std::min(largestData / frameSize, largestFrameCount) - position;
    if (room <= 0) return -1;
    return AudioFileHandler::writeFrames(std::min(count, room), buffer);
}

// Updating

bool AIFFFileHandler::updateHeader() {
    const bool updated = updateOnWritingStream([this] { return updateChunks(); });
    io = stream;
    return updated;
}

bool AIFFFileHandler::updateChunks() {
    io = stream;
    io->rewind();
    io->swap = 1;
    UpdateWalk walk;
    ChunkHeader chunk;
    bool stepDone = false;
    while (readChunkHeaderAt(io, walk.next, chunk.id, chunk.size)) {
        chunk.position = walk.next;
        if (!walk.seenForm && !chunk.is(formId)) break;
        walk.next = chunk.body() + padded(chunk.size);
        stepDone = updateChunk(walk, chunk);
        if (!stepDone || walk.seenAll()) break;
    }
    io->flush();
    return stepDone && walk.seenAll();
}

bool AIFFFileHandler::updateChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (chunk.is(formId)) return updateFormChunk(walk, chunk);
    if (chunk.is(commonId)) return updateCommonChunk(walk, chunk);
    if (chunk.is(markerId)) return updateMarkerChunk(chunk);
    if (chunk.is(instrumentId)) return file->getRegionCount() == 0 || updateInstrumentChunk();
    if (chunk.is(soundId)) return updateSoundChunk(walk, chunk);
    return true;
}

bool AIFFFileHandler::updateFormChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenForm) return false;
    walk.seenForm = true;
    walk.next = formHeaderSize;
    char form[idSize];
    if (!io->readBytes(form, idSize)) return false;
    walk.aifc = sameId(form, aifcId);
    if (!walk.aifc && !sameId(form, aiffId)) return false;
    const std::int64_t total = file->getStoredDataOffset() + file->getStoredLength() * file->getStoredFrameSize() - 8;
    return seekTo(io, chunk.position + 4) && io->writeUInt32(static_cast<std::uint32_t>(total));
}

// The sample size stays 32 for float samples, as readers check it against the
// compression type. The compression name is written only where the stored
// chunk has room for it.
bool AIFFFileHandler::updateCommonChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenCommon || chunk.size < commonSize) return false;
    walk.seenCommon = true;
    io->writeInt16(static_cast<std::int16_t>(file->getStoredChannelCount()));
    io->writeUInt32(static_cast<std::uint32_t>(file->getStoredLength()));
    io->writeInt16(static_cast<std::int16_t>(file->getStoredBitsPerSample()));
    unsigned char rate[extendedSize];
    doubleToExtended(file->getStoredSampleRate(), rate);
    io->writeBytes(rate, extendedSize);
    if (!walk.aifc || chunk.size < commonSize + idSize) return true;
    const bool floats =
        file->getStoredBitsPerSample() == floatBits && file->getStoredSampleType() == AudioStream::floatSamples;
    writeId(io, floats ? floatId : uncompressedId);
    const char* name = floats ? floatName : uncompressedName;
    const auto nameLength = static_cast<std::uint32_t>(std::strlen(name));
    if (chunk.size < commonSize + compressionFieldsSize + nameLength) return true;
    const auto length = static_cast<std::uint8_t>(nameLength);
    io->writeBytes(&length, 1);
    io->writeBytes(name, static_cast<int>(nameLength));
    return true;
}

// The stored count stays; only markers the chunk holds are rewritten.
bool AIFFFileHandler::updateMarkerChunk(const ChunkHeader& chunk) {
    std::uint16_t count = 0;
    if (!io->readUInt16(count)) return false;
    for (int k = 0; k < count && io->tell() + markerSize <= chunk.end(); ++k) {
        io->writeInt16(static_cast<std::int16_t>(k + 1));
        io->writeUInt32(static_cast<std::uint32_t>(markerFrame(k)));
        if (!skipMarkerName(chunk)) break;
    }
    return true;
}

bool AIFFFileHandler::updateInstrumentChunk() {
    if (!seekTo(io, io->tell() + instrumentNotesSize)) return false;
    for (const std::int16_t* loop : { sustainLoop, releaseLoop })
        for (int i = 0; i < 3; ++i) io->writeInt16(loop[i]);
    return true;
}

bool AIFFFileHandler::updateSoundChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenSound) return false;
    walk.seenSound = true;
    const std::int64_t dataOffset = file->getStoredDataOffset();
    io->writeUInt32(static_cast<std::uint32_t>(dataOffset - chunk.position - 16));
    io->writeUInt32(0);
    const std::int64_t size = file->getStoredLength() * file->getStoredFrameSize() + dataOffset - chunk.position - 8;
    return seekTo(io, chunk.position + 4) && io->writeUInt32(static_cast<std::uint32_t>(size));
}
