#pragma once

// The WAVE file one grabbed track goes to: 44100 Hz, 16-bit, stereo, written
// sector by sector. Its name is claimed by an exclusive create, so a file that
// appears meanwhile is never overwritten.

#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <cstdint>

class AudioFile;
class CmText;

class CdTrackFile {
public:
    static constexpr float sampleRate = 44100.0f;
    static constexpr int bitsPerSample = 16;
    static constexpr int channelCount = 2;

    CdTrackFile() = default;
    ~CdTrackFile();
    CdTrackFile(const CdTrackFile&) = delete;
    CdTrackFile& operator=(const CdTrackFile&) = delete;

    // "<folder><name>.wav"; when that exists "<folder><name>-1.wav", and when
    // that exists too the next unique name.
    bool create(const CmText& folder, const CmText& name);
    bool writeFrames(const std::int16_t* frames, int count);
    // Completes the header; false when the file could not be finished.
    bool finish();
    // Closes and deletes a file that is not finished.
    void discard();

    const FNPath& getPath() const { return path; }

private:
    FNPath path;
    FSharedHolder<AudioFile> file;
    bool open { false };
};
