#include "media/PImportSource.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "platform/codec/CodecMediaFile.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The plain samples a coded source is decoded into for a file of that width and type.
CodecMediaFile::Target decodingTarget(float rate, int bits, int sampleType) {
    CodecMediaFile::Target target;
    target.sampleRate = static_cast<int>(rate);
    if (sampleType == AudioStream::floatSamples) {
        target.bits = PImportSource::floatBits;
        target.sampleKind = CodecMediaFile::floatSamples;
    } else if (bits <= 8) {
        target.bits = 8;
        target.sampleKind = CodecMediaFile::unsignedSamples;
    } else {
        target.bits = bits <= 16 ? 16 : 32;
    }
    return target;
}

// What a writer's caller side looks like for decoded samples of the target.
void showDecodedFormat(AudioAccessor& writer, const CodecMediaFile::Target& target, int channels) {
    writer.setSampleRate(static_cast<float>(target.sampleRate));
    writer.setSampleType(target.sampleKind == CodecMediaFile::floatSamples      ? AudioStream::floatSamples
                         : target.sampleKind == CodecMediaFile::unsignedSamples ? AudioStream::unsignedSamples
                                                                                : AudioStream::signedSamples);
    writer.setChannelLayout(AudioStream::interleaved);
    writer.setByteSwapped(false);
    writer.setChannelCount(channels);
    writer.setBitsPerSample(target.bits);
}

PImportSource::Result resultOf(CodecMediaFile::Result result) {
    switch (result) {
    case CodecMediaFile::Result::done: return PImportSource::Result::done;
    case CodecMediaFile::Result::aborted: return PImportSource::Result::aborted;
    default: return PImportSource::Result::failed;
    }
}

}  // namespace

PImportSource::PImportSource() = default;

PImportSource::~PImportSource() = default;

bool PImportSource::open(FNPath* path, int stream) {
    if (path == nullptr || isOpen()) return false;
    FSharedHolder<AudioFile> file(stream == 0 ? new AudioFile(path) : nullptr);
    const bool valid = file && file->isValid();
    const bool decoded = valid && !file->hasPlainSamples() && file->getHandler()->decodesSamples();
    if (valid && (decoded || file->hasPlainSamples())) {
        decodedByHandler = decoded;
        plain = std::move(file);
        sampleRate = plain->getSampleRate();
        bitsPerSample = plain->getBitsPerSample();
        channels = plain->getChannelCount();
        frames = plain->getLength();
        return channels > 0;
    }
    char full[FNPath::fullPathCapacity] {};
    path->copyFullPath(full);
    auto coded = std::make_unique<CodecMediaFile>();
    CodecMediaFile::StreamInfo info;
    if (!coded->open(full) || !coded->getAudioStreamInfo(stream, info) || info.channels <= 0 || info.sampleRate <= 0)
        return false;
    codedFile = std::move(coded);
    codedStream = stream;
    sampleRate = static_cast<float>(info.sampleRate);
    bitsPerSample = info.bitsPerSample > 0 ? info.bitsPerSample : 16;
    channels = info.channels;
    frames = static_cast<std::int64_t>(info.seconds * info.sampleRate + 0.5);
    return true;
}

bool PImportSource::getChannelName(int channel, CmText& name) const {
    return plain && plain->getChannelSuffix(channel, name) && name.getLength() > 0;
}

AudioFile* PImportSource::createTarget(FNPath* path, float rate, int bits, int channelCount) const {
    auto* target = new AudioFile(path);
    if (plain) target->copyFormat(plain.get());
    // A stored codec header describes the source's rate, width and channels; a
    // changed format is written as plain samples instead.
    if (!plain || rate != sampleRate || bits != bitsPerSample || channelCount != channels)
        target->removeAttribute(AudioAttribute::codecName);
    target->setChannelCount(channelCount);
    target->setSampleRate(rate);
    target->setBitsPerSample(bits);
    target->setSampleType(bits == PImportSource::floatBits ? AudioStream::floatSamples
                          : bits <= 8                      ? AudioStream::unsignedSamples
                                                           : AudioStream::signedSamples);
    if (target->getHandler() != nullptr && target->create()) return target;
    target->release();
    return nullptr;
}

PImportSource::Result PImportSource::copyInto(AudioFile* target, const Progress& progress) {
    if (target == nullptr || !isOpen()) return Result::failed;
    if (decodedByHandler) return copyDecoded(target, progress);
    return codedFile ? copyCoded(target, progress) : copyPlain(target, progress);
}

// The handler's decoder gives the source's own format; the writer converts.
PImportSource::Result PImportSource::copyDecoded(AudioFile* target, const Progress& progress) {
    FSharedHolder<AudioAccessor> writer(new AudioAccessor(target, AudioAccessor::writeAccess, true));
    if (!writer->isValid() || !plain->open(AudioStream::openRead)) return Result::failed;
    showDecodedFormat(*writer, decodingTarget(sampleRate, bitsPerSample, AudioStream::signedSamples), channels);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames * plain->getFrameSize()));
    std::int64_t done = 0;
    Result result = Result::done;
    while (done < frames) {
        const std::int64_t read = plain->readFrames(std::min<std::int64_t>(blockFrames, frames - done), block.data());
        if (read <= 0) break;
        done += read;
        if (writer->writeFrames(read, block.data(), done >= frames) <= 0) {
            result = Result::failed;
            break;
        }
        if (progress && !progress(done)) {
            result = Result::aborted;
            break;
        }
    }
    plain->close();
    return done == 0 && result == Result::done ? Result::failed : result;
}

