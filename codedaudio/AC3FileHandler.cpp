#include "codedaudio/AC3FileHandler.h"

#include "audiofile/AMetaHandler.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "codedaudio/EncoderChannelFeed.h"
#include "codedaudio/GuiThreadCall.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

TARVEX_DEFINE_CLASS(AC3FileHandler, AudioFileHandler, 0)

UTranslationRecord AC3FileHandler::fileDescription { "Dolby Digital File" };
UTranslationRecord AC3FileHandler::missingDecoderText {
    "In order to read a Dolby Digital file you need the TarvexDolbyDigitalDecoder plug-in!"
};
UTranslationRecord AC3FileHandler::badFrameText {
    "The Dolby frame %d could not be decoded!\nDo you wish to ignore this frame and continue importing?"
};
UTranslationRecord AC3FileHandler::continueText { "Continue" };
UTranslationRecord AC3FileHandler::cancelText { "Cancel" };
UTranslationRecord AC3FileHandler::tooFewChannelsText { "There are not enough activated output channels!" };

namespace {

// After the MP3 handler's hook: the AC-3 entry is appended behind the MPEG ones.
const FInitializer ac3Hook(&AC3FileHandler::registerAC3FileHandler, AC3FileHandler::hookName, "MP3FileHandler");

constexpr const char* ac3OriginTimeName = "Origin Time Attribute";
constexpr std::uint32_t ac3HandlerFlags = AMetaHandler::canWrite | AMetaHandler::notConversionTarget;
constexpr int ac3SignedIntegerSamples = 1;
constexpr int ac3SampleBits = 16;

// The speakers the master outputs are laid out for.
bool ac3MasterSpeakers(std::vector<std::uint32_t>& speakerBits) {
    ZSPMixerDevice* device = ZSPMixerDevice::global();
    if (device == nullptr) return false;
    const ZSPSpeakerArrangement& arrangement = device->getMasterOutputs().getSpeakerArrangement();
    std::uint32_t bits[ZSPSpeakerArrangement::maxSpeakers] {};
    int order[ZSPSpeakerArrangement::maxSpeakers] {};
    arrangement.classifySpeakers(bits, order);
    const int count =
        std::clamp(arrangement.getSpeakerCount(), 0, static_cast<int>(ZSPSpeakerArrangement::maxSpeakers));
    speakerBits.assign(bits, bits + count);
    return true;
}

std::atomic<AC3FileHandler::ArrangementSource> ac3ArrangementSource { &ac3MasterSpeakers };

// Left, centre, right, the surrounds and the LFE channel by coding mode: the decoder's
// channel index of each speaker kind, -1 for a kind the mode lacks.
struct AC3SpeakerIndexes {
    int left, right, centre, leftSurround, rightSurround;
};

AC3SpeakerIndexes ac3IndexesOfMode(int acmod) {
    const bool centred = (acmod & 1) != 0 && acmod != 1;
    AC3SpeakerIndexes indexes { 0, centred ? 2 : 1, acmod == 1 ? 0 : centred ? 1 : -1, -1, -1 };
    if (acmod == 1) indexes.left = indexes.right = -1;
    if (acmod == 4 || acmod == 6) indexes.leftSurround = 2;
    if (acmod == 5 || acmod == 7) indexes.leftSurround = 3;
    if (acmod == 6) indexes.rightSurround = 3;
    if (acmod == 7) indexes.rightSurround = 4;
    return indexes;
}

int ac3IndexOfSpeaker(std::uint32_t bit, const AC3SpeakerIndexes& indexes, bool lfeon, int channels) {
    using Arrangement = ZSPSpeakerArrangement;
    switch (bit) {
    case Arrangement::frontLeft: return indexes.left;
    case Arrangement::frontRight: return indexes.right;
    case Arrangement::frontCenter: return indexes.centre;
    case Arrangement::lowFrequency: return lfeon ? channels - 1 : -1;
    case Arrangement::backLeft:
    case Arrangement::sideLeft: return indexes.leftSurround;
    case Arrangement::backCenter: return indexes.rightSurround < 0 ? indexes.leftSurround : -1;
    case Arrangement::backRight:
    case Arrangement::sideRight: return indexes.rightSurround;
    default: return -1;
    }
}

void ac3PutWord(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace

AC3FileHandler::AC3FileHandler(AudioFile* audioFile) : AudioFileHandler(audioFile) {
    if (file == nullptr) return;
    file->setStatus(AudioFile::codedData, true);
    file->setByteSwapped(false);
}

AC3FileHandler::~AC3FileHandler() {
    unbindDecoder();
}

// Registration

const FFileType* AC3FileHandler::ac3FileType() {
    static FFileType type(fileDescription.text.load(), ".ac3", "ac3", "ac3", "audio/x-ac3", nullptr);
    return &type;
}

AudioFileHandler* AC3FileHandler::createAC3FileHandler(AudioFile* audioFile) {
    return new AC3FileHandler(audioFile);
}

bool AC3FileHandler::probeAC3File(FPath* path) {
    if (path == nullptr) return false;
    FFileStream* probe = FFileSystem::getCurrent()->openFile(path, accessRead | shareRead);
    if (probe == nullptr) return false;
    std::vector<std::uint8_t> bytes(probeSize);
    const bool read = probe->read(bytes.data(), probeSize) == probeSize;
    probe->release();
    AC3FrameHeader header;
    return read && header.parse(bytes.data(), probeSize) > 0;
}

bool AC3FileHandler::registerAC3FileHandler() {
    static bool registered = false;
    if (registered) return true;
    registered = true;
    auto* type = const_cast<FFileType*>(ac3FileType());
    type->setDescription(getTranslatedString(&fileDescription));
    FFileType::registerType(type);
    return registerAudioFileHandler(type, &createAC3FileHandler, &probeAC3File, ac3HandlerFlags);
}

void AC3FileHandler::setArrangementSource(ArrangementSource source) {
    ac3ArrangementSource = source != nullptr ? source : &ac3MasterSpeakers;
}

std::array<std::int16_t, AC3FileHandler::channelBufferCount>
AC3FileHandler::mapChannels(int acmod, bool lfeon, const std::vector<std::uint32_t>& speakerBits) {
    std::array<std::int16_t, channelBufferCount> map { 0, 1, 2, 3, 4, 5, 6, 7 };
    static constexpr int channelsOfMode[8] = { 2, 1, 2, 3, 3, 4, 4, 5 };
    const int channels = channelsOfMode[acmod & 7] + (lfeon ? 1 : 0);
    if (acmod <= 1 || static_cast<int>(speakerBits.size()) < channels) return map;
    const AC3SpeakerIndexes indexes = ac3IndexesOfMode(acmod);
    std::array<bool, channelBufferCount> used {};
    int entries = 0;
    for (const std::uint32_t bit : speakerBits) {
        const int index = ac3IndexOfSpeaker(bit, indexes, lfeon, channels);
        if (index < 0 || entries == channels) continue;
        map[static_cast<std::size_t>(entries++)] = static_cast<std::int16_t>(index);
        used[static_cast<std::size_t>(index)] = true;
    }
    // Channels no speaker asked for follow in the decoder's order.
    for (int index = 0; index < channels && entries < channels; ++index)
        if (!used[static_cast<std::size_t>(index)])
            map[static_cast<std::size_t>(entries++)] = static_cast<std::int16_t>(index);
    return map;
}

// What is not a number, or beyond full scale, is settled before the conversion, which
// would otherwise be undefined.
std::int16_t AC3FileHandler::sampleOf(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 1.0f) return 32767;
    if (value < -1.0f) return -32768;
    return static_cast<std::int16_t>(std::lround(value * 32767.0f));
}

// Reading

bool AC3FileHandler::open(int accessFlags) {
    if (accessFlags & accessWrite) return false;
    if (!AudioFileHandler::open(accessFlags)) return false;
    stream->rewind();
    firstRead = true;
    position = 0;
    mode = readingMode;
    frameCounter = 0;
    return true;
}

bool AC3FileHandler::readHeader() {
    if (stream == nullptr) return false;
    stream->swap = 0;
    file->setByteSwapped(false);
    file->setChannelLayout(AudioStream::interleaved);
    file->setRegionLimit(0);
    file->clearRegions();
    file->clearAttributes();
    stream->rewind();
    firstRead = true;
    const std::int64_t fileSize = stream->getSize();
    const int length = static_cast<int>(std::min<std::int64_t>(fileSize, probeSize));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(length, AC3FrameHeader::syncInfoBytes)), 0);
    if (length <= 0 || stream->read(bytes.data(), length) != length) return false;
    header.clear();
    if (header.parse(bytes.data(), length) <= 0) {
        stream->rewind();
        return false;
    }
    const int channels = header.getChannelCount();
    std::vector<std::uint32_t> speakers;
    bool arranged = false;
    const auto readArrangement = [&speakers, &arranged] { arranged = ac3ArrangementSource.load()(speakers); };
    // The mixer's arrangement is the user-interface thread's.
    if (!GuiThreadCall::run(readArrangement)) readArrangement();
    if (!arranged) speakers.clear();
    channelMap = mapChannels(header.acmod, header.lfeon, speakers);
    CmText info;
    header.describe(info);
    file->setObjectAttribute(AudioAttribute::infoStringName, new CmString(info.getChars()));
    if (header.timeCode1) file->setDoubleAttribute(ac3OriginTimeName, header.getStartTime());
    bitRate = header.getBitRate();
    file->setDataOffset(0);
    file->setChannelCount(channels);
    file->setSampleRate(static_cast<float>(header.sampleRate));
    file->setSampleType(ac3SignedIntegerSamples);
    file->setBitsPerSample(ac3SampleBits);
    file->setLength(static_cast<std::int64_t>(static_cast<double>(header.sampleRate) * static_cast<double>(fileSize) *
                                              8.0 / bitRate));
    stream->rewind();
    return true;
}

