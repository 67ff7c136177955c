#include "audiofile/WaveFileHandler.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/BroadcastAttributes.h"
#include "audiofile/CodecAttributes.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "storage/FBufferedStream.h"
#include "storage/FFileStream.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(WaveFileHandler, AudioFileHandler, 0)

UTranslationRecord WaveFileHandler::waveDescription { "Wave File" };
UTranslationRecord WaveFileHandler::broadcastWaveDescription { "Broadcast Wave File" };

const char* const WaveFileHandler::channelNames[maskedChannelNames] = { "L",   "R",   "C",   "LFE", "Ls",  "Rs",
                                                                        "Lc",  "Rc",  "Sc",  "Sl",  "Sr",  "Tm",
                                                                        "Tfl", "Tfc", "Tfr", "Trl", "Trc", "Trr" };

namespace {

constexpr char riffId[] = "RIFF";
constexpr char waveId[] = "WAVE";
constexpr char formatId[] = "fmt ";
constexpr char dataId[] = "data";
constexpr char cueId[] = "cue ";
constexpr char factId[] = "fact";
constexpr char broadcastId[] = "bext";
constexpr char alignmentId[] = "Fake";
constexpr int idSize = 4;
// "RIFF", the size and "WAVE": the first chunk inside the form follows them.
constexpr std::int64_t formHeaderSize = 12;

constexpr std::uint32_t pcmFormatSize = 16;
constexpr std::uint32_t codedFormatSize = 18;  // with the extra size field
// The header bytes a RIFF size counts besides the samples: "WAVE", fmt and the data header;
// a coded format adds its extra size field and the fact chunk with the frame count.
constexpr std::int64_t pcmHeaderTotal = 36;
constexpr std::uint32_t factChunkSize = 4;
constexpr std::int64_t codedHeaderTotal = 38 + 8 + factChunkSize;
constexpr int cuePointSize = 24;
constexpr int cueRegionSize = 2 * cuePointSize;
// A written cue chunk holds its count and the two cue points of the file's region.
constexpr std::uint32_t cueChunkSize = 4 + cueRegionSize;
constexpr std::int64_t sampleAlignment = 4;
constexpr std::uint16_t unknownTag = 0;
constexpr int headerBlockSize = 4096;
constexpr int largestFrameSize = 32767;

// After the AIFF handler's hook: both put their entries first, and WAVE stays
// the first type offered.
const FInitializer waveHook(&WaveFileHandler::registerWaveFileHandler, WaveFileHandler::hookName, "AIFFFileHandler");

bool sameId(const char* a, const char* b) {
    return std::memcmp(a, b, idSize) == 0;
}

std::uint32_t padded(std::uint32_t size) {
    return size + (size & 1u);
}

// The bytes of an alignment chunk's body that bring the sample data, which starts 8 bytes
// after the header total, to a multiple of four; every chunk is padded to even sizes, so
// the body is even too and the chunk stays well formed.
std::int64_t alignmentFor(std::int64_t headerTotal) {
    const std::int64_t rest = (8 + headerTotal + 8) % sampleAlignment;
    return rest == 0 ? 0 : sampleAlignment - rest;
}

bool isReadableTag(std::uint16_t tag) {
    return tag == unknownTag || tag == CodecAttributes::pcmTag || tag == CodecAttributes::floatTag ||
           tag == CodecAttributes::extensibleTag;
}

BroadcastAttributes* broadcastOf(AudioFile* file) {
    CmObject* object = file->getObjectAttribute(AudioAttribute::broadcastName);
    return object && object->isKindOf("BroadcastAttributes") ? static_cast<BroadcastAttributes*>(object) : nullptr;
}

CodecAttributes* codecOf(AudioFile* file) {
    CmObject* object = file->getObjectAttribute(AudioAttribute::codecName);
    return object && object->isKindOf("CodecAttributes") ? static_cast<CodecAttributes*>(object) : nullptr;
}

void writeId(FStream* target, const char* id) {
    target->writeBytes(id, idSize);
}

void writeZeros(FStream* target, std::int64_t count) {
    static const char zeros[64] = {};
    while (count > 0) {
        const int piece = static_cast<int>(std::min<std::int64_t>(count, sizeof zeros));
        target->writeBytes(zeros, piece);
        count -= piece;
    }
}

void writeCuePoint(FStream* target, std::uint32_t identifier, std::int64_t frame) {
    target->writeUInt32(identifier);
    target->writeUInt32(static_cast<std::uint32_t>(frame));
    writeId(target, dataId);
    target->writeUInt32(0);
    target->writeUInt32(0);
    target->writeUInt32(static_cast<std::uint32_t>(frame));
}

}  // namespace

