#include "platform/codec/CodecAudioReplacement.h"

#include "platform/codec/CodecClosers.h"
#include "platform/codec/CodecMediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int defaultFrameSize { 1024 };
constexpr std::int64_t defaultBitRate { 192000 };

struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct FifoCloser {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Result = CodecAudioReplacement::Result;

}  // namespace

// One replacement run: the media file read, the copy written, the new audio encoded.
class CodecReplacementRun {
public:
    CodecReplacementRun(const char* outputPath, const CodecAudioReplacement::Progress& progress)
        : outputPath(outputPath), progress(progress) { }

    bool openInput(const char* path, int audioStream);
    bool openOutput(int channels);
    Result writeAudio(const void* samples, std::int64_t frames);
    Result finish();

private:
    const AVCodec* chooseEncoder() const;
    bool openEncoder(AVStream* stream, int channels);
    Result encodeFrames(bool flush);
    Result writeEncoded(AVFrame* frame);
    Result copyPacketsUntil(double seconds);

    const char* outputPath { nullptr };
    const CodecAudioReplacement::Progress& progress;
    std::unique_ptr<AVFormatContext, InputCloser> input;
    std::unique_ptr<AVFormatContext, OutputCloser> output;
    std::unique_ptr<AVCodecContext, CodecCloser> encoder;
    std::unique_ptr<SwrContext, ResamplerCloser> resampler;
    std::unique_ptr<AVAudioFifo, FifoCloser> fifo;
    std::unique_ptr<AVPacket, PacketCloser> packet { av_packet_alloc() };
    int replaced { -1 };  // index of the replaced stream in both files
    std::int64_t encodedFrames { 0 };
    bool inputDone { false };
};

bool CodecReplacementRun::openInput(const char* path, int audioStream) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path, nullptr, nullptr) < 0) return false;
    input.reset(context);
    if (avformat_find_stream_info(context, nullptr) < 0) return false;
    int seen = 0;
    for (unsigned i = 0; i < context->nb_streams && replaced < 0; ++i)
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && seen++ == audioStream)
            replaced = static_cast<int>(i);
    return replaced >= 0 && packet != nullptr;
}

const AVCodec* CodecReplacementRun::chooseEncoder() const {
    const AVCodecID own = input->streams[replaced]->codecpar->codec_id;
    const AVCodec* codec = avcodec_find_encoder(own);
    if (codec != nullptr && avformat_query_codec(output->oformat, own, FF_COMPLIANCE_NORMAL) == 1) return codec;
    return avcodec_find_encoder(output->oformat->audio_codec);
}

bool CodecReplacementRun::openEncoder(AVStream* stream, int channels) {
    const AVCodec* codec = chooseEncoder();
    if (codec == nullptr) return false;
    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder) return false;
    const AVCodecParameters* old = input->streams[replaced]->codecpar;
    encoder->sample_rate = old->sample_rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    encoder->bit_rate = old->bit_rate > 0 ? old->bit_rate : defaultBitRate;
    encoder->time_base = AVRational { 1, old->sample_rate };
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0) return false;
    stream->time_base = encoder->time_base;
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
                            &encoder->ch_layout, AV_SAMPLE_FMT_S16, encoder->sample_rate, 0, nullptr) < 0)
        return false;
    resampler.reset(context);
    fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, channels, defaultFrameSize));
    return swr_init(resampler.get()) >= 0 && fifo != nullptr;
}

bool CodecReplacementRun::openOutput(int channels) {
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, nullptr, outputPath) < 0 || context == nullptr) return false;
    output.reset(context);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(context, nullptr);
        if (stream == nullptr) return false;
        if (static_cast<int>(i) == replaced) {
            if (!openEncoder(stream, channels)) return false;
            continue;
        }
        if (avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) < 0) return false;
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
    }
    if (!(context->oformat->flags & AVFMT_NOFILE) && avio_open(&context->pb, outputPath, AVIO_FLAG_WRITE) < 0)
        return false;
    return avformat_write_header(context, nullptr) >= 0;
}

// Copies the other streams' packets up to the time the new audio has reached.
Result CodecReplacementRun::copyPacketsUntil(double seconds) {
    while (!inputDone) {
        if (av_read_frame(input.get(), packet.get()) < 0) {
            inputDone = true;
            break;
        }
        const int index = packet->stream_index;
        if (index == replaced) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVStream* from = input->streams[index];
        const std::int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        av_packet_rescale_ts(packet.get(), from->time_base, output->streams[index]->time_base);
        packet->pos = -1;
        const bool written = av_interleaved_write_frame(output.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!written) return Result::failed;
        if (stamp != AV_NOPTS_VALUE && static_cast<double>(stamp) * av_q2d(from->time_base) >= seconds) break;
    }
    return Result::done;
}