// The writer on the target shows the source's own format, so the target's
// accessor does the rate and width conversion.
PImportSource::Result PImportSource::copyPlain(AudioFile* target, const Progress& progress) {
    FSharedHolder<AudioAccessor> reader(new AudioAccessor(plain.get(), 0, true));
    FSharedHolder<AudioAccessor> writer(new AudioAccessor(target, AudioAccessor::writeAccess, true));
    if (!reader->isValid() || !writer->isValid()) return Result::failed;
    writer->copyFormat(reader.get());
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames * reader->getFrameSize()));
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t read = reader->readFrames(blockFrames, block.data());
        if (read <= 0) return Result::failed;
        done += read;
        if (writer->writeFrames(read, block.data(), done >= frames) <= 0) return Result::failed;
        if (progress && !progress(done)) return Result::aborted;
        if (read < blockFrames) break;
    }
    return Result::done;
}

PImportSource::Result PImportSource::copyCoded(AudioFile* target, const Progress& progress) {
    FSharedHolder<AudioAccessor> writer(new AudioAccessor(target, AudioAccessor::writeAccess, true));
    if (!writer->isValid()) return Result::failed;
    const auto decoding = decodingTarget(target->getSampleRate(), target->getBitsPerSample(), target->getSampleType());
    showDecodedFormat(*writer, decoding, channels);
    std::int64_t done = 0;
    bool failed = false;
    const auto result = codedFile->decodeAudioStream(codedStream, decoding, [&](const void* data, std::int64_t count) {
        if (writer->writeFrames(count, data, false) <= 0) return !(failed = true);
        done += count;
        return !progress || progress(done);
    });
    if (failed) return Result::failed;
    return done == 0 && result == CodecMediaFile::Result::done ? Result::failed : resultOf(result);
}

PImportSource::Result PImportSource::splitInto(const std::vector<AudioFile*>& targets, const Progress& progress) {
    if (!isOpen() || static_cast<int>(targets.size()) != channels) return Result::failed;
    std::vector<FSharedHolder<AudioAccessor>> writers;
    for (AudioFile* target : targets) {
        writers.emplace_back(new AudioAccessor(target, AudioAccessor::writeAccess, true));
        if (!writers.back()->isValid()) return Result::failed;
    }
    // Samples of one channel side by side, the source's width each.
    auto distribute = [&](const std::uint8_t* frameData, std::int64_t count, int sampleBytes, bool last) {
        std::vector<std::uint8_t> lane(static_cast<std::size_t>(count * sampleBytes));
        const int frameBytes = sampleBytes * channels;
        for (int channel = 0; channel < channels; ++channel) {
            for (std::int64_t i = 0; i < count; ++i)
                std::memcpy(&lane[static_cast<std::size_t>(i * sampleBytes)],
                            frameData + i * frameBytes + channel * sampleBytes, static_cast<std::size_t>(sampleBytes));
            if (writers[static_cast<std::size_t>(channel)]->writeFrames(count, lane.data(), last) <= 0) return false;
        }
        return true;
    };
    std::int64_t done = 0;
    if (codedFile) {
        const auto decoding =
            decodingTarget(sampleRate, targets.front()->getBitsPerSample(), AudioStream::floatSamples);
        for (auto& writer : writers) showDecodedFormat(*writer, decoding, 1);
        bool failed = false;
        const auto result =
            codedFile->decodeAudioStream(codedStream, decoding, [&](const void* data, std::int64_t count) {
                if (!distribute(static_cast<const std::uint8_t*>(data), count, decoding.bits / 8, false))
                    return !(failed = true);
                done += count;
                return !progress || progress(done);
            });
        return failed ? Result::failed : resultOf(result);
    }
    if (decodedByHandler) {
        const auto decoding = decodingTarget(sampleRate, bitsPerSample, AudioStream::signedSamples);
        for (auto& writer : writers) showDecodedFormat(*writer, decoding, 1);
        if (!plain->open(AudioStream::openRead)) return Result::failed;
        std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames * plain->getFrameSize()));
        Result result = Result::done;
        while (done < frames) {
            const std::int64_t read =
                plain->readFrames(std::min<std::int64_t>(blockFrames, frames - done), block.data());
            if (read <= 0) break;
            done += read;
            if (!distribute(block.data(), read, plain->getFrameSize() / channels, done >= frames)) {
                result = Result::failed;
                break;
            }
            if (progress && !progress(done)) {
                result = Result::aborted;
                break;
            }
        }
        plain->close();
        return done == 0 && result == Result::done ? Result::failed : result;
    }
    FSharedHolder<AudioAccessor> reader(new AudioAccessor(plain.get(), 0, true));
    if (!reader->isValid()) return Result::failed;
    for (auto& writer : writers) {
        writer->copyFormat(reader.get());
        writer->setChannelCount(1);
    }
    const int sampleBytes = reader->getFrameSize() / channels;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames * reader->getFrameSize()));
    while (done < frames) {
        const std::int64_t read = reader->readFrames(blockFrames, block.data());
        if (read <= 0) return Result::failed;
        done += read;
        if (!distribute(block.data(), read, sampleBytes, done >= frames)) return Result::failed;
        if (progress && !progress(done)) return Result::aborted;
        if (read < blockFrames) break;
    }
    return Result::done;
}