struct WaveFileHandler::ChunkHeader {
    std::int64_t position { 0 };
    char id[idSize] {};
    std::uint32_t size { 0 };
    std::int64_t body() const { return position + 8; }
    bool is(const char* other) const { return sameId(id, other); }
};

struct WaveFileHandler::ReadWalk {
    bool seenRiff { false };
    bool seenFormat { false };
    bool seenData { false };
    std::int64_t riffEnd { 0 };
    std::int32_t blockAlign { 1 };
    std::int64_t next { 0 };
    bool seenAll() const { return seenRiff && seenFormat && seenData; }
};

struct WaveFileHandler::PcmValues {
    std::int32_t channels { 1 };
    std::int32_t rate { 44100 };
    std::int32_t averageBytes { 0 };
    std::int32_t blockAlign { 0 };
    std::int32_t bits { 16 };
};

struct WaveFileHandler::UpdateWalk {
    bool seenRiff { false };
    bool seenFormat { false };
    bool seenData { false };
    PcmValues values;
    std::uint16_t storedTag { CodecAttributes::pcmTag };
    std::int64_t total { 0 };
    std::int64_t next { 0 };
    bool seenAll() const { return seenRiff && seenFormat && seenData; }
};

WaveFileHandler::WaveFileHandler(AudioFile* file) : AudioFileHandler(file) {
    file->setRegionLimit(1);
}

// File types and registration

const FFileType* WaveFileHandler::waveFileType(int kind) {
    static FFileType wave(waveDescription.text.load(), "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    static FFileType broadcastWave(broadcastWaveDescription.text.load(), "WAVE", "wav", "wav", "audio/wav",
                                   "audio/x-wav");
    if (kind == waveKind) return &wave;
    if (kind == broadcastWaveKind) return &broadcastWave;
    return nullptr;
}

const FFileType* WaveFileHandler::detectWaveFileType(const void* buffer, int length) {
    const auto* bytes = static_cast<const char*>(buffer);
    if (buffer == nullptr || length <= 14 || !sameId(bytes, riffId) || !sameId(bytes + 8, waveId)) return nullptr;
    if (std::memcmp(bytes + 12, "fmt", 3) == 0) return waveFileType(waveKind);
    if (length > 15 && sameId(bytes + 12, broadcastId)) return waveFileType(broadcastWaveKind);
    // A Broadcast Wave file written here may open with its alignment chunk.
    if (length < formHeaderSize + 8 || !sameId(bytes + 12, alignmentId)) return nullptr;
    const auto* size = reinterpret_cast<const unsigned char*>(bytes + 16);
    const std::uint32_t skipped = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
    const std::int64_t next = formHeaderSize + 8 + static_cast<std::int64_t>(skipped);
    if (next + idSize <= length && sameId(bytes + next, broadcastId)) return waveFileType(broadcastWaveKind);
    return nullptr;
}

AudioFileHandler* WaveFileHandler::createWaveFileHandler(AudioFile* file) {
    return new WaveFileHandler(file);
}

bool WaveFileHandler::registerWaveFileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    const_cast<FFileType*>(waveFileType(waveKind))->setDescription(getTranslatedString(&waveDescription));
    const_cast<FFileType*>(waveFileType(broadcastWaveKind))
        ->setDescription(getTranslatedString(&broadcastWaveDescription));
    FFileType::addDetector(&detectWaveFileType);
    registerAudioFileHandler(waveFileType(waveKind), &createWaveFileHandler, nullptr,
                             AMetaHandler::insertFirst | AMetaHandler::listedInFilters | AMetaHandler::canWrite);
    BroadcastAttributes::setDefaultTexts(getTranslatedString(&BroadcastAttributes::defaultDescription),
                                         getTranslatedString(&BroadcastAttributes::defaultOriginator),
                                         getTranslatedString(&BroadcastAttributes::defaultReference));
    return true;
}

// Chunk walking

