#pragma once

// Writes what a track plays over a span, as collected file segments, into an
// audio file: silence where nothing plays, each segment's audio read through
// its own accessor in the file's format, scaled by the segment's gain in
// floating point only when the gain is not 1. Audio moves through one
// reusable buffer in blocks of at most 5000 frames.

#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"

#include <cstdint>
#include <vector>

class AudioAccessor;
class AudioFile;
class AudioStream;

class PBounceWriter {
public:
    enum class Outcome { written, cancelled, fileError };
    // Told of every block written; answers false to cancel.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual bool advance(std::int64_t frames) = 0;
    };

    static constexpr std::int64_t blockFrames { 5000 };

    virtual ~PBounceWriter() = default;

    // The audio stream a segment reads (its substitute when it has one); null for silence.
    static AudioStream* streamOf(const PAudioSegment* segment);

    // The file is created and open for writing; frames is the span's length in its frames.
    Outcome write(AudioFile* file, const std::vector<FSharedHolder<PAudioSegment>>& segments, std::int64_t frames,
                  Progress* progress);

protected:
    // One block to the file; the frames written.
    virtual std::int64_t writeBlock(AudioAccessor& writer, std::int64_t count, const void* frames);

private:
    Outcome writeSilence(AudioAccessor& writer, std::int64_t count);
    Outcome writeSegment(AudioAccessor& writer, PAudioSegment* segment, std::int64_t count);
    Outcome written(AudioAccessor& writer, std::int64_t count, const void* frames);
    void fillSilence(const AudioAccessor& writer);

    std::vector<std::uint8_t> buffer {};
    std::vector<std::uint8_t> silence {};
    Progress* progress { nullptr };
    double rate { 0.0 };
};
