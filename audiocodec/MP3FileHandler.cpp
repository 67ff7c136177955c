#include "audiocodec/MP3FileHandler.h"

#include "audiocodec/MP3EncoderAttribute.h"
#include "audiocodec/MP3FhDecoder.h"
#include "audiocodec/MP3FhEncoder.h"
#include "audiocodec/MPEGDecoder.h"
#include "audiofile/AMetaHandler.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/ID3Tag.h"
#include "platform/codec/MpegStreamInfo.h"
#include "storage/FBlockStreamReader.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(MP3FileHandler, AudioFileHandler, 0)

UTranslationRecord MP3FileHandler::layer3Description { "MPEG Layer 3 File" };
UTranslationRecord MP3FileHandler::layer2Description { "MPEG Layer 2 File" };
UTranslationRecord MP3FileHandler::mpegDescription { "MPEG File" };

namespace {

// After the WAVE handler's hook, which runs after the AIFF one: MPEG entries
// are appended behind theirs.
const FInitializer mp3Hook(&MP3FileHandler::registerMP3FileHandler, MP3FileHandler::hookName, "WaveFileHandler");

constexpr const char* infoStringName = "Info String Attribute";

}  // namespace

MP3FileHandler::MP3FileHandler(AudioFile* audioFile) : AudioFileHandler(audioFile) {
    if (file != nullptr) file->setStatus(AudioFile::codedData, true);
}

MP3FileHandler::~MP3FileHandler() {
    releaseDecoder();
    releaseEncoder();
}

const FFileType* MP3FileHandler::mpegFileType(int index) {
    static FFileType types[3] = {
        FFileType(layer3Description.text.load(), "Mp3 ", "mp3", "mp3", "audio/x-mpeg", nullptr),
        FFileType(layer2Description.text.load(), "Mp2 ", "mp2", "mp2", "audio/x-mpeg", nullptr),
        FFileType(mpegDescription.text.load(), "MPEG", "mpeg", "mpeg", "audio/x-mpeg", nullptr),
    };
    return index >= 0 && index < 3 ? &types[index] : nullptr;
}

AudioFileHandler* MP3FileHandler::createMP3FileHandler(AudioFile* audioFile) {
    return new MP3FileHandler(audioFile);
}

bool MP3FileHandler::registerMP3FileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    UTranslationRecord* descriptions[3] = { &layer3Description, &layer2Description, &mpegDescription };
    for (int i = 0; i < 3; ++i) {
        auto* type = const_cast<FFileType*>(mpegFileType(i));
        type->setDescription(getTranslatedString(descriptions[i]));
        FFileType::registerType(type);
        // Chosen by file type alone: no content probe.
        registerAudioFileHandler(type, &createMP3FileHandler, nullptr,
                                 AMetaHandler::listedInFilters | AMetaHandler::canWrite |
                                     AMetaHandler::notConversionTarget);
    }
    return true;
}

void MP3FileHandler::releaseDecoder() {
    if (frameReader != nullptr) {
        frameReader->release();
        frameReader = nullptr;
    }
    if (decoder != nullptr) {
        decoder->close();
        decoder->release();
        decoder = nullptr;
    }
}

bool MP3FileHandler::open(int accessFlags) {
    if (accessFlags & accessWrite) return false;
    if (!AudioFileHandler::open(accessFlags)) return false;
    releaseDecoder();
    decoder = getStreamInfo() != nullptr ? new MP3FhDecoder() : new MPEGDecoder();
    if (!decoder->open(stream, file, 0)) {
        decoder->release();
        decoder = nullptr;
        closeStream();
        return false;
    }
    frameReader = new FBlockStreamReader(decoder, blockSize);
    stream->rewind();
    frameReader->flush();
    position = 0;
    state = readingState;
    return true;
}

void MP3FileHandler::releaseEncoder() {
    if (encoder == nullptr) return;
    encoder->close();
    encoder->release();
    encoder = nullptr;
}

bool MP3FileHandler::create() {
    releaseDecoder();
    if (!AudioFileHandler::create()) return false;
    if (encoder == nullptr) encoder = new MP3FhEncoder();
    auto* settings = dynamic_cast<MP3EncoderAttribute*>(file->getObjectAttribute(MP3EncoderAttribute::attributeName));
    if (!encoder->open(file, settings) || !encoder->setOutput(stream)) {
        releaseEncoder();
        closeStream();
        if (FNPath* path = file->getPath()) FFileSystem::getCurrent()->deleteFile(path);
        return false;
    }
    vbr = settings != nullptr && settings->isVBR();
    // The header frame the encoder writes at the end goes over this placeholder.
    std::vector<unsigned char> placeholder;
    if (vbr && encoder->getVBRHeader(placeholder) && !placeholder.empty())
        stream->write(placeholder.data(), static_cast<int>(placeholder.size()));
    streamInfo.reset();
    position = 0;
    state = writingState;
    return true;
}

