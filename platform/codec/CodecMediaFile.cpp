#include "platform/codec/CodecMediaFile.h"

#include "platform/codec/CodecClosers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace {

AVSampleFormat sampleFormatFor(const CodecMediaFile::Target& target) {
    if (target.sampleKind == CodecMediaFile::floatSamples) return AV_SAMPLE_FMT_FLT;
    if (target.bits == 8) return AV_SAMPLE_FMT_U8;
    if (target.bits == 16) return AV_SAMPLE_FMT_S16;
    return AV_SAMPLE_FMT_S32;
}

bool isUsableTarget(const CodecMediaFile::Target& target) {
    if (target.sampleRate <= 0) return false;
    if (target.sampleKind == CodecMediaFile::floatSamples) return target.bits == 32;
    return target.bits == 8 || target.bits == 16 || target.bits == 32;
}

}  // namespace

struct CodecMediaFile::State {
    std::unique_ptr<AVFormatContext, InputCloser> format;
    std::vector<int> audioStreams;  // indexes into the file's streams
    int videoStreams { 0 };
};

// One audio stream's decoder and resampler for one decoding run.
class CodecAudioDecoding {
public:
    CodecAudioDecoding(AVFormatContext* format, int streamIndex, const CodecMediaFile::Target& target,
                       const CodecMediaFile::Sink& sink)
        : format(format), streamIndex(streamIndex), target(target), sink(sink) { }

    CodecMediaFile::Result run();

private:
    bool openDecoder();
    bool openResampler();
    CodecMediaFile::Result decodePacket(AVPacket* packet);
    CodecMediaFile::Result deliver(const std::uint8_t** input, int frames);

    AVFormatContext* format { nullptr };
    int streamIndex { -1 };
    CodecMediaFile::Target target;
    const CodecMediaFile::Sink& sink;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder;
    std::unique_ptr<SwrContext, ResamplerCloser> resampler;
    std::unique_ptr<AVFrame, FrameCloser> frame { av_frame_alloc() };
    std::vector<std::uint8_t> output;
    int outputChannels { 0 };
};

bool CodecAudioDecoding::openDecoder() {
    const AVCodecParameters* parameters = format->streams[streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr || !frame) return false;
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0) return false;
    return avcodec_open2(decoder.get(), codec, nullptr) >= 0 && decoder->ch_layout.nb_channels > 0;
}

bool CodecAudioDecoding::openResampler() {
    AVChannelLayout inLayout {};
    if (av_channel_layout_copy(&inLayout, &decoder->ch_layout) < 0) return false;
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, inLayout.nb_channels);
    outputChannels = inLayout.nb_channels;
    SwrContext* context = nullptr;
    const int answer = swr_alloc_set_opts2(&context, &inLayout, sampleFormatFor(target), target.sampleRate, &inLayout,
                                           decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    resampler.reset(context);
    if (answer < 0 || !resampler) return false;
    // Whole-number samples are not dithered, so a stream that needs no change comes out bit for bit.
    av_opt_set_int(resampler.get(), "dither_method", 0, 0);
    return swr_init(resampler.get()) >= 0;
}

CodecMediaFile::Result CodecAudioDecoding::deliver(const std::uint8_t** input, int frames) {
    const int capacity = swr_get_out_samples(resampler.get(), frames);
    if (capacity < 0) return CodecMediaFile::Result::failed;
    if (capacity == 0) return CodecMediaFile::Result::done;
    const int bytesPerFrame = outputChannels * av_get_bytes_per_sample(sampleFormatFor(target));
    output.resize(static_cast<std::size_t>(capacity) * bytesPerFrame);
    std::uint8_t* out = output.data();
    const int made = swr_convert(resampler.get(), &out, capacity, input, frames);
    if (made < 0) return CodecMediaFile::Result::failed;
    if (made > 0 && !sink(output.data(), made)) return CodecMediaFile::Result::aborted;
    return CodecMediaFile::Result::done;
}

CodecMediaFile::Result CodecAudioDecoding::decodePacket(AVPacket* packet) {
    if (avcodec_send_packet(decoder.get(), packet) < 0 && packet != nullptr) return CodecMediaFile::Result::done;
    for (;;) {
        const int answer = avcodec_receive_frame(decoder.get(), frame.get());
        if (answer == AVERROR(EAGAIN) || answer == AVERROR_EOF) return CodecMediaFile::Result::done;
        if (answer < 0) return CodecMediaFile::Result::failed;
        const auto result = deliver(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame.get());
        if (result != CodecMediaFile::Result::done) return result;
    }
}

