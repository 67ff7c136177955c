#include "platform/codec/CodecWaveEncoder.h"

#include "platform/codec/CodecClosers.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum class WaveCodecKind { msAdpcm, imaAdpcm, aLaw, muLaw, gsm, mpegLayer3 };

struct WaveCodecEntry {
    WaveCodecKind kind;
    std::uint16_t tag;
    const char* name;
    const char* encoder;
    std::uint16_t bits;
};

constexpr WaveCodecEntry waveCodecTable[] {
    { WaveCodecKind::msAdpcm, 0x0002, "MS ADPCM", "adpcm_ms", 4 },
    { WaveCodecKind::imaAdpcm, 0x0011, "IMA ADPCM", "adpcm_ima_wav", 4 },
    { WaveCodecKind::aLaw, 0x0006, "CCITT A-Law", "pcm_alaw", 8 },
    { WaveCodecKind::muLaw, 0x0007, "CCITT u-Law", "pcm_mulaw", 8 },
    { WaveCodecKind::gsm, 0x0031, "GSM 6.10", "libgsm_ms", 0 },
    { WaveCodecKind::mpegLayer3, 0x0055, "MPEG Layer-3", "libmp3lame", 0 },
};

// The codecs without a frame size of their own take this many frames a call.
constexpr int waveFreeFrameSamples { 1024 };
// The MPEG Layer-3 format's extension: its identifier, flags (no padding), frames a block
// and the encoder's delay in samples.
constexpr std::uint16_t waveMpegLayer3Id { 1 };
constexpr std::uint32_t waveMpegPaddingOff { 2 };
constexpr std::uint16_t waveMpegFramesPerBlock { 1 };
constexpr std::uint16_t waveMpegCodecDelay { 1393 };
constexpr int waveMpegRates[] { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
constexpr int waveGsmRate { 8000 };

void wavePut16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

const WaveCodecEntry* waveEntryFor(std::uint16_t tag) {
    for (const WaveCodecEntry& entry : waveCodecTable)
        if (entry.tag == tag) return &entry;
    return nullptr;
}

std::vector<int> waveBitRatesFor(const WaveCodecEntry& entry, int rate) {
    if (entry.kind != WaveCodecKind::mpegLayer3) return { 0 };
    if (std::find(std::begin(waveMpegRates), std::end(waveMpegRates), rate) == std::end(waveMpegRates)) return {};
    if (rate >= 32000) return { 64000, 96000, 128000, 160000, 192000, 256000, 320000 };
    if (rate >= 16000) return { 32000, 48000, 64000, 96000, 128000, 160000 };
    return { 8000, 16000, 24000, 32000, 48000, 64000 };
}

// The layout the encoder takes that is nearest to interleaved 16-bit samples.
AVSampleFormat waveSampleFormatFor(const AVCodec* codec) {
    if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
    static constexpr AVSampleFormat preferred[] { AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLTP,
                                                  AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S32P };
    for (AVSampleFormat wanted : preferred)
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted) return wanted;
    return AV_SAMPLE_FMT_NONE;
}

