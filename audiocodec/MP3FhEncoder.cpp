#include "audiocodec/MP3FhEncoder.h"

#include "audiocodec/MP3EncoderAttribute.h"
#include "audiofile/AudioStream.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "platform/codec/CodecMp3Encoder.h"

TARVEX_DEFINE_CLASS(MP3FhEncoder, AudioEncoder, 0)

MP3FhEncoder::MP3FhEncoder() = default;

MP3FhEncoder::~MP3FhEncoder() = default;

bool MP3FhEncoder::takeFormat(AudioStream* source) {
    if (source == nullptr || source->getBitsPerSample() != 16 || source->getSampleType() != AudioStream::signedSamples)
        return false;
    sampleRate = source->getSampleRate();
    bitsPerSample = 16;
    sampleType = AudioStream::signedSamples;
    channelCount = static_cast<std::int16_t>(source->getChannelCount());
    return true;
}

bool MP3FhEncoder::open(AudioStream* source, CmObject* settings) {
    if (settings == nullptr) {
        FSharedHolder<MP3EncoderAttribute> defaults(new MP3EncoderAttribute);
        return open(source, defaults.get());
    }
    const auto* attribute = dynamic_cast<const MP3EncoderAttribute*>(settings);
    if (attribute == nullptr || !takeFormat(source)) return false;
    if (isOpen()) close();
    return openWith(*attribute);
}

bool MP3FhEncoder::openWith(const MP3EncoderAttribute& settings) {
    encoder = CodecMp3Encoder::open(static_cast<int>(sampleRate), channelCount, settings.getQuality());
    if (!encoder) return false;
    CodecMp3Encoder::Options options = encoder->getOptions();
    const std::uint32_t flags = settings.getFlags();
    options[CodecMp3Encoder::inputFormatField] = sampleType == AudioStream::floatSamples ? 1 : 0;
    options[CodecMp3Encoder::modeField] = settings.getMode();
    options[CodecMp3Encoder::vbrQualityField] = settings.isVBR() ? settings.getBitRate() : 0;
    // Flag bits 1 to 4 are option fields 2 to 5, bits 5 to 7 fields 7 to 9.
    for (int bit = 1; bit <= 4; ++bit) options[bit + 1] = (flags >> bit) & 1U;
    for (int bit = 5; bit <= 7; ++bit) options[bit + 2] = (flags >> bit) & 1U;
    if (!encoder->setOptions(options)) {
        encoder.reset();
        return false;
    }
    if (!settings.isVBR())
        encoder->selectFormat({ static_cast<int>(settings.getSampleRate()), channelCount, settings.getBitRate() });
    return true;
}

bool MP3FhEncoder::setOutput(FStream* stream) {
    if (!isOpen() || !AudioEncoder::setOutput(stream)) return false;
    coded.assign(outputCapacity, 0);
    return true;
}

bool MP3FhEncoder::close() {
    encoder.reset();
    return AudioEncoder::close();
}

int MP3FhEncoder::write(const void* source, int count) {
    if (!isOpen() || output == nullptr || count < 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(source);
    int remaining = count;
    for (;;) {
        int consumed = 0;
        const int produced = encoder->encode(bytes, remaining, consumed, coded.data(), outputCapacity);
        if (produced < 0) return 0;
        if (produced > 0) output->write(coded.data(), produced);
        if (count == 0) {
            if (produced == 0) break;
            continue;
        }
        // A round that takes nothing would take nothing again: the rest is less than a frame.
        if (consumed == 0) break;
        bytes += consumed;
        remaining -= consumed;
        if (remaining <= 0) break;
    }
    return count;
}

bool MP3FhEncoder::getVBRHeader(std::vector<unsigned char>& buffer) {
    if (!isOpen()) return false;
    buffer.assign(outputCapacity, 0);
    buffer.resize(static_cast<std::size_t>(encoder->vbrHeader(buffer.data(), outputCapacity)));
    return true;
}
