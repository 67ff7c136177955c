#include "platform/codec/CodecAsfWriter.h"

#include "platform/codec/CodecClosers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t asfTicksPerSecond { 10'000'000 };

// An output context with the file it opened; the trailer is the writer's business.
struct AsfOutputCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb != nullptr) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

}  // namespace

struct CodecAsfWriter::State {
    std::unique_ptr<AVFormatContext, AsfOutputCloser> output;
    std::unique_ptr<AVCodecContext, CodecCloser> encoder;
    std::unique_ptr<AVFrame, FrameCloser> frame;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    AVStream* stream { nullptr };
    int channels { 0 };
    bool started { false };
    bool finished { false };
    std::int64_t nextPts { 0 };
    // Interleaved 16-bit samples short of an encoder frame.
    std::vector<std::int16_t> pending;
};

CodecAsfWriter::CodecAsfWriter(std::unique_ptr<State> state) : state(std::move(state)) {
}

CodecAsfWriter::~CodecAsfWriter() = default;

bool CodecAsfWriter::available() {
    return avcodec_find_encoder(AV_CODEC_ID_WMAV2) != nullptr && av_guess_format("asf", nullptr, nullptr) != nullptr;
}

std::unique_ptr<CodecAsfWriter> CodecAsfWriter::open(const char* path, int sampleRate, int channels, int bitRate,
                                                     const Tags& tags) {
    if (path == nullptr || channels < 1 || channels > 2 || sampleRate <= 0 || bitRate < lowestBitRate) return nullptr;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    const AVOutputFormat* asf = av_guess_format("asf", nullptr, nullptr);
    if (codec == nullptr || asf == nullptr) return nullptr;
    auto state = std::make_unique<State>();
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, asf, nullptr, path) < 0 || output == nullptr) return nullptr;
    state->output.reset(output);
    state->encoder.reset(avcodec_alloc_context3(codec));
    if (!state->encoder) return nullptr;
    AVCodecContext* encoder = state->encoder.get();
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = bitRate;
    encoder->time_base = AVRational { 1, sampleRate };
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0) return nullptr;
    state->stream = avformat_new_stream(output, nullptr);
    if (state->stream == nullptr || avcodec_parameters_from_context(state->stream->codecpar, encoder) < 0)
        return nullptr;
    state->stream->time_base = encoder->time_base;
    av_dict_set(&output->metadata, "title", tags.title.c_str(), 0);
    av_dict_set(&output->metadata, "author", tags.author.c_str(), 0);
    av_dict_set(&output->metadata, "copyright", tags.copyright.c_str(), 0);
    if (avio_open(&output->pb, path, AVIO_FLAG_WRITE) < 0) return nullptr;
    state->frame.reset(av_frame_alloc());
    state->packet.reset(av_packet_alloc());
    if (!state->frame || !state->packet) return nullptr;
    state->channels = channels;
    return std::unique_ptr<CodecAsfWriter>(new CodecAsfWriter(std::move(state)));
}

bool CodecAsfWriter::write(std::int64_t time, const void* samples, int byteCount) {
    if (state->finished || byteCount < 0 || (byteCount > 0 && samples == nullptr)) return false;
    if (!state->started) {
        if (avformat_write_header(state->output.get(), nullptr) < 0) return false;
        state->started = true;
        state->nextPts = av_rescale(time, state->encoder->sample_rate, asfTicksPerSecond);
    }
    const std::size_t count = static_cast<std::size_t>(byteCount / 2 / state->channels * state->channels);
    const std::size_t old = state->pending.size();
    state->pending.resize(old + count);
    std::memcpy(state->pending.data() + old, samples, count * sizeof(std::int16_t));
    return encode(false);
}

bool CodecAsfWriter::encode(bool last) {
    const int frameSize = state->encoder->frame_size;
    const int channels = state->channels;
    std::size_t used = 0;
    while (true) {
        const std::size_t left = (state->pending.size() - used) / channels;
        if (left == 0 || (left < static_cast<std::size_t>(frameSize) && !last)) break;
        AVFrame* frame = state->frame.get();
        av_frame_unref(frame);
        frame->nb_samples = frameSize;
        frame->format = state->encoder->sample_fmt;
        frame->sample_rate = state->encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &state->encoder->ch_layout) < 0) return false;
        if (av_frame_get_buffer(frame, 0) < 0) return false;
        // The last frame is filled up with silence: the encoder takes whole frames only.
        const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>(frameSize));
        for (int c = 0; c < channels; ++c) {
            auto* plane = reinterpret_cast<float*>(frame->data[c]);
            for (std::size_t i = 0; i < static_cast<std::size_t>(frameSize); ++i)
                plane[i] = i < take ? state->pending[used + i * channels + c] / 32768.0f : 0.0f;
        }
        used += take * channels;
        frame->pts = state->nextPts;
        state->nextPts += frameSize;
        if (avcodec_send_frame(state->encoder.get(), frame) < 0 || !drain()) return false;
    }
    state->pending.erase(state->pending.begin(), state->pending.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool CodecAsfWriter::drain() {
    AVPacket* packet = state->packet.get();
    for (;;) {
        const int result = avcodec_receive_packet(state->encoder.get(), packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        av_packet_rescale_ts(packet, state->encoder->time_base, state->stream->time_base);
        packet->stream_index = state->stream->index;
        if (av_interleaved_write_frame(state->output.get(), packet) < 0) return false;
    }
}

bool CodecAsfWriter::finish() {
    if (state->finished) return true;
    state->finished = true;
    if (!state->started) {
        if (avformat_write_header(state->output.get(), nullptr) < 0) return false;
        state->started = true;
    }
    bool done = encode(true);
    done = avcodec_send_frame(state->encoder.get(), nullptr) >= 0 && drain() && done;
    done = av_write_trailer(state->output.get()) >= 0 && done;
    done = avio_closep(&state->output->pb) >= 0 && done;
    return done;
}