std::unique_ptr<AVCodecContext, CodecCloser> waveOpenContext(const WaveCodecEntry& entry, int rate, int channels,
                                                             int bitRate) {
    if (channels < 1 || channels > 2 || rate <= 0) return nullptr;
    if (entry.kind == WaveCodecKind::gsm && (rate != waveGsmRate || channels != 1)) return nullptr;
    const AVCodec* codec = avcodec_find_encoder_by_name(entry.encoder);
    if (codec == nullptr) return nullptr;
    const AVSampleFormat format = waveSampleFormatFor(codec);
    if (format == AV_SAMPLE_FMT_NONE) return nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> context(avcodec_alloc_context3(codec));
    if (!context) return nullptr;
    context->sample_rate = rate;
    context->sample_fmt = format;
    av_channel_layout_default(&context->ch_layout, channels);
    if (bitRate > 0) context->bit_rate = bitRate;
    context->time_base = AVRational { 1, rate };
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

void describeWaveFormat(CodecWaveEncoder::Format& format) {
    char text[128] {};
    const char* layout = format.channels > 1 ? "Stereo" : "Mono";
    if (format.bitRate > 0)
        std::snprintf(text, sizeof text, "%d kBit/s, %.3f kHz, %s", format.bitRate / 1000, format.sampleRate * 0.001,
                      layout);
    else if (format.bitsPerSample > 0)
        std::snprintf(text, sizeof text, "%.3f kHz, %d Bit, %s", format.sampleRate * 0.001,
                      static_cast<int>(format.bitsPerSample), layout);
    else
        std::snprintf(text, sizeof text, "%.3f kHz, %s", format.sampleRate * 0.001, layout);
    format.name = text;
}

// The WAVE header a file of the opened encoder's output states.
CodecWaveEncoder::Format waveFormatOf(const WaveCodecEntry& entry, const AVCodecContext& context, int bitRate) {
    CodecWaveEncoder::Format format;
    format.tag = entry.tag;
    format.channels = static_cast<std::uint16_t>(context.ch_layout.nb_channels);
    format.sampleRate = static_cast<std::uint32_t>(context.sample_rate);
    format.bitsPerSample = entry.bits;
    format.bitRate = bitRate;
    const int frameSamples = context.frame_size > 0 ? context.frame_size : waveFreeFrameSamples;
    switch (entry.kind) {
    case WaveCodecKind::msAdpcm:
    case WaveCodecKind::imaAdpcm:
    case WaveCodecKind::gsm:
        format.blockAlign = static_cast<std::uint16_t>(context.block_align);
        format.averageBytes =
            static_cast<std::uint32_t>(std::int64_t { context.sample_rate } * context.block_align / frameSamples);
        if (entry.kind == WaveCodecKind::msAdpcm && context.extradata != nullptr)
            format.extra.assign(context.extradata, context.extradata + context.extradata_size);
        else
            wavePut16(format.extra, static_cast<std::uint32_t>(frameSamples));
        break;
    case WaveCodecKind::aLaw:
    case WaveCodecKind::muLaw:
        format.blockAlign = format.channels;
        format.averageBytes = format.sampleRate * format.channels;
        break;
    case WaveCodecKind::mpegLayer3: {
        format.blockAlign = 1;
        format.averageBytes = static_cast<std::uint32_t>(bitRate / 8);
        const int frameBytes = (context.sample_rate >= 32000 ? 144 : 72) * bitRate / context.sample_rate;
        wavePut16(format.extra, waveMpegLayer3Id);
        wavePut16(format.extra, waveMpegPaddingOff);
        wavePut16(format.extra, 0);
        wavePut16(format.extra, static_cast<std::uint32_t>(frameBytes));
        wavePut16(format.extra, waveMpegFramesPerBlock);
        wavePut16(format.extra, waveMpegCodecDelay);
        break;
    }
    }
    describeWaveFormat(format);
    return format;
}

float waveSampleAt(const std::uint8_t* bytes, int sampleBytes) {
    switch (sampleBytes) {
    case 1: return (static_cast<int>(bytes[0]) - 128) / 128.0f;
    case 2: return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)) / 32768.0f;
    case 3: {
        const std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) << 8 |
                                                             static_cast<std::uint32_t>(bytes[1]) << 16 |
                                                             static_cast<std::uint32_t>(bytes[2]) << 24) >>
                                   8;
        return value / 8388608.0f;
    }
    default: {
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        // Nothing but numbers reaches a codec.
        return std::isfinite(value) ? value : 0.0f;
    }
    }
}

std::int16_t waveToShort(float value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

}  // namespace

struct CodecWaveEncoder::State {
    const WaveCodecEntry* entry { nullptr };
    std::unique_ptr<AVCodecContext, CodecCloser> context;
    std::unique_ptr<AVFrame, FrameCloser> frame;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    int sampleBytes { 2 };
    int channels { 1 };
    int frameSamples { waveFreeFrameSamples };
    bool fixedFrames { false };
    std::int64_t nextPts { 0 };
    // Interleaved samples short of a codec frame.
    std::vector<float> pending;
    std::size_t pendingStart { 0 };
};

std::vector<CodecWaveEncoder::Codec> CodecWaveEncoder::codecs() {
    std::vector<Codec> found;
    for (const WaveCodecEntry& entry : waveCodecTable)
        if (avcodec_find_encoder_by_name(entry.encoder) != nullptr) found.push_back({ entry.tag, entry.name });
    return found;
}

std::vector<CodecWaveEncoder::Format> CodecWaveEncoder::formats(int sampleRate, int channels, int sampleBytes) {
    std::vector<Format> found;
    if (sampleBytes < 1 || sampleBytes > 4) return found;
    for (const WaveCodecEntry& entry : waveCodecTable)
        for (int bitRate : waveBitRatesFor(entry, sampleRate))
            if (auto context = waveOpenContext(entry, sampleRate, channels, bitRate))
                found.push_back(waveFormatOf(entry, *context, bitRate));
    return found;
}

