#pragma once

// Writes a copy of a media file in which one audio stream carries the audio
// of another file: every other stream is copied packet by packet, the new
// audio is encoded in the replaced stream's codec (or the container's own
// audio codec when that one cannot be written) at the replaced stream's rate.

#include <functional>

class CodecAudioReplacement {
public:
    enum class Result { done, failed, aborted };
    // Asked after each block of audio; false aborts.
    using Progress = std::function<bool()>;

    // The output's container follows its name's extension; the caller removes
    // the output after a failure or an abort.
    static Result replace(const char* mediaPath, int audioStream, const char* audioPath, const char* outputPath,
                          const Progress& progress);
};
