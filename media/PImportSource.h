#pragma once

// The audio of one file as the import reads it: through the program's own
// file handlers when they read its samples directly, else decoded by the codec
// layer (a coded file, which the import must always convert). It writes that
// audio into new files: whole, in another rate and width, or one file per channel.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AudioFile;
class CodecMediaFile;
class FNPath;

class PImportSource {
public:
    // Frames read and written at a time.
    static constexpr std::int64_t blockFrames { 16384 };
    // The sample width of floating-point samples.
    static constexpr int floatBits { 32 };

    enum class Result { done, failed, aborted };
    // Told the frames done so far after each block; false aborts.
    using Progress = std::function<bool(std::int64_t framesDone)>;

    PImportSource();
    PImportSource(const PImportSource&) = delete;
    PImportSource& operator=(const PImportSource&) = delete;
    ~PImportSource();

    // False when neither the file handlers nor the codec layer read the file's
    // audio. The stream counts the audio streams of a coded file (a video's).
    bool open(FNPath* path, int stream = 0);
    bool isOpen() const { return plain.get() != nullptr || codedFile != nullptr; }
    // A coded source is converted on import: decoded by the codec layer, or by
    // the file's own handler.
    bool isCoded() const { return codedFile != nullptr || decodedByHandler; }
    // Plain files only: the file the handlers read.
    AudioFile* getFile() const { return plain.get(); }
    float getSampleRate() const { return sampleRate; }
    int getBitsPerSample() const { return bitsPerSample; }
    int getChannelCount() const { return channels; }
    std::int64_t getFrameCount() const { return frames; }
    // The channel's name where the file names its channels.
    bool getChannelName(int channel, CmText& name) const;

    // A new file at the path with this source's format (a coded source: plain
    // samples), changed to the rate and width given. Null when it cannot be made.
    AudioFile* createTarget(FNPath* path, float rate, int bits, int channelCount) const;
    // Writes all frames into the target, converting on the way.
    Result copyInto(AudioFile* target, const Progress& progress);
    // Writes channel n into targets[n] (mono files).
    Result splitInto(const std::vector<AudioFile*>& targets, const Progress& progress);

private:
    Result copyPlain(AudioFile* target, const Progress& progress);
    Result copyCoded(AudioFile* target, const Progress& progress);
    Result copyDecoded(AudioFile* target, const Progress& progress);

    FSharedHolder<AudioFile> plain;
    std::unique_ptr<CodecMediaFile> codedFile;
    bool decodedByHandler { false };
    float sampleRate { 0.0f };
    int bitsPerSample { 0 };
    int channels { 0 };
    std::int64_t frames { 0 };
    int codedStream { 0 };
};