bool WaveFileHandler::looksLikeChunkAt(std::int64_t position) {
    char id[idSize];
    if (io->seek(position, FStream::fromStart) != position || !io->readBytes(id, idSize)) return false;
    return std::all_of(id, id + idSize, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A pad byte follows every odd chunk, but older files hold odd alignment chunks
// (and sometimes other odd chunks) without one: where the padded position
// shows no chunk and the unpadded one does, the chunk was not padded.
std::int64_t WaveFileHandler::nextChunkPosition(const ChunkHeader& chunk) {
    const std::int64_t end = chunk.body() + chunk.size;
    if ((chunk.size & 1u) == 0) return end;
    if (chunk.is(alignmentId)) return end;
    if (!looksLikeChunkAt(end + 1) && looksLikeChunkAt(end)) return end;
    return end + 1;
}

namespace {

bool readChunkHeaderAt(FStream* source, std::int64_t position, char* id, std::uint32_t& size) {
    return source->seek(position, FStream::fromStart) == position && source->readBytes(id, idSize) &&
           source->readUInt32(size);
}

}  // namespace

// Reading

// The header is read through a buffer: its walk makes many small reads.
bool WaveFileHandler::readHeader() {
    FBufferedStream buffered(stream, headerBlockSize, false);
    io = buffered.isValid() ? static_cast<FStream*>(&buffered) : stream;
    const bool read = readChunks();
    io = stream;
    return read;
}

bool WaveFileHandler::readChunks() {
    io->rewind();
    io->swap = 0;
    file->setByteSwapped(false);
    file->setChannelLayout(AudioStream::interleaved);
    file->setRegionLimit(0);
    file->clearRegions();
    file->clearAttributes();
    file->setStatus(AudioFile::codedData, false);
    ReadWalk walk;
    ChunkHeader chunk;
    bool stepDone = true;
    do {
        chunk.position = walk.next;
        if (!readChunkHeaderAt(io, chunk.position, chunk.id, chunk.size)) return walk.seenAll();
        walk.next = -1;
        stepDone = readChunk(walk, chunk);
        if (walk.next < 0) walk.next = nextChunkPosition(chunk);
    } while (walk.seenRiff && walk.next < walk.riffEnd && stepDone);
    return stepDone && walk.seenAll();
}

bool WaveFileHandler::readChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (chunk.is(riffId)) return readRiffChunk(walk, chunk);
    if (chunk.is(formatId)) return readFormatChunk(walk, chunk);
    if (chunk.is(dataId)) return readDataChunk(walk, chunk);
    if (chunk.is(cueId)) return readCueChunk(chunk);
    if (chunk.is(broadcastId)) return readBroadcastChunk(chunk);
    return true;
}

// The walk ends at the end of the RIFF chunk, 8 bytes past its size, so that a
// last chunk without a body (the data chunk of an empty file) is still seen.
bool WaveFileHandler::readRiffChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenRiff) return false;
    walk.seenRiff = true;
    const std::int64_t streamSize = io->getSize();
    walk.riffEnd = chunk.size < 8 ? streamSize : chunk.body() + chunk.size;
    walk.next = formHeaderSize;
    char form[idSize];
    return io->readBytes(form, idSize) && sameId(form, waveId);
}

CodecAttributes* WaveFileHandler::codecAttributesToFill() {
    if (CodecAttributes* existing = codecOf(file)) return existing;
    auto* codec = new CodecAttributes;
    file->setObjectAttribute(AudioAttribute::codecName, codec);
    return codec;
}