CodecMediaFile::Result CodecAudioDecoding::run() {
    if (!openDecoder() || !openResampler()) return CodecMediaFile::Result::failed;
    std::unique_ptr<AVPacket, PacketCloser> packet { av_packet_alloc() };
    if (!packet) return CodecMediaFile::Result::failed;
    // A second decoding of the file starts at its beginning again; a file that cannot seek is read on.
    av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD);
    while (av_read_frame(format, packet.get()) >= 0) {
        CodecMediaFile::Result result = CodecMediaFile::Result::done;
        if (packet->stream_index == streamIndex) result = decodePacket(packet.get());
        av_packet_unref(packet.get());
        if (result != CodecMediaFile::Result::done) return result;
    }
    const auto drained = decodePacket(nullptr);
    if (drained != CodecMediaFile::Result::done) return drained;
    // What the resampler still holds for the stream's end.
    return deliver(nullptr, 0);
}

CodecMediaFile::CodecMediaFile() : state(new State()) {
}

CodecMediaFile::~CodecMediaFile() = default;

bool CodecMediaFile::open(const char* path) {
    close();
    // The libraries report recoverable stream damage on the standard error; only failures count here.
    av_log_set_level(AV_LOG_ERROR);
    if (path == nullptr) return false;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path, nullptr, nullptr) < 0) return false;
    state->format.reset(context);
    if (avformat_find_stream_info(context, nullptr) < 0) {
        close();
        return false;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVMediaType type = context->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO) state->audioStreams.push_back(static_cast<int>(i));
        // Cover pictures of audio files are attached pictures, not video.
        if (type == AVMEDIA_TYPE_VIDEO && !(context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++state->videoStreams;
    }
    return true;
}

void CodecMediaFile::close() {
    state->format.reset();
    state->audioStreams.clear();
    state->videoStreams = 0;
}

bool CodecMediaFile::isOpen() const {
    return state->format != nullptr;
}

int CodecMediaFile::getAudioStreamCount() const {
    return static_cast<int>(state->audioStreams.size());
}

int CodecMediaFile::getVideoStreamCount() const {
    return state->videoStreams;
}

bool CodecMediaFile::getAudioStreamInfo(int n, StreamInfo& info) const {
    if (n < 0 || n >= getAudioStreamCount()) return false;
    const AVStream* stream = state->format->streams[state->audioStreams[static_cast<std::size_t>(n)]];
    const AVCodecParameters* parameters = stream->codecpar;
    info.sampleRate = parameters->sample_rate;
    info.channels = parameters->ch_layout.nb_channels;
    info.bitsPerSample =
        parameters->bits_per_raw_sample > 0 ? parameters->bits_per_raw_sample : parameters->bits_per_coded_sample;
    if (stream->duration != AV_NOPTS_VALUE)
        info.seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (state->format->duration != AV_NOPTS_VALUE)
        info.seconds = static_cast<double>(state->format->duration) / AV_TIME_BASE;
    info.codecName = avcodec_get_name(parameters->codec_id);
    return true;
}

bool CodecMediaFile::getVideoInfo(VideoInfo& info) const {
    if (!isOpen()) return false;
    for (unsigned i = 0; i < state->format->nb_streams; ++i) {
        const AVStream* stream = state->format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        info.frameRate = rate.den > 0 ? av_q2d(rate) : 0.0;
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        double seconds = 0.0;
        if (stream->duration != AV_NOPTS_VALUE)
            seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        else if (state->format->duration != AV_NOPTS_VALUE)
            seconds = static_cast<double>(state->format->duration) / AV_TIME_BASE;
        info.frameCount =
            stream->nb_frames > 0 ? stream->nb_frames : static_cast<std::int64_t>(seconds * info.frameRate + 0.5);
        return true;
    }
    return false;
}

CodecMediaFile::Result CodecMediaFile::decodeAudioStream(int n, const Target& target, const Sink& sink) {
    if (n < 0 || n >= getAudioStreamCount() || !isUsableTarget(target) || !sink) return Result::failed;
    CodecAudioDecoding decoding(state->format.get(), state->audioStreams[static_cast<std::size_t>(n)], target, sink);
    return decoding.run();
}
