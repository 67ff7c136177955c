#include "audio/editors/PBounceWriter.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int scaledSampleBits { 32 };

std::int64_t toFrames(double seconds, double rate) {
    return std::llround(seconds * rate);
}

}  // namespace

// The segment's target is held as an object: an audio file is no plain stream.
AudioStream* PBounceWriter::streamOf(const PAudioSegment* segment) {
    if (CmObject* substitute = segment->getSubstituteStream()) return dynamic_cast<AudioStream*>(substitute);
    return dynamic_cast<AudioStream*>(segment->getTarget());
}

PBounceWriter::Outcome PBounceWriter::write(AudioFile* file, const std::vector<FSharedHolder<PAudioSegment>>& segments,
                                            std::int64_t frames, Progress* shown) {
    progress = shown;
    AudioAccessor writer(file, AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, true);
    if (!writer.isValid()) return Outcome::fileError;
    rate = writer.getSampleRate();
    fillSilence(writer);
    std::int64_t position = 0;
    for (const FSharedHolder<PAudioSegment>& segment : segments) {
        if (segment->getLength() <= 0.0) continue;
        const std::int64_t start = std::min(toFrames(segment->getStart(), rate), frames);
        const Outcome caughtUp = writeSilence(writer, start - position);
        if (caughtUp != Outcome::written) return caughtUp;
        position = std::max(position, start);
        const std::int64_t end = std::min(toFrames(segment->getStart() + segment->getLength(), rate), frames);
        if (end <= position) continue;
        const Outcome made = streamOf(segment.get()) ? writeSegment(writer, segment.get(), end - position)
                                                     : writeSilence(writer, end - position);
        if (made != Outcome::written) return made;
        position = end;
    }
    return writeSilence(writer, frames - position);
}

void PBounceWriter::fillSilence(const AudioAccessor& writer) {
    const auto bytes = static_cast<std::size_t>(blockFrames * writer.getFrameSize());
    const bool unsignedBytes = writer.getBitsPerSample() == 8 && writer.getSampleType() != AudioStream::floatSamples;
    silence.assign(bytes, unsignedBytes ? 128 : 0);
}

PBounceWriter::Outcome PBounceWriter::writeSilence(AudioAccessor& writer, std::int64_t count) {
    while (count > 0) {
        const std::int64_t block = std::min(blockFrames, count);
        const Outcome done = written(writer, block, silence.data());
        if (done != Outcome::written) return done;
        count -= block;
    }
    return Outcome::written;
}

// The segment's frames in the writer's format; a gain other than 1 is applied
// to floating-point samples, after which the writer takes the file's format back.
PBounceWriter::Outcome PBounceWriter::writeSegment(AudioAccessor& writer, PAudioSegment* segment, std::int64_t count) {
    AudioStream* stream = streamOf(segment);
    if (!stream) return Outcome::fileError;
    AudioAccessor reader(stream, 0, true);
    if (!reader.isValid()) return Outcome::fileError;
    const float gain = segment->getGain();
    const bool scaled = gain != 1.0f;
    if (scaled) {
        writer.setSampleType(AudioStream::floatSamples);
        writer.setBitsPerSample(scaledSampleBits);
    }
    reader.copyFormat(&writer);
    reader.setPosition(toFrames(segment->getOffset(), stream->getSampleRate()));
    buffer.resize(static_cast<std::size_t>(blockFrames * writer.getFrameSize()));
    Outcome outcome = Outcome::written;
    while (count > 0 && outcome == Outcome::written) {
        const std::int64_t got = reader.readFrames(std::min(blockFrames, count), buffer.data());
        if (got <= 0) {
            outcome = Outcome::fileError;
            break;
        }
        if (scaled) {
            auto* samples = reinterpret_cast<float*>(buffer.data());
            const std::int64_t values = got * writer.getChannelCount();
            for (std::int64_t n = 0; n < values; ++n) samples[n] *= gain;
        }
        outcome = written(writer, got, buffer.data());
        count -= got;
    }
    if (scaled) writer.setFormatFrom(writer.getStream(), false);
    return outcome;
}

PBounceWriter::Outcome PBounceWriter::written(AudioAccessor& writer, std::int64_t count, const void* frames) {
    if (writeBlock(writer, count, frames) != count) return Outcome::fileError;
    if (progress && !progress->advance(count)) return Outcome::cancelled;
    return Outcome::written;
}

std::int64_t PBounceWriter::writeBlock(AudioAccessor& writer, std::int64_t count, const void* frames) {
    return writer.writeFrames(count, frames, false);
}
