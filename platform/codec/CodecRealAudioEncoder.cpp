#include "platform/codec/CodecRealAudioEncoder.h"

#include "platform/codec/CodecClosers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <cstring>
#include <memory>
#include <string>

// Named, so the unity build keeps these apart from the other codec files' helpers.
namespace realaudio_builtin {

using namespace realaudio;

// The coding's two identifier values: the codec's tag in RealMedia files, then its version.
constexpr std::uint32_t codingIdentifiers[2] { 0x6c70634a, 1 };
constexpr const char* codingNames[1] { CodecRealAudioEncoder::codingName };
constexpr const char* codingDescriptions[1] {
    "Speech coding at 8 kbit/s for 14.4 kbit/s modems. Mono, 8 kHz.",
};
constexpr CodingFormat codingFormats[1] {
    { 0, CodecRealAudioEncoder::codingRate, CodecRealAudioEncoder::codingBits, CodecRealAudioEncoder::codingChannels },
};
constexpr int bytesPerSample { CodecRealAudioEncoder::codingBits / 8 };

struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb != nullptr) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// One encoding job: the file and its single audio stream.
struct Job {
    std::unique_ptr<AVFormatContext, OutputCloser> output;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    std::unique_ptr<AVFrame, FrameCloser> frame;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    AVStream* stream { nullptr };
    std::int64_t nextPts { 0 };
    int blockBytes { 0 };
    bool failed { false };
};

// Everything the coder has ready goes into the file.
bool writePackets(Job& job) {
    for (;;) {
        const int received = avcodec_receive_packet(job.codec.get(), job.packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        av_packet_rescale_ts(job.packet.get(), job.codec->time_base, job.stream->time_base);
        job.packet->stream_index = job.stream->index;
        if (av_interleaved_write_frame(job.output.get(), job.packet.get()) < 0) return false;
    }
}

void setText(AVFormatContext* output, const char* key, const char* text) {
    if (text != nullptr && *text != '\0') av_dict_set(&output->metadata, key, text, 0);
}

int listCodings(CodingList* list) {
    if (list == nullptr) return 1;
    list->count = 1;
    list->identifiers = codingIdentifiers;
    list->names = codingNames;
    list->descriptions = codingDescriptions;
    list->formats = codingFormats;
    return 0;
}

int beginJob(void** handle, JobRecord* record) {
    if (handle == nullptr || record == nullptr || record->outputFile == nullptr) return 1;
    *handle = nullptr;
    AVFormatContext* opened = nullptr;
    // The protocol prefix keeps a colon in the name from choosing another protocol.
    const std::string url = std::string("file:") + record->outputFile;
    if (avformat_alloc_output_context2(&opened, nullptr, "rm", url.c_str()) < 0 || opened == nullptr) return 1;
    auto job = std::make_unique<Job>();
    job->output.reset(opened);
    setText(opened, "title", record->title);
    setText(opened, "author", record->author);
    setText(opened, "copyright", record->copyright);
    if (avio_open(&opened->pb, url.c_str(), AVIO_FLAG_WRITE) < 0) return 1;
    *handle = job.release();
    return 0;
}

bool openCoder(Job& job) {
    const AVCodec* coder = avcodec_find_encoder(AV_CODEC_ID_RA_144);
    if (coder == nullptr) return false;
    job.codec.reset(avcodec_alloc_context3(coder));
    if (!job.codec) return false;
    AVCodecContext* context = job.codec.get();
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = CodecRealAudioEncoder::codingRate;
    context->time_base = AVRational { 1, CodecRealAudioEncoder::codingRate };
    av_channel_layout_default(&context->ch_layout, CodecRealAudioEncoder::codingChannels);
    if (job.output->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, coder, nullptr) < 0 || context->frame_size <= 0) return false;
    job.frame.reset(av_frame_alloc());
    job.packet.reset(av_packet_alloc());
    if (!job.frame || !job.packet) return false;
    job.frame->nb_samples = context->frame_size;
    job.frame->format = context->sample_fmt;
    job.frame->sample_rate = context->sample_rate;
    if (av_channel_layout_copy(&job.frame->ch_layout, &context->ch_layout) < 0) return false;
    if (av_frame_get_buffer(job.frame.get(), 0) < 0) return false;
    job.blockBytes = context->frame_size * bytesPerSample * CodecRealAudioEncoder::codingChannels;
    return true;
}

