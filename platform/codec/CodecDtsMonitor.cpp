#include "platform/codec/CodecDtsMonitor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

namespace {

struct MonitorRow {
    int arrangement;
    int channels;
    AVChannel names[CodecDtsMonitor::maxChannels];
};

constexpr MonitorRow monitorRows[] = {
    { 0, 1, { AV_CHAN_FRONT_CENTER } },
    { 2, 2, { AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_RIGHT } },
    { 8, 4, { AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_RIGHT, AV_CHAN_SIDE_LEFT, AV_CHAN_SIDE_RIGHT } },
    { 9, 5, { AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_RIGHT, AV_CHAN_SIDE_LEFT, AV_CHAN_SIDE_RIGHT } },
};

const MonitorRow* rowOf(int arrangement) {
    for (const MonitorRow& row : monitorRows)
        if (row.arrangement == arrangement) return &row;
    return nullptr;
}

// A surround the decoder names as a back channel is the same speaker.
int indexOf(const AVChannelLayout& layout, AVChannel channel) {
    const int index = av_channel_layout_index_from_channel(&layout, channel);
    if (index >= 0) return index;
    if (channel == AV_CHAN_SIDE_LEFT) return av_channel_layout_index_from_channel(&layout, AV_CHAN_BACK_LEFT);
    if (channel == AV_CHAN_SIDE_RIGHT) return av_channel_layout_index_from_channel(&layout, AV_CHAN_BACK_RIGHT);
    return -1;
}

}  // namespace

int CodecDtsMonitor::arrangementOf(int codedChannels) {
    switch (codedChannels) {
    case 1: return 0;
    case 2: return 2;
    case 4: return 8;
    case 5:
    case 6: return 9;
    default: return -1;
    }
}

int CodecDtsMonitor::channelsOf(int arrangement) {
    const MonitorRow* row = rowOf(arrangement);
    return row != nullptr ? row->channels : 0;
}

std::unique_ptr<CodecDtsMonitor> CodecDtsMonitor::open(int arrangement) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DTS);
    if (codec == nullptr || rowOf(arrangement) == nullptr) return nullptr;
    std::unique_ptr<CodecDtsMonitor> monitor(new CodecDtsMonitor());
    monitor->arrangement = arrangement;
    monitor->context = avcodec_alloc_context3(codec);
    monitor->frame = av_frame_alloc();
    monitor->packet = av_packet_alloc();
    if (monitor->context == nullptr || monitor->frame == nullptr || monitor->packet == nullptr) return nullptr;
    monitor->context->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (avcodec_open2(monitor->context, codec, nullptr) < 0) return nullptr;
    return monitor;
}

CodecDtsMonitor::~CodecDtsMonitor() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}

int CodecDtsMonitor::decode(const std::uint8_t* input, int size, float* const* outputs, int offset, int capacity) {
    const MonitorRow* row = rowOf(arrangement);
    if (input == nullptr || size <= 0 || row == nullptr) return -1;
    bytes.assign(input, input + size);
    // The decoder reads ahead of the frame's end: a padding of zeros.
    bytes.resize(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = bytes.data();
    packet->size = size;
    const int sent = avcodec_send_packet(context, packet);
    packet->data = nullptr;
    packet->size = 0;
    if (sent < 0 || avcodec_receive_frame(context, frame) < 0) return -1;
    const int samples = std::clamp(std::min(frame->nb_samples, capacity - offset), 0, frame->nb_samples);
    for (int c = 0; c < row->channels; ++c) {
        if (outputs[c] == nullptr) continue;
        const int index = indexOf(frame->ch_layout, row->names[c]);
        float* to = outputs[c] + offset;
        if (index < 0 || frame->format != AV_SAMPLE_FMT_FLTP) {
            std::fill(to, to + samples, 0.0f);
            continue;
        }
        const auto* from = reinterpret_cast<const float*>(frame->extended_data[index]);
        std::copy(from, from + samples, to);
    }
    av_frame_unref(frame);
    return samples;
}
