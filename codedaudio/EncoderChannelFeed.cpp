#include "codedaudio/EncoderChannelFeed.h"

#include "audiofile/AudioFile.h"
#include "audiofile/WaveFileHandler.h"
#include "codedaudio/GuiThreadCall.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "zspinterfaces/ANEffect.h"

#include <limits>

namespace {

// A WAVE handler that writes or updates the header of a coded file through that file's
// stream, and leaves the stream open when it goes.
class SharedStreamWaveHeader : public WaveFileHandler {
public:
    SharedStreamWaveHeader(AudioFile* file, FFileStream* shared) : WaveFileHandler(file) { stream = shared; }
    ~SharedStreamWaveHeader() override { stream = nullptr; }
    bool write() { return writeHeader(); }
    bool update() { return updateHeader(); }
};

}  // namespace

EncoderChannelFeed::Block EncoderChannelFeed::add(AudioFile* file, std::int64_t count, const void* buffer,
                                                  UTranslationRecord* tooFewChannelsText, int& samples) {
    std::int32_t channel = 0;
    std::int32_t maxChannel = 0;
    if (!file->getIntAttribute(channelAttribute, channel) || !file->getIntAttribute(maxChannelAttribute, maxChannel))
        return Block::refused;
    // Eight buffers: channels of a larger arrangement are refused, not written past them.
    if (channel < 0 || channel >= channelCount || maxChannel < 1 || maxChannel > channelCount || count < 0 ||
        count > std::numeric_limits<int>::max() || (count > 0 && buffer == nullptr))
        return Block::refused;
    const int added = static_cast<int>(count / static_cast<std::int64_t>(sizeof(float)));
    auto& block = buffers[static_cast<std::size_t>(channel)];
    const auto* floats = static_cast<const float*>(buffer);
    if (added > 0) block.insert(block.end(), floats, floats + added);
    if (channel < lastChannel) {
        GuiThreadCall::ask(getTranslatedString(tooFewChannelsText));
        return Block::refused;
    }
    lastChannel = channel;
    if (count != 0 && channel < maxChannel - 1) return Block::waiting;
    lastChannel = -1;
    samples = added > 0 ? static_cast<int>(block.size()) : 0;
    return Block::complete;
}

void EncoderChannelFeed::pointInputs(int channels, int samples, int offset, float** inputs) {
    for (int c = 0; c < channels && c < channelCount; ++c) {
        auto& channel = buffers[static_cast<std::size_t>(c)];
        if (static_cast<int>(channel.size()) < samples) channel.resize(static_cast<std::size_t>(samples), 0.0f);
        inputs[c] = samples > 0 ? channel.data() + offset : nullptr;
    }
}

void EncoderChannelFeed::clear() {
    for (auto& channel : buffers) channel.clear();
}

void EncoderChannelFeed::restart() {
    lastChannel = -1;
    clear();
}

bool EncoderChannelFeed::attachEncoder(AudioFile* file, const char* attribute, FSharedHolder<ANEffect>& encoder) {
    auto* attached = dynamic_cast<ANEffect*>(file->getObjectAttribute(attribute));
    if (attached != nullptr) attached->retain();
    encoder.reset(attached);
    return attached != nullptr;
}

void EncoderChannelFeed::startEncoder(AudioFile* file, ANEffect* encoder, int block) {
    encoder->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, file->getSampleRate());
    encoder->dispatch(ZspOpSetBlockSize, 0, block);
    encoder->dispatch(ZspOpSwitch, 0, 1);
}

bool EncoderChannelFeed::writeWaveHeader(AudioFile* file, FFileStream* stream, bool update, std::int64_t frames,
                                         float headerRate) {
    const int bits = file->getBitsPerSample();
    const int channels = file->getChannelCount();
    const float rate = file->getSampleRate();
    const std::int64_t length = file->getLength();
    file->setBitsPerSample(waveBits);
    file->setChannelCount(waveChannels);
    if (headerRate > 0.0f) file->setSampleRate(headerRate);
    if (update) file->setLength(frames);
    SharedStreamWaveHeader wave(file, stream);
    const bool done = update ? wave.update() : wave.write();
    file->setBitsPerSample(bits);
    file->setChannelCount(channels);
    file->setSampleRate(rate);
    file->setLength(length);
    if (!update) stream->seek(0, FStream::fromEnd);
    return done;
}

bool EncoderChannelFeed::hasIntAttribute(AudioFile* file, const char* name) {
    std::int32_t value = 0;
    return file->getIntAttribute(name, value) && value != 0;
}