int addStream(void* handle, void** streamHandle, StreamRecord* record) {
    auto* job = static_cast<Job*>(handle);
    if (job == nullptr || streamHandle == nullptr || record == nullptr || job->stream != nullptr) return 1;
    *streamHandle = nullptr;
    if (record->identifier[0] != codingIdentifiers[0] || record->identifier[1] != codingIdentifiers[1] ||
        record->sampleRate != CodecRealAudioEncoder::codingRate ||
        record->channels != CodecRealAudioEncoder::codingChannels ||
        record->bitsPerSample != CodecRealAudioEncoder::codingBits)
        return 1;
    if (!openCoder(*job)) return 1;
    job->stream = avformat_new_stream(job->output.get(), nullptr);
    if (job->stream == nullptr || avcodec_parameters_from_context(job->stream->codecpar, job->codec.get()) < 0)
        return 1;
    job->stream->time_base = job->codec->time_base;
    if (avformat_write_header(job->output.get(), nullptr) < 0) {
        job->stream = nullptr;
        return 1;
    }
    record->blockSize = job->blockBytes;
    *streamHandle = job;
    return 0;
}

int encodeBlock(void* handle, void* streamHandle, BlockRecord* record) {
    auto* job = static_cast<Job*>(handle);
    if (job == nullptr || streamHandle != job || job->stream == nullptr || record == nullptr ||
        record->data == nullptr || record->byteCount != job->blockBytes)
        return 1;
    AVFrame* frame = job->frame.get();
    if (av_frame_make_writable(frame) < 0) return 1;
    std::memcpy(frame->data[0], record->data, static_cast<std::size_t>(job->blockBytes));
    frame->pts = job->nextPts;
    job->nextPts += frame->nb_samples;
    if (avcodec_send_frame(job->codec.get(), frame) < 0 || !writePackets(*job)) {
        job->failed = true;
        return 1;
    }
    record->nextBlockSize = job->blockBytes;
    return 0;
}

int endStream(void* handle, void* streamHandle, int) {
    auto* job = static_cast<Job*>(handle);
    if (job == nullptr || streamHandle != job || job->stream == nullptr) return 1;
    if (avcodec_send_frame(job->codec.get(), nullptr) < 0 || !writePackets(*job)) job->failed = true;
    return job->failed ? 1 : 0;
}

int endJob(void* handle) {
    std::unique_ptr<Job> job(static_cast<Job*>(handle));
    if (!job) return 1;
    bool written = job->stream != nullptr && !job->failed && av_write_trailer(job->output.get()) == 0;
    if (job->output->pb != nullptr) {
        avio_flush(job->output->pb);
        written = written && job->output->pb->error == 0;
        written = avio_closep(&job->output->pb) == 0 && written;
    }
    return written ? 0 : 1;
}

int cleanUp() {
    return 0;
}

}  // namespace realaudio_builtin

void* CodecRealAudioEncoder::resolve(int ordinal) {
    using namespace realaudio_builtin;
    switch (ordinal) {
    case listCodingsOrdinal: return reinterpret_cast<void*>(&listCodings);
    case beginJobOrdinal: return reinterpret_cast<void*>(&beginJob);
    case addStreamOrdinal: return reinterpret_cast<void*>(&addStream);
    case encodeBlockOrdinal: return reinterpret_cast<void*>(&encodeBlock);
    case endStreamOrdinal: return reinterpret_cast<void*>(&endStream);
    case endJobOrdinal: return reinterpret_cast<void*>(&endJob);
    case cleanUpOrdinal: return reinterpret_cast<void*>(&cleanUp);
    default: return nullptr;
    }
}