// The extra bytes are read only from the chunk's own bytes: a format block of
// 16 bytes has no extra size, and no extra size reaches past its chunk.
bool WaveFileHandler::readFormatChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenFormat) return false;
    walk.seenFormat = true;
    std::uint16_t tag = 0;
    std::int16_t channels = 0;
    std::int32_t rate = 0;
    std::int32_t averageBytes = 0;
    std::int16_t blockAlign = 0;
    std::int16_t bits = 8;
    if (!io->readUInt16(tag) || !io->readInt16(channels) || !io->readInt32(rate) || !io->readInt32(averageBytes) ||
        !io->readInt16(blockAlign))
        return false;
    if (tag != unknownTag && !io->readInt16(bits)) return false;
    std::vector<std::uint8_t> extra;
    if (tag != unknownTag && tag != CodecAttributes::pcmTag) {
        if (tag != CodecAttributes::floatTag && tag != CodecAttributes::extensibleTag)
            file->setStatus(AudioFile::codedData, true);
        std::int16_t extraSize = 0;
        if (chunk.size >= codedFormatSize && !io->readInt16(extraSize)) return false;
        const std::int64_t room = static_cast<std::int64_t>(chunk.size) - codedFormatSize;
        extra.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(extraSize, 0, std::max<std::int64_t>(room, 0))));
        if (!extra.empty() && !io->readBytes(extra.data(), static_cast<int>(extra.size()))) return false;
    }
    int sampleType = bits <= 8 ? AudioStream::unsignedSamples : AudioStream::signedSamples;
    bool floats = false;
    if (tag != unknownTag && tag != CodecAttributes::pcmTag) {
        CodecAttributes* codec = codecAttributesToFill();
        codec->formatTag = tag;
        codec->channels = channels;
        codec->sampleRate = rate;
        codec->averageBytesPerSecond = averageBytes;
        codec->blockAlign = blockAlign;
        codec->bitsPerSample = bits;
        codec->extraBytes = std::move(extra);
        // 32 bits of an extensible file are integers when its sub-format says so.
        std::int32_t subFormat = CodecAttributes::floatTag;
        codec->getSubFormatTag(subFormat);
        floats = tag == CodecAttributes::floatTag ||
                 (tag == CodecAttributes::extensibleTag && subFormat != CodecAttributes::pcmTag);
        if (bits == 32 && floats) sampleType = AudioStream::floatSamples;
    }
    file->setSampleRate(static_cast<float>(rate));
    file->setChannelCount(channels);
    file->setBitsPerSample(bits);
    file->setSampleType(sampleType);
    walk.blockAlign = blockAlign;
    // A frame of no bytes cannot be counted or read, and one of more bytes than
    // a 16-bit frame size holds is no format this program reads.
    const int frameSize = file->getStoredFrameSize();
    if (blockAlign <= 0 || frameSize <= 0 || frameSize > largestFrameSize) return false;
    // Coded data keeps its own widths; plain samples must be ones the program converts and writes.
    const bool plain = isReadableTag(tag);
    if (!isStoredChannelCount(channels) || (plain && !isStoredSampleFormat(bits, floats))) return false;
    return plain;
}

bool WaveFileHandler::readDataChunk(ReadWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenData) return true;
    walk.seenData = true;
    std::int64_t frames = chunk.size / walk.blockAlign;
    const std::int64_t present = std::max<std::int64_t>(io->getSize() - chunk.body(), 0) / walk.blockAlign;
    file->setDataOffset(chunk.body());
    file->setLength(std::min(frames, present));
    return true;
}

// Cue points of the data chunk pair up in file order into regions; the count is
// bounded by what the chunk can hold.
bool WaveFileHandler::readCueChunk(const ChunkHeader& chunk) {
    const std::int64_t room = static_cast<std::int64_t>(chunk.size) - 4;
    file->setRegionLimit(static_cast<int>(std::max<std::int64_t>(room / cueRegionSize, 0)));
    std::int32_t count = 0;
    if (!io->readInt32(count)) return true;
    const std::int64_t points = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(room / cuePointSize, 0));
    bool haveStart = false;
    std::int64_t start = 0;
    for (std::int64_t i = 0; i < points; ++i) {
        std::uint32_t identifier = 0, position = 0, chunkStart = 0, blockStart = 0, offset = 0;
        char chunkId[idSize];
        if (!io->readUInt32(identifier) || !io->readUInt32(position) || !io->readBytes(chunkId, idSize) ||
            !io->readUInt32(chunkStart) || !io->readUInt32(blockStart) || !io->readUInt32(offset))
            break;
        if (!sameId(chunkId, dataId) || blockStart != 0) continue;
        const std::int64_t frame = static_cast<std::int32_t>(offset);
        if (!haveStart) {
            start = frame;
            haveStart = true;
        } else {
            file->addRegion(start, frame);
            haveStart = false;
        }
    }
    return true;
}

bool WaveFileHandler::readBroadcastChunk(const ChunkHeader& chunk) {
    if (BroadcastAttributes* existing = broadcastOf(file)) return existing->readChunk(io, chunk.size);
    FSharedHolder<BroadcastAttributes> attributes(new BroadcastAttributes);
    if (!attributes->readChunk(io, chunk.size)) return false;
    CmText info;
    attributes->makeInfoText(info);
    const double origin = attributes->getOriginSeconds();
    file->setObjectAttribute(AudioAttribute::broadcastName, attributes.take());
    file->setObjectAttribute(AudioAttribute::infoStringName, new CmString(info.getChars()));
    file->setDoubleAttribute(AudioAttribute::originTimeName, origin);
    return true;
}