std::int64_t MP3FileHandler::writeFrames(std::int64_t count, const void* buffer) {
    const int frameSize = file != nullptr ? file->getFrameSize() : 0;
    if (stream == nullptr || encoder == nullptr || count <= 0 || frameSize <= 0 || state != writingState) return -1;
    const std::int64_t bytes = count * frameSize;
    if (bytes > std::numeric_limits<int>::max()) return -1;
    const int taken = encoder->write(buffer, static_cast<int>(bytes));
    if (taken <= 0) return 0;
    const std::int64_t frames = taken / frameSize;
    position += frames;
    file->setLength(position);
    return frames;
}

// Drains the encoder (the last frames would be lost otherwise), appends the
// file's ID3 tag, puts the final VBR header frame over the placeholder and
// measures what was written.
bool MP3FileHandler::finishWriting() {
    encoder->write(nullptr, 0);
    if (auto* tag = dynamic_cast<ID3Tag*>(file->getObjectAttribute(id3TagName))) {
        stream->seek(0, FStream::fromEnd);
        tag->writeToStream(stream, id3Version);
    }
    std::vector<unsigned char> header;
    if (vbr && encoder->getVBRHeader(header) && !header.empty()) {
        stream->rewind();
        stream->write(header.data(), static_cast<int>(header.size()));
    }
    releaseEncoder();
    // Measured from the bytes on disk.
    stream->flush();
    streamInfo.reset();
    audioEnd = stream->getSize() - (file->getObjectAttribute(id3TagName) != nullptr ? id3v1Size : 0);
    // As a file is measured when it is read: a variable rate without a header frame that
    // counts the frames is walked, the decoder's estimate would be far off.
    const MpegStreamInfo* info = getStreamInfo();
    if (info != nullptr && measureFromStreamInfo(*info)) return true;
    return walkFrames(stream->getSize());
}

bool MP3FileHandler::close() {
    releaseDecoder();
    const bool measured = state != writingState || encoder == nullptr || stream == nullptr || finishWriting();
    releaseEncoder();
    state = readingState;
    streamInfo.reset();
    return AudioFileHandler::close() && measured;
}

void MP3FileHandler::takeAttributes(const AudioAttributeList& attributes) {
    for (const auto& attribute : attributes)
        if (attribute->hasName(id3TagName)) file->addAttribute(new AudioAttribute(*attribute));
}

MpegStreamInfo* MP3FileHandler::getStreamInfo() {
    if (streamInfo) return streamInfo.get();
    if (stream == nullptr) return nullptr;
    const std::int64_t fileLength = stream->getSize();
    std::vector<char> bytes(streamInfoBytes);
    stream->rewind();
    int got = stream->read(bytes.data(), streamInfoBytes);
    if (got <= 0) return nullptr;
    audioStart = MPEGDecoder::leadingTagSize(reinterpret_cast<const unsigned char*>(bytes.data()), got);
    if (audioEnd <= audioStart || audioEnd > fileLength) audioEnd = fileLength;
    std::int64_t offset = 0;
    // A leading tag may be longer than the bytes read; the end of the file
    // holds frames whatever the tag's size.
    if (audioStart > 0) {
        offset = std::max<std::int64_t>(0, fileLength - streamInfoBytes);
        stream->seek(offset, FStream::fromStart);
        got = stream->read(bytes.data(), streamInfoBytes);
    }
    auto info = std::make_unique<MpegStreamInfo>();
    const bool parsed = got > 0 && info->parse(bytes.data(), got, offset, audioStart, audioEnd);
    // The estimate from the end would count a header frame behind the tag
    // (lame puts one there) as a frame of audio.
    if (parsed && audioStart > 0) {
        stream->seek(audioStart, FStream::fromStart);
        got = stream->read(bytes.data(), streamInfoBytes);
        info->passHeaderFrame(bytes.data(), got);
    }
    stream->rewind();
    if (!parsed) return nullptr;
    streamInfo = std::move(info);
    return streamInfo.get();
}

bool MP3FileHandler::readHeader() {
    if (stream == nullptr) return false;
    file->setByteSwapped(false);
    file->setRegionLimit(0);
    file->setChannelLayout(0);
    file->clearAttributes();

    const std::int64_t fileLength = stream->getSize();
    readEndTag(fileLength);
    vbr = false;
    streamInfo.reset();
    const MpegStreamInfo* info = getStreamInfo();
    if (info != nullptr && info->getInformation().sampleRate < 1) return false;
    if (info == nullptr || !measureFromStreamInfo(*info)) {
        if (!walkFrames(fileLength)) return false;
    }
    file->setSampleType(1);
    file->setBitsPerSample(16);
    return true;
}