bool AC3FileHandler::bindDecoder() {
    if (decoder != nullptr) return true;
    const auto load = [this] {
        AFxManager* manager = AFxManager::global();
        const int index = manager != nullptr ? manager->findPluginInfoByName(decoderName, 0) : -1;
        decoder = index >= 0 ? manager->createLooseEffect(index, ANEffect::slotGraphInsert, 0) : nullptr;
    };
    // The plug-in host's lists belong to the user-interface thread.
    if (!GuiThreadCall::run(load)) load();
    if (decoder == nullptr) {
        GuiThreadCall::ask(getTranslatedString(&missingDecoderText));
        return false;
    }
    return true;
}

void AC3FileHandler::unbindDecoder() {
    if (decoder == nullptr) return;
    decoder->dispatch(ZspOpSwitch, 0, 0);
    const auto unload = [this] {
        if (AFxManager* manager = AFxManager::global()) manager->removeEffect(decoder);
    };
    if (!GuiThreadCall::run(unload)) unload();
    decoder = nullptr;
}

bool AC3FileHandler::askToContinue(bool& continued) {
    char text[512];
    std::snprintf(text, sizeof text, getTranslatedString(&badFrameText), static_cast<int>(frameCounter));
    const int pressed = GuiThreadCall::ask(text, getTranslatedString(&continueText), getTranslatedString(&cancelText));
    if (pressed != continueButton) return false;
    continued = true;
    return true;
}