// Writing

WaveFileHandler::PcmValues WaveFileHandler::pcmValues() const {
    PcmValues values;
    values.channels = file->getStoredChannelCount();
    const double rate = file->getStoredSampleRate();
    values.rate = std::isfinite(rate) ? static_cast<std::int32_t>(std::clamp(rate, 0.0, double { INT32_MAX })) : 0;
    values.bits = file->getStoredBitsPerSample();
    values.blockAlign = values.channels * ((values.bits + 7) / 8);
    // The 32-bit field keeps what it can of a product no real format reaches.
    values.averageBytes = static_cast<std::int32_t>(static_cast<std::int64_t>(values.blockAlign) * values.rate);
    return values;
}

bool WaveFileHandler::create() {
    const FFileType* type = file->getFileType();
    const bool broadcast = type && type->getDescriptionText() == broadcastWaveFileType()->getDescriptionText();
    if (!broadcast)
        file->removeAttribute(AudioAttribute::broadcastName);
    else if (broadcastOf(file) == nullptr)
        file->setObjectAttribute(AudioAttribute::broadcastName, new BroadcastAttributes);
    return AudioFileHandler::create();
}

// A 32-bit file is always IEEE float; any other tag above PCM takes its values
// from the file's codec attributes, and cannot be written without them.
bool WaveFileHandler::chooseFormat(PcmValues& values, std::int32_t& tag, CodecAttributes*& codec) {
    tag = CodecAttributes::pcmTag;
    if (values.bits == 32) {
        file->setSampleType(AudioStream::floatSamples);
        auto* floatFormat = new CodecAttributes;
        floatFormat->formatTag = CodecAttributes::floatTag;
        floatFormat->channels = values.channels;
        floatFormat->sampleRate = values.rate;
        floatFormat->bitsPerSample = values.bits;
        floatFormat->blockAlign = values.blockAlign;
        floatFormat->averageBytesPerSecond = values.averageBytes;
        file->setObjectAttribute(AudioAttribute::codecName, floatFormat);
        tag = CodecAttributes::floatTag;
    }
    codec = codecOf(file);
    // A codec format kept from another file describes these samples only while
    // width, rate and channel count all agree; otherwise they go out as PCM.
    // A coded format without a sample width (GSM, MPEG audio) is written as frames of bytes.
    const bool widthless =
        codec && codec->bitsPerSample == 0 && !isReadableTag(static_cast<std::uint16_t>(codec->formatTag));
    const bool codecFits = codec && (widthless ? values.bits == 8 : codec->bitsPerSample == values.bits) &&
                           codec->sampleRate == values.rate && codec->channels == values.channels;
    if (codec && !codecFits) {
        file->removeAttribute(AudioAttribute::codecName);
        codec = nullptr;
        tag = CodecAttributes::pcmTag;
    } else if (codec) {
        tag = codec->formatTag;
    }
    if (tag <= CodecAttributes::pcmTag) return true;
    if (codec == nullptr) return false;
    values.channels = codec->channels;
    values.rate = codec->sampleRate;
    values.averageBytes = codec->averageBytesPerSecond;
    values.blockAlign = codec->blockAlign;
    values.bits = codec->bitsPerSample;
    return true;
}

void WaveFileHandler::synchroniseOriginTime() {
    BroadcastAttributes* broadcast = broadcastOf(file);
    if (broadcast == nullptr) return;
    double origin = 0.0;
    if (file->getDoubleAttribute(AudioAttribute::originTimeName, origin))
        broadcast->setOriginSeconds(origin);
    else
        file->setDoubleAttribute(AudioAttribute::originTimeName, broadcast->getOriginSeconds());
}

