#include "platform/codec/CodecFrameEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The layout each format codes a channel count with; 0 where it has none.
std::uint64_t layoutFor(CodecFrameEncoder::Kind kind, int channels) {
    const bool dts = kind == CodecFrameEncoder::Kind::dts;
    switch (channels) {
    case 1: return AV_CH_LAYOUT_MONO;
    case 2: return AV_CH_LAYOUT_STEREO;
    case 3: return dts ? 0 : AV_CH_LAYOUT_SURROUND;
    case 4: return AV_CH_LAYOUT_2_2;
    case 5: return AV_CH_LAYOUT_5POINT0;
    case 6: return AV_CH_LAYOUT_5POINT1;
    default: return 0;
    }
}

constexpr int largestCodedChannels = 6;

}  // namespace

int CodecFrameEncoder::codedChannels(Kind kind, int channels) {
    int coded = std::min(channels, largestCodedChannels);
    while (coded > 0 && layoutFor(kind, coded) == 0) --coded;
    return coded;
}

std::unique_ptr<CodecFrameEncoder> CodecFrameEncoder::open(Kind kind, int sampleRate, int channels,
                                                           std::int64_t bitRate) {
    const AVCodec* codec = avcodec_find_encoder(kind == Kind::ac3 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_DTS);
    if (codec == nullptr || sampleRate <= 0 || codedChannels(kind, channels) <= 0) return nullptr;
    const int coded = codedChannels(kind, channels);
    std::unique_ptr<CodecFrameEncoder> encoder(new CodecFrameEncoder());
    encoder->kind = kind;
    encoder->context = avcodec_alloc_context3(codec);
    encoder->frame = av_frame_alloc();
    encoder->packet = av_packet_alloc();
    AVCodecContext* context = encoder->context;
    if (context == nullptr || encoder->frame == nullptr || encoder->packet == nullptr) return nullptr;
    context->sample_rate = sampleRate;
    context->bit_rate = bitRate;
    context->sample_fmt = kind == Kind::ac3 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S32;
    av_channel_layout_from_mask(&context->ch_layout, layoutFor(kind, coded));
    // The library's DTS encoder is marked experimental.
    context->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (avcodec_open2(context, codec, nullptr) < 0 || context->frame_size <= 0) return nullptr;
    encoder->channels = coded;
    encoder->frameSize = context->frame_size;
    encoder->bitRate = context->bit_rate;
    encoder->held.assign(static_cast<std::size_t>(coded),
                         std::vector<float>(static_cast<std::size_t>(context->frame_size)));
    return encoder;
}

CodecFrameEncoder::~CodecFrameEncoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}

std::int32_t CodecFrameEncoder::integerSample(float value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 1.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -1.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::lround(static_cast<double>(value) * 2147483647.0));
}

bool CodecFrameEncoder::encode(const float* const* inputs, int inputCount, int frames,
                               std::vector<std::uint8_t>& coded) {
    frameBytes.clear();
    int offset = 0;
    while (offset < frames) {
        const int take = std::min(frames - offset, frameSize - heldFrames);
        for (int c = 0; c < channels; ++c) {
            float* to = held[static_cast<std::size_t>(c)].data() + heldFrames;
            const float* from = c < inputCount && inputs != nullptr ? inputs[c] : nullptr;
            for (int i = 0; i < take; ++i) {
                // What is not finite must not reach the coder's integer arithmetic.
                const float value = from != nullptr ? from[offset + i] : 0.0f;
                to[i] = std::isfinite(value) ? value : 0.0f;
            }
        }
        heldFrames += take;
        offset += take;
        if (heldFrames == frameSize && !codeHeld(coded)) return false;
    }
    return true;
}

bool CodecFrameEncoder::codeHeld(std::vector<std::uint8_t>& coded) {
    frame->nb_samples = frameSize;
    frame->format = context->sample_fmt;
    frame->sample_rate = context->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return false;
    for (int c = 0; c < channels; ++c) {
        const std::vector<float>& samples = held[static_cast<std::size_t>(c)];
        for (int i = heldFrames; i < frameSize; ++i)
            held[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = 0.0f;
        if (kind == Kind::ac3) {
            std::copy(samples.begin(), samples.end(), reinterpret_cast<float*>(frame->extended_data[c]));
            continue;
        }
        auto* interleaved = reinterpret_cast<std::int32_t*>(frame->data[0]);
        for (int i = 0; i < frameSize; ++i)
            interleaved[i * channels + c] = integerSample(samples[static_cast<std::size_t>(i)]);
    }
    heldFrames = 0;
    const int sent = avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    return sent >= 0 && receive(coded);
}

bool CodecFrameEncoder::receive(std::vector<std::uint8_t>& coded) {
    for (;;) {
        const int got = avcodec_receive_packet(context, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        coded.insert(coded.end(), packet->data, packet->data + packet->size);
        frameBytes.push_back(packet->size);
        av_packet_unref(packet);
    }
}

bool CodecFrameEncoder::flush(std::vector<std::uint8_t>& coded) {
    frameBytes.clear();
    if (heldFrames > 0 && !codeHeld(coded)) return false;
    return avcodec_send_frame(context, nullptr) >= 0 && receive(coded);
}