CodecWaveEncoder::CodecWaveEncoder(std::unique_ptr<State> state) : state(std::move(state)) {
}

CodecWaveEncoder::~CodecWaveEncoder() = default;

std::unique_ptr<CodecWaveEncoder> CodecWaveEncoder::open(const Format& format, int sampleBytes) {
    const WaveCodecEntry* entry = waveEntryFor(format.tag);
    if (entry == nullptr || sampleBytes < 1 || sampleBytes > 4) return nullptr;
    auto state = std::make_unique<State>();
    state->entry = entry;
    state->context = waveOpenContext(*entry, static_cast<int>(format.sampleRate), format.channels, format.bitRate);
    if (!state->context) return nullptr;
    // Only a format the table offers for this PCM is taken, so the header written from it
    // describes what the encoder makes.
    const Format opened = waveFormatOf(*entry, *state->context, format.bitRate);
    if (opened.blockAlign != format.blockAlign || opened.averageBytes != format.averageBytes) return nullptr;
    state->frame.reset(av_frame_alloc());
    state->packet.reset(av_packet_alloc());
    if (!state->frame || !state->packet) return nullptr;
    state->sampleBytes = sampleBytes;
    state->channels = format.channels;
    state->fixedFrames = state->context->frame_size > 0;
    state->frameSamples = state->fixedFrames ? state->context->frame_size : waveFreeFrameSamples;
    return std::unique_ptr<CodecWaveEncoder>(new CodecWaveEncoder(std::move(state)));
}

bool CodecWaveEncoder::convert(const void* pcm, int byteCount, std::vector<std::uint8_t>& coded) {
    if (byteCount < 0 || (byteCount > 0 && pcm == nullptr)) return false;
    const int frameBytes = state->sampleBytes * state->channels;
    const int frames = byteCount / frameBytes;
    const auto* bytes = static_cast<const std::uint8_t*>(pcm);
    auto& pending = state->pending;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(state->pendingStart));
    state->pendingStart = 0;
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(state->channels);
    pending.reserve(pending.size() + samples);
    for (std::size_t i = 0; i < samples; ++i)
        pending.push_back(waveSampleAt(bytes + i * state->sampleBytes, state->sampleBytes));
    const std::size_t frameValues = static_cast<std::size_t>(state->frameSamples) * state->channels;
    while (pending.size() - state->pendingStart >= frameValues)
        if (!encodeFrame(state->frameSamples, coded)) return false;
    return true;
}

bool CodecWaveEncoder::finish(std::vector<std::uint8_t>& coded) {
    const std::size_t left = state->pending.size() - state->pendingStart;
    if (left > 0) {
        const int samples = static_cast<int>(left / state->channels);
        if (state->fixedFrames)
            state->pending.resize(state->pendingStart + state->frameSamples * state->channels, 0.0f);
        if (!encodeFrame(state->fixedFrames ? state->frameSamples : samples, coded)) return false;
    }
    if (avcodec_send_frame(state->context.get(), nullptr) < 0) return false;
    return receive(coded);
}

bool CodecWaveEncoder::encodeFrame(int samples, std::vector<std::uint8_t>& coded) {
    AVFrame* frame = state->frame.get();
    av_frame_unref(frame);
    frame->nb_samples = samples;
    frame->format = state->context->sample_fmt;
    frame->sample_rate = state->context->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &state->context->ch_layout) < 0) return false;
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    const int channels = state->channels;
    const float* in = state->pending.data() + state->pendingStart;
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c) {
            const float value = in[i * channels + c];
            switch (static_cast<AVSampleFormat>(frame->format)) {
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + c] = waveToShort(value);
                break;
            case AV_SAMPLE_FMT_S16P: reinterpret_cast<std::int16_t*>(frame->data[c])[i] = waveToShort(value); break;
            case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(frame->data[0])[i * channels + c] = value; break;
            case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->data[c])[i] = value; break;
            default: reinterpret_cast<std::int32_t*>(frame->data[c])[i] = waveToShort(value) * 65536; break;
            }
        }
    state->pendingStart += static_cast<std::size_t>(samples) * channels;
    frame->pts = state->nextPts;
    state->nextPts += samples;
    if (avcodec_send_frame(state->context.get(), frame) < 0) return false;
    return receive(coded);
}

bool CodecWaveEncoder::receive(std::vector<std::uint8_t>& coded) {
    AVPacket* packet = state->packet.get();
    for (;;) {
        const int result = avcodec_receive_packet(state->context.get(), packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        coded.insert(coded.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
}