bool WaveFileHandler::writeHeader() {
    io = stream;
    io->rewind();
    io->swap = 0;
    file->setByteSwapped(false);
    file->setChannelLayout(AudioStream::interleaved);
    PcmValues values = pcmValues();
    std::int32_t tag = CodecAttributes::pcmTag;
    CodecAttributes* codec = nullptr;
    if (!chooseFormat(values, tag, codec)) return false;
    const std::uint32_t extraSize = codec && tag > CodecAttributes::pcmTag ? codec->getExtraSize() : 0;
    std::int64_t total = tag <= CodecAttributes::pcmTag ? pcmHeaderTotal : codedHeaderTotal + padded(extraSize);
    BroadcastAttributes* broadcast = broadcastOf(file);
    if (broadcast) {
        total += 8 + padded(broadcast->getChunkSize());
        synchroniseOriginTime();
        CmText info;
        broadcast->makeInfoText(info);
        file->setObjectAttribute(AudioAttribute::infoStringName, new CmString(info.getChars()));
    }
    std::int64_t start = 0, end = 0;
    const bool region = file->getRegion(0, start, end);
    // A Broadcast Wave file keeps room for a region's cue points whether it has one yet or
    // not, and starts its samples on a four-byte boundary, as broadcast tools lay it out.
    const bool cues = region || broadcast != nullptr;
    if (cues) total += 8 + cueChunkSize;
    const std::int64_t alignmentBytes = broadcast != nullptr ? alignmentFor(total) : 0;
    if (alignmentBytes > 0) total += 8 + alignmentBytes;
    // Without a cue chunk the file has no room for a region.
    file->setRegionLimit(cues ? 1 : 0);
    writeId(io, riffId);
    io->writeUInt32(static_cast<std::uint32_t>(total));
    writeId(io, waveId);
    if (alignmentBytes > 0) {
        writeId(io, alignmentId);
        io->writeUInt32(static_cast<std::uint32_t>(alignmentBytes));
        writeZeros(io, alignmentBytes);
    }
    if (broadcast) {
        writeId(io, broadcastId);
        io->writeUInt32(broadcast->getChunkSize());
        broadcast->writeChunk(io);
        writeZeros(io, broadcast->getChunkSize() & 1u);
    }
    writeFormatChunk(tag, values, codec);
    if (tag > CodecAttributes::pcmTag) {
        writeId(io, factId);
        io->writeUInt32(factChunkSize);
        io->writeUInt32(0);
    }
    if (cues) writeCueChunk(region, start, end);
    file->setDataOffset(io->tell() + 8);
    writeId(io, dataId);
    io->writeUInt32(0);
    io->flush();
    return true;
}

void WaveFileHandler::writeFormatChunk(std::int32_t tag, const PcmValues& values, const CodecAttributes* codec) {
    const bool coded = tag > CodecAttributes::pcmTag;
    const std::uint32_t extraSize = coded && codec ? codec->getExtraSize() : 0;
    const std::uint32_t size = coded ? codedFormatSize + extraSize : pcmFormatSize;
    writeId(io, formatId);
    io->writeUInt32(size);
    io->writeUInt16(static_cast<std::uint16_t>(tag));
    io->writeInt16(static_cast<std::int16_t>(values.channels));
    io->writeInt32(values.rate);
    io->writeInt32(values.averageBytes);
    io->writeInt16(static_cast<std::int16_t>(values.blockAlign));
    io->writeInt16(static_cast<std::int16_t>(values.bits));
    if (!coded) return;
    io->writeInt16(static_cast<std::int16_t>(extraSize));
    if (extraSize > 0) io->writeBytes(codec->extraBytes.data(), static_cast<int>(extraSize));
    writeZeros(io, size & 1u);
}

// The count and room for one region's two cue points; without a region the room is zeros.
void WaveFileHandler::writeCueChunk(bool region, std::int64_t start, std::int64_t end) {
    writeId(io, cueId);
    io->writeUInt32(cueChunkSize);
    io->writeInt32(region ? 2 : 0);
    if (!region) return writeZeros(io, cueRegionSize);
    writeCuePoint(io, 0, start);
    writeCuePoint(io, 1, end);
}

// Updating

// The walk stops once RIFF, fmt and data were visited: the data chunk counts as
// the file's last. The RIFF size is rewritten only when every step succeeded,
// so a failed update never leaves chunks outside the size it states.
bool WaveFileHandler::updateHeader() {
    const bool updated = updateOnWritingStream([this] { return updateChunks(); });
    io = stream;
    return updated;
}