int AC3FileHandler::readCheckedFrame(std::int64_t& frameStart, bool& continued) {
    const int size = header.frameSize;
    frameStart = stream->tell();
    if (size <= 0 || size > AC3FrameHeader::largestFrameSize || stream->read(frameBuffer.data(), size) != size)
        return 0;
    int checked = header.parseFrameSize(frameBuffer.data());
    while (checked <= 0 || checked > AC3FrameHeader::largestFrameSize) {
        if (!continued && !askToContinue(continued)) return -1;
        stream->seek(frameStart + resyncSkip, FStream::fromStart);
        const int got = stream->read(frameBuffer.data(), size);
        const int found = got > 0 ? findAC3Sync(frameBuffer.data(), got) : -1;
        if (found < 0) return 2;
        frameStart += resyncSkip + found;
        stream->seek(frameStart, FStream::fromStart);
        if (stream->read(frameBuffer.data(), size) != size) return 2;
        checked = header.parseFrameSize(frameBuffer.data());
    }
    if (checked != size) {
        stream->seek(frameStart, FStream::fromStart);
        if (stream->read(frameBuffer.data(), checked) != checked) return 2;
    }
    return 1;
}

void AC3FileHandler::appendDecoded(int frames) {
    const int channels = file->getChannelCount();
    const int samples = frames * channels;
    if (ring.getFree() < samples) ring.grow(samples);
    converted.resize(static_cast<std::size_t>(samples));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const auto& source = channelBuffers[static_cast<std::size_t>(channelMap[static_cast<std::size_t>(c)])];
            converted[static_cast<std::size_t>(f * channels + c)] = sampleOf(source[static_cast<std::size_t>(f)]);
        }
    ring.append(converted.data(), samples);
    position += frames;
}

