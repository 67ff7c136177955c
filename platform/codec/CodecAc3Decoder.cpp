#include "platform/codec/CodecAc3Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace {

// The A/52 channel order, as libavcodec names the channels of each coding mode.
constexpr AVChannel ac3DecoderOrder[] = { AV_CHAN_FRONT_LEFT,  AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT,
                                          AV_CHAN_BACK_CENTER, AV_CHAN_SIDE_LEFT,    AV_CHAN_SIDE_RIGHT,
                                          AV_CHAN_BACK_LEFT,   AV_CHAN_BACK_RIGHT,   AV_CHAN_LOW_FREQUENCY };
constexpr std::uint8_t ac3SwappedFirstByte = 0x77;

}  // namespace

std::unique_ptr<CodecAc3Decoder> CodecAc3Decoder::open() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AC3);
    if (codec == nullptr) return nullptr;
    std::unique_ptr<CodecAc3Decoder> decoder(new CodecAc3Decoder());
    decoder->context = avcodec_alloc_context3(codec);
    decoder->frame = av_frame_alloc();
    decoder->packet = av_packet_alloc();
    if (decoder->context == nullptr || decoder->frame == nullptr || decoder->packet == nullptr) return nullptr;
    decoder->context->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (avcodec_open2(decoder->context, codec, nullptr) < 0) return nullptr;
    return decoder;
}

CodecAc3Decoder::~CodecAc3Decoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}

void CodecAc3Decoder::reset() {
    avcodec_flush_buffers(context);
}

void CodecAc3Decoder::mapChannels() {
    channels = 0;
    for (const AVChannel channel : ac3DecoderOrder) {
        const int index = av_channel_layout_index_from_channel(&frame->ch_layout, channel);
        if (index >= 0 && channels < maxChannels) order[channels++] = index;
    }
    // A layout without named channels keeps the order it comes in.
    if (channels == 0)
        for (; channels < std::min(frame->ch_layout.nb_channels, static_cast<int>(maxChannels)); ++channels)
            order[channels] = channels;
}

int CodecAc3Decoder::decode(const std::uint8_t* input, int size, float* const* outputs, int outputCount, int capacity) {
    if (input == nullptr || size < 2) return -1;
    bytes.assign(input, input + size);
    // The decoder reads ahead of the frame's end: a padding of zeros.
    bytes.resize(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (input[0] == ac3SwappedFirstByte)
        for (int i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
    packet->data = bytes.data();
    packet->size = size;
    const int sent = avcodec_send_packet(context, packet);
    packet->data = nullptr;
    packet->size = 0;
    if (sent < 0) return -1;
    if (avcodec_receive_frame(context, frame) < 0) return -1;
    if (frame->format != AV_SAMPLE_FMT_FLTP) {
        av_frame_unref(frame);
        return -1;
    }
    mapChannels();
    sampleRate = frame->sample_rate;
    bitRate = context->bit_rate;
    const int samples = std::min(frame->nb_samples, capacity);
    for (int c = 0; c < std::min(outputCount, channels); ++c) {
        if (outputs[c] == nullptr) continue;
        std::memcpy(outputs[c], frame->extended_data[order[c]], sizeof(float) * static_cast<std::size_t>(samples));
    }
    av_frame_unref(frame);
    return samples;
}