bool WaveFileHandler::updateChunks() {
    io = stream;
    io->rewind();
    io->swap = 0;
    UpdateWalk walk;
    walk.values = pcmValues();
    ChunkHeader chunk;
    bool stepDone = false;
    while (readChunkHeaderAt(io, walk.next, chunk.id, chunk.size)) {
        chunk.position = walk.next;
        if (!walk.seenRiff && !chunk.is(riffId)) break;
        stepDone = updateChunk(walk, chunk);
        if (!stepDone || walk.seenAll()) break;
    }
    const bool updated = stepDone && walk.seenAll() && walk.total <= riffLimit;
    if (updated && io->seek(4, FStream::fromStart) == 4) io->writeUInt32(static_cast<std::uint32_t>(walk.total));
    io->flush();
    return updated;
}

bool WaveFileHandler::updateChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (chunk.is(riffId)) {
        if (walk.seenRiff) return false;
        walk.seenRiff = true;
        walk.total = 4;
        walk.next = formHeaderSize;
        char form[idSize];
        return io->readBytes(form, idSize) && sameId(form, waveId);
    }
    bool done = true;
    const bool data = chunk.is(dataId);
    if (chunk.is(formatId))
        done = updateFormatChunk(walk, chunk);
    else if (data)
        done = updateDataChunk(walk, chunk);
    else if (chunk.is(cueId))
        done = updateCueChunk(chunk);
    else if (chunk.is(factId))
        done = updateFactChunk(walk, chunk);
    else if (chunk.is(broadcastId))
        done = updateBroadcastChunk(chunk);
    walk.next = nextChunkPosition(chunk);
    // The data chunk counts with its new size.
    if (!data) walk.total += walk.next - chunk.position;
    return done;
}

// Nothing is written past the chunk's own bytes.
bool WaveFileHandler::updateFormatChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenFormat || chunk.size < pcmFormatSize) return false;
    walk.seenFormat = true;
    if (!io->readUInt16(walk.storedTag)) return false;
    CodecAttributes* codec = walk.storedTag > CodecAttributes::pcmTag ? codecOf(file) : nullptr;
    PcmValues& values = walk.values;
    if (codec) {
        values.channels = codec->channels;
        values.rate = codec->sampleRate;
        values.averageBytes = codec->averageBytesPerSecond;
        values.blockAlign = codec->blockAlign;
        values.bits = codec->bitsPerSample;
    }
    io->writeInt16(static_cast<std::int16_t>(values.channels));
    io->writeInt32(values.rate);
    io->writeInt32(values.averageBytes);
    io->writeInt16(static_cast<std::int16_t>(values.blockAlign));
    io->writeInt16(static_cast<std::int16_t>(values.bits));
    if (codec && codedFormatSize + static_cast<std::uint32_t>(codec->getExtraSize()) <= chunk.size) {
        io->writeInt16(static_cast<std::int16_t>(codec->getExtraSize()));
        if (codec->getExtraSize() > 0) io->writeBytes(codec->extraBytes.data(), codec->getExtraSize());
    }
    return true;
}

// The frames the data chunk will count: what the file holds, at most its length; an encoder
// that knows how many sample frames it coded gives that count instead, as a block decodes to
// many frames.
bool WaveFileHandler::updateFactChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (chunk.size < factChunkSize) return true;
    const CodecAttributes* codec = walk.storedTag > CodecAttributes::pcmTag ? codecOf(file) : nullptr;
    if (codec && codec->sampleFrames >= 0) {
        io->writeUInt32(static_cast<std::uint32_t>(std::min<std::int64_t>(codec->sampleFrames, UINT32_MAX)));
        return true;
    }
    if (walk.values.blockAlign <= 0) return true;
    const std::int64_t present =
        std::max<std::int64_t>(io->getSize() - file->getStoredDataOffset(), 0) / walk.values.blockAlign;
    const std::int64_t frames = std::min(file->getStoredLength(), present);
    io->writeUInt32(static_cast<std::uint32_t>(std::clamp<std::int64_t>(frames, 0, UINT32_MAX)));
    return true;
}

bool WaveFileHandler::updateCueChunk(const ChunkHeader& chunk) {
    const std::int64_t room = std::max<std::int64_t>((static_cast<std::int64_t>(chunk.size) - 4) / cuePointSize, 0);
    const std::int64_t points = std::min<std::int64_t>(2 * static_cast<std::int64_t>(file->getRegionCount()), room);
    io->writeInt32(static_cast<std::int32_t>(points));
    for (int k = 0; k < points / 2; ++k) {
        std::int64_t start = 0, end = 0;
        file->getRegion(k, start, end);
        writeCuePoint(io, static_cast<std::uint32_t>(2 * k), start);
        writeCuePoint(io, static_cast<std::uint32_t>(2 * k + 1), end);
    }
    return true;
}