int AC3FileHandler::decodeAhead(int wanted) {
    bool continued = false;
    float* outputs[channelBufferCount];
    for (std::size_t c = 0; c < channelBufferCount; ++c) outputs[c] = channelBuffers[c].data();
    while (ring.getHeld() < wanted) {
        ++frameCounter;
        std::int64_t frameStart = 0;
        const int read = readCheckedFrame(frameStart, continued);
        if (read == 0) return 1;
        if (read < 0) return -1;
        if (read == 2) return 0;
        const std::int64_t afterFrame = stream->tell();
        if (firstRead) {
            decoder->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(header.sampleRate));
            decoder->dispatch(ZspOpSetBlockSize, 0, header.frameSize);
            decoder->dispatch(ZspOpSwitch, 0, 1);
            firstRead = false;
        }
        const int skip = header.kind == AC3FrameHeader::timeStamped ? AC3FrameHeader::timeStampSize : 0;
        float* inputs[1] = { reinterpret_cast<float*>(frameBuffer.data() + skip) };
        std::int32_t used = 0;
        std::int32_t made = 0;
        ZspVariableIo io { inputs, outputs, header.frameSize - skip, decodedCapacity, &used, &made };
        if (decoder->dispatch(ZspOpProcessVariableIo, 0, 0, &io) < 1) {
            if (!continued && !askToContinue(continued)) return -1;
            stream->seek(frameStart + resyncSkip, FStream::fromStart);
            continue;
        }
        stream->seek(afterFrame, FStream::fromStart);
        appendDecoded(std::clamp(made, 0, decodedCapacity));
    }
    return 1;
}

std::int64_t AC3FileHandler::readFrames(std::int64_t count, void* buffer) {
    const int channels = file != nullptr ? file->getChannelCount() : 0;
    if (count <= 0 || file == nullptr || file->getFrameSize() == 0 || mode != readingMode || stream == nullptr ||
        channels <= 0 || channels > channelBufferCount)
        return -1;
    if (!bindDecoder() || decoder->getRecord() == nullptr || header.frameSize <= 0) return -1;
    const std::int64_t wanted = count * channels;
    if (wanted > std::numeric_limits<int>::max() / 2) return -1;
    if (firstRead) {
        frameCounter = 0;
        if (wanted > ringTarget) ringTarget = static_cast<int>(wanted) + ringMargin;
        ring.reset(ringTarget);
    }
    for (auto& channel : channelBuffers) channel.resize(decodedCapacity);
    frameBuffer.resize(AC3FrameHeader::largestFrameSize);
    const int decoded = decodeAhead(static_cast<int>(wanted));
    if (decoded <= 0) return decoded;
    return ring.take(static_cast<std::int16_t*>(buffer), static_cast<int>(wanted)) / channels;
}

std::int64_t AC3FileHandler::seek(std::int64_t frame) {
    if (frame == position) return frame;
    // Decoding moves only forwards: a reader asking elsewhere goes on after the last frame.
    return mode == readingMode && stream != nullptr ? frame : -1;
}

bool AC3FileHandler::getChannelSuffix(int channel, CmText& text) {
    if (channel < 0 || channel >= channelBufferCount) return false;
    static constexpr const char* namesOfMode[8][5] = {
        { "Ch1", "Ch2" },
        { "C" },
        { "L", "R" },
        { "L", "C", "R" },
        { "L", "R", "S" },
        { "L", "C", "R", "S" },
        { "L", "R", "Ls", "Rs" },
        { "L", "C", "R", "Ls", "Rs" },
    };
    static constexpr int fullBandOfMode[8] = { 2, 1, 2, 3, 3, 4, 4, 5 };
    const int acmod = header.acmod & 7;
    const int index = channelMap[static_cast<std::size_t>(channel)];
    const char* name = "X";
    if (index < fullBandOfMode[acmod])
        name = namesOfMode[acmod][index];
    else if (index == fullBandOfMode[acmod])
        name = "LFE";
    text = name;
    return true;
}

// Writing

bool AC3FileHandler::create() {
    if (!AudioFileHandler::create()) return false;
    mode = writingMode;
    frameCounter = 0;
    position = 0;
    return encoder.get() != nullptr;
}

bool AC3FileHandler::writeHeader() {
    if (!EncoderChannelFeed::attachEncoder(file, encoderAttribute, encoder) || stream == nullptr) return false;
    stream->rewind();
    stream->swap = 0;
    file->setByteSwapped(false);
    iecFrameSize = 0;
    channelFeed.restart();
    if (EncoderChannelFeed::hasIntAttribute(file, waveHeaderAttribute) && !writeWaveHeader(false)) return false;
    EncoderChannelFeed::startEncoder(file, encoder.get(), encoderBlock);
    return true;
}