void MP3FileHandler::readEndTag(std::int64_t fileLength) {
    audioStart = 0;
    audioEnd = fileLength;
    auto* tag = new ID3Tag();
    if (tag->readFromStream(stream)) {
        file->setObjectAttribute(id3TagName, tag);
        audioEnd = fileLength - id3v1Size;
    } else
        tag->release();
    stream->rewind();
}

// False when the duration cannot be trusted: a variable rate without a
// header frame that counts the frames and maps times to bytes.
bool MP3FileHandler::measureFromStreamInfo(const MpegStreamInfo& info) {
    const MpegStreamInfo::Information& stated = info.getInformation();
    file->setChannelCount(stated.channelCount);
    file->setSampleRate(static_cast<float>(stated.sampleRate));
    bitRate = static_cast<float>(stated.averageBitRate);
    vbr = stated.variableBitRate;
    if (vbr && !(stated.frameCountKnown && stated.seekTable)) return false;
    // The decoder's own frame count rather than a millisecond duration, which
    // would cut up to a millisecond of samples off the end.
    file->setLength(stated.sampleCount);
    file->setDataOffset(0);
    if (file->getObjectAttribute(infoStringName) == nullptr) {
        CmText text;
        MPEGAudioFrameHeader::describeLayer3Stream(text, stated.averageBitRate);
        file->setObjectAttribute(infoStringName, new CmString(text.getChars()));
    }
    return true;
}

bool MP3FileHandler::walkFrames(std::int64_t fileLength) {
    stream->rewind();
    FBlockStreamReader* reader = new FBlockStreamReader(stream, blockSize);
    // A leading ID3 version 2 tag can hold bytes that pass for a frame header
    // (a UTF-16 byte order mark is FF FE): the search starts behind it.
    if (audioStart > 0) reader->seek(audioStart, FStream::fromStart);
    bool ok = header.findSync(reader, true);
    std::int64_t total = 0;
    if (ok) {
        file->setDataOffset(reader->tell() - 4);
        file->setSampleRate(static_cast<float>(header.getSampleRate()));
        file->setChannelCount(header.getChannelCount());
        total = header.getSamplesPerFrame();
        reader->seek(header.getFrameLength() - 4, FStream::fromCurrent);
        while (reader->tell() < audioEnd) {
            if (header.findSync(reader, false)) {
                total += header.getSamplesPerFrame();
                reader->seek(header.getFrameLength() - 4, FStream::fromCurrent);
            } else if (reader->tell() != audioEnd) {
                ok = false;
                break;
            }
        }
    }
    reader->release();
    stream->rewind();
    if (!ok) return false;
    file->setLength(total);
    if (file->getObjectAttribute(infoStringName) == nullptr) {
        CmText text;
        header.describe(text);
        file->setObjectAttribute(infoStringName, new CmString(text.getChars()));
    }
    bitRate = total == 0 ? 0.0f
                         : static_cast<float>(static_cast<double>(file->getSampleRate()) *
                                              static_cast<double>(fileLength) * 8.0 / static_cast<double>(total));
    return true;
}

std::int64_t MP3FileHandler::readFrames(std::int64_t count, void* buffer) {
    const int frameSize = file != nullptr ? file->getFrameSize() : 0;
    if (frameReader == nullptr || count <= 0 || frameSize == 0 || state != readingState) return -1;
    const std::int64_t wanted = count * frameSize;
    std::int64_t got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < wanted) {
        const int n = frameReader->read(bytes + got, static_cast<int>(std::min<std::int64_t>(wanted - got, 1 << 30)));
        if (n <= 0) break;
        got += n;
    }
    const std::int64_t frames = got / frameSize;
    position += frames;
    return frames;
}

std::int64_t MP3FileHandler::seek(std::int64_t frame) {
    if (frame == position) return frame;
    // Files read through the all-layer decoder have no stream information to
    // find a byte offset by: only the current position can be sought.
    if (stream == nullptr || state != readingState || !streamInfo || frameReader == nullptr || frame < 0) return -1;
    std::int64_t offset = 0;
    if (!vbr) {
        const double sampleRate = file->getSampleRate();
        if (sampleRate < 1.0) return -1;
        const auto milliseconds = static_cast<std::int64_t>(static_cast<double>(frame) * 1000.0 / sampleRate);
        offset = streamInfo->seekPosition(static_cast<double>(milliseconds));
        if (offset < 0) return -1;
    } else {
        const std::int64_t length = file->getLength();
        offset = length == 0 ? 0 : static_cast<std::int64_t>(static_cast<__int128>(stream->getSize()) * frame / length);
    }
    stream->seek(offset, FStream::fromStart);
    frameReader->flush();
    position = frame;
    return frame;
}