// An odd data chunk gets its pad byte when nothing follows it in the file yet.
bool WaveFileHandler::updateDataChunk(UpdateWalk& walk, const ChunkHeader& chunk) {
    if (walk.seenData) return false;
    walk.seenData = true;
    const CodecAttributes* codec = walk.storedTag > CodecAttributes::pcmTag ? codecOf(file) : nullptr;
    const std::int64_t blockAlign = codec ? codec->blockAlign : walk.values.blockAlign;
    if (blockAlign <= 0) return false;
    const std::int64_t streamSize = io->getSize();
    const std::int64_t present = std::max<std::int64_t>(streamSize - file->getStoredDataOffset(), 0) / blockAlign;
    if (present < file->getStoredLength()) file->setLength(present);
    std::int64_t bytes = file->getStoredLength() * blockAlign;
    if (bytes > riffLimit) bytes = riffLimit / blockAlign * blockAlign;
    const std::int64_t sizeField = chunk.position + 4;
    if (io->seek(sizeField, FStream::fromStart) != sizeField) return false;
    io->writeUInt32(static_cast<std::uint32_t>(bytes));
    const std::int64_t end = chunk.body() + bytes;
    if ((bytes & 1) && streamSize == end && io->seek(end, FStream::fromStart) == end) writeZeros(io, 1);
    walk.total += 8 + bytes + (bytes & 1);
    return true;
}

// The body is rewritten in place only as far as the chunk reaches: a coding
// history that grew since the file was written is left as it is on disk, and
// one that shrank leaves zeros behind it.
bool WaveFileHandler::updateBroadcastChunk(const ChunkHeader& chunk) {
    BroadcastAttributes* broadcast = broadcastOf(file);
    if (broadcast == nullptr) return false;
    synchroniseOriginTime();
    if (broadcast->getChunkSize() > chunk.size)
        return chunk.size >= BroadcastAttributes::fixedSize && broadcast->writeFixedPart(io);
    const bool written = broadcast->writeChunk(io);
    writeZeros(io, chunk.size - broadcast->getChunkSize());
    return written;
}

// Attributes, suffixes and the size limit

void WaveFileHandler::takeAttributes(const AudioAttributeList& attributes) {
    bool broadcast = false;
    const AudioAttribute* origin = nullptr;
    for (const auto& attribute : attributes) {
        if (attribute->hasName(AudioAttribute::originTimeName)) origin = attribute.get();
        if (!attribute->hasName(AudioAttribute::broadcastName) && !attribute->hasName(AudioAttribute::codecName))
            continue;
        broadcast = broadcast || attribute->hasName(AudioAttribute::broadcastName);
        file->addAttribute(new AudioAttribute(*attribute));
    }
    if (broadcast && origin) file->addAttribute(new AudioAttribute(*origin));
}

void WaveFileHandler::adjustAttributes() {
    if (file->getStoredChannelCount() < 3) file->removeAttribute(AudioAttribute::codecName);
}

bool WaveFileHandler::getChannelSuffix(int channel, CmText& text) {
    if (file->getStoredChannelCount() < 3) return AudioFileHandler::getChannelSuffix(channel, text);
    const CodecAttributes* codec = codecOf(file);
    std::uint32_t mask = 0;
    if (codec == nullptr || !codec->getChannelMask(mask)) return false;
    int named = 0;
    for (int bit = 0; bit < maskedChannelNames; ++bit) {
        if ((mask & (1u << bit)) == 0) continue;
        if (named++ == channel) {
            text = channelNames[bit];
            break;
        }
    }
    return true;
}

std::int64_t WaveFileHandler::writeFrames(std::int64_t count, const void* buffer) {
    const int frameSize = file->getStoredFrameSize();
    const std::int64_t position = tell();
    if (frameSize <= 0 || position < 0) return -1;
    // The RIFF size counts everything after its own field, a pad byte included.
    const std::int64_t largestData = riffLimit - (file->getStoredDataOffset() - 8) - 1;
    const std::int64_t room = largestData / frameSize - position;
    if (room <= 0) return -1;
    return AudioFileHandler::writeFrames(std::min(count, room), buffer);
}