// The WAVE header states what the bursts are carried as: 16-bit stereo at the rate the
// encoder runs at, so that a receiver plays the bursts at the coded stream's speed.
bool AC3FileHandler::writeWaveHeader(bool update) {
    const std::int64_t frames =
        frameCounter * burstSize / (EncoderChannelFeed::waveChannels * EncoderChannelFeed::waveBits / 8);
    return EncoderChannelFeed::writeWaveHeader(file, stream, update, frames, 0.0f);
}

std::int64_t AC3FileHandler::writeFrames(std::int64_t count, const void* buffer) {
    if (encoder.get() == nullptr || stream == nullptr || file->getFrameSize() == 0 || mode != writingMode) return -1;
    int samples = 0;
    const auto block = channelFeed.add(file, count, buffer, &tooFewChannelsText, samples);
    if (block != EncoderChannelFeed::Block::complete) return block == EncoderChannelFeed::Block::waiting ? 0 : -1;
    outputBuffer.assign(outputBufferSize, 0);
    const std::int64_t before = position;
    std::int64_t written = 0;
    const bool encoded = encodeRuns(samples, written);
    channelFeed.clear();
    if (!encoded) return -1;
    file->setLength(position);
    return position - before;
}

bool AC3FileHandler::encodeRuns(int samples, std::int64_t& written) {
    std::int32_t maxChannel = 0;
    file->getIntAttribute(maxChannelAttribute, maxChannel);
    float* inputs[channelBufferCount] {};
    float* outputs[1] = { reinterpret_cast<float*>(outputBuffer.data()) };
    int offset = 0;
    do {
        const int run = std::min(samples - offset, static_cast<int>(encoderBlock));
        channelFeed.pointInputs(maxChannel, samples, offset, inputs);
        std::int32_t used = 0;
        std::int32_t made = 0;
        ZspVariableIo io { samples > 0 ? inputs : nullptr, outputs, run, encoderOutputCapacity, &used, &made };
        if (encoder->dispatch(ZspOpProcessVariableIo, 0, 0, &io) == 0) return false;
        if (made > 0 && !writeCoded(std::min(made, static_cast<std::int32_t>(encoderOutputCapacity)))) return false;
        written += made;
        offset += run;
    } while (offset < samples);
    return true;
}

bool AC3FileHandler::writeCoded(int bytes) {
    if (!EncoderChannelFeed::hasIntAttribute(file, waveHeaderAttribute)) {
        ++frameCounter;
        if (stream->write(outputBuffer.data(), bytes) != bytes) return false;
        position += bytes;
        return true;
    }
    if (iecFrameSize == 0) {
        AC3FrameHeader first;
        iecFrameSize = first.parse(outputBuffer.data(), bytes);
        if (iecFrameSize <= 0 || iecFrameSize > burstPayloadSize) {
            iecFrameSize = 0;
            return false;
        }
        burstInfo = static_cast<std::uint16_t>(((first.bsmod & 7) << 8) | burstDataTypeAc3);
    }
    // One burst per coded frame; the payload goes out as little-endian 16-bit words.
    std::vector<std::uint8_t> burst(burstSize);
    for (int start = 0; start < bytes; start += iecFrameSize) {
        const int frameBytes = std::min(iecFrameSize, bytes - start);
        std::fill(burst.begin(), burst.end(), 0);
        ac3PutWord(burst.data(), burstPa);
        ac3PutWord(burst.data() + 2, burstPb);
        ac3PutWord(burst.data() + 4, burstInfo);
        ac3PutWord(burst.data() + 6, static_cast<std::uint16_t>(frameBytes * 8));
        for (int i = 0; i < frameBytes; ++i)
            burst[static_cast<std::size_t>(8 + (i ^ 1))] = outputBuffer[static_cast<std::size_t>(start + i)];
        ++frameCounter;
        if (stream->write(burst.data(), burstSize) != burstSize) return false;
        position += frameBytes;
    }
    return true;
}

bool AC3FileHandler::updateHeader() {
    if (mode != writingMode || encoder.get() == nullptr) return true;
    if (position > 0) writeFrames(0, nullptr);
    encoder->dispatch(ZspOpSwitch, 0, 0);
    return !EncoderChannelFeed::hasIntAttribute(file, waveHeaderAttribute) || writeWaveHeader(true);
}