Result CodecReplacementRun::writeEncoded(AVFrame* frame) {
    if (avcodec_send_frame(encoder.get(), frame) < 0) return Result::failed;
    for (;;) {
        const int answer = avcodec_receive_packet(encoder.get(), packet.get());
        if (answer == AVERROR(EAGAIN) || answer == AVERROR_EOF) return Result::done;
        if (answer < 0) return Result::failed;
        av_packet_rescale_ts(packet.get(), encoder->time_base, output->streams[replaced]->time_base);
        packet->stream_index = replaced;
        const bool written = av_interleaved_write_frame(output.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!written) return Result::failed;
    }
}

// Whole encoder frames from the queue; with flush the rest as a last, shorter frame.
Result CodecReplacementRun::encodeFrames(bool flush) {
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : defaultFrameSize;
    std::unique_ptr<AVFrame, FrameCloser> frame { av_frame_alloc() };
    if (!frame) return Result::failed;
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (flush && av_audio_fifo_size(fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(fifo.get()));
        av_frame_unref(frame.get());
        frame->nb_samples = count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0) return Result::failed;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return Result::failed;
        if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), count) != count)
            return Result::failed;
        frame->pts = encodedFrames;
        encodedFrames += count;
        if (writeEncoded(frame.get()) != Result::done) return Result::failed;
    }
    return Result::done;
}

Result CodecReplacementRun::writeAudio(const void* samples, std::int64_t frames) {
    const int count = static_cast<int>(frames);
    std::vector<std::uint8_t*> planes(static_cast<std::size_t>(encoder->ch_layout.nb_channels), nullptr);
    if (av_samples_alloc(planes.data(), nullptr, encoder->ch_layout.nb_channels, count, encoder->sample_fmt, 0) < 0)
        return Result::failed;
    const auto* in = static_cast<const std::uint8_t*>(samples);
    const int made = swr_convert(resampler.get(), planes.data(), count, &in, count);
    const bool queued =
        made >= 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(planes.data()), made) == made;
    av_freep(&planes[0]);
    if (!queued || encodeFrames(false) != Result::done) return Result::failed;
    if (copyPacketsUntil(static_cast<double>(encodedFrames) / encoder->sample_rate) != Result::done)
        return Result::failed;
    return progress && !progress() ? Result::aborted : Result::done;
}

Result CodecReplacementRun::finish() {
    if (encodeFrames(true) != Result::done || writeEncoded(nullptr) != Result::done) return Result::failed;
    if (copyPacketsUntil(std::numeric_limits<double>::infinity()) != Result::done) return Result::failed;
    return av_write_trailer(output.get()) >= 0 ? Result::done : Result::failed;
}

CodecAudioReplacement::Result CodecAudioReplacement::replace(const char* mediaPath, int audioStream,
                                                             const char* audioPath, const char* outputPath,
                                                             const Progress& progress) {
    if (mediaPath == nullptr || audioPath == nullptr || outputPath == nullptr) return Result::failed;
    CodecMediaFile audio;
    CodecMediaFile::StreamInfo info;
    if (!audio.open(audioPath) || !audio.getAudioStreamInfo(0, info)) return Result::failed;
    CodecReplacementRun run(outputPath, progress);
    if (!run.openInput(mediaPath, audioStream) || !run.openOutput(info.channels)) return Result::failed;
    Result outcome = Result::done;
    CodecMediaFile::Target target;
    target.sampleRate = 0;
    // The new audio takes the replaced stream's rate: decode straight to it.
    {
        CodecMediaFile media;
        CodecMediaFile::StreamInfo old;
        if (!media.open(mediaPath) || !media.getAudioStreamInfo(audioStream, old)) return Result::failed;
        target.sampleRate = old.sampleRate;
    }
    const auto decoded = audio.decodeAudioStream(0, target, [&](const void* samples, std::int64_t frames) {
        outcome = run.writeAudio(samples, frames);
        return outcome == Result::done;
    });
    if (outcome != Result::done) return outcome;
    if (decoded != CodecMediaFile::Result::done) return Result::failed;
    return run.finish();
}
