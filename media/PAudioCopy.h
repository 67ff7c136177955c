#pragma once

// Writes the audio of a stream (a clip's edited audio, say) into a new file
// of the stream's format, block by block, with progress and abort.

#include <cstdint>
#include <functional>

class AudioAccessor;
class AudioFile;
class AudioStream;
class FNPath;

class PAudioCopy {
public:
    static constexpr std::int64_t blockFrames { 16384 };
    // Told the frames done after each block; false aborts.
    using Progress = std::function<bool(std::int64_t framesDone)>;

    // The new file on the path, closed and retained for the caller; null when it cannot
    // be created or the copy fails or is aborted (the file is then removed).
    static AudioFile* copyAudioToNewFile(AudioStream* source, FNPath* target, const Progress& progress);
    // True when every frame was copied and nothing aborted.
    static bool copyAudioFrames(AudioAccessor& reader, AudioAccessor& writer, const Progress& progress);
};
