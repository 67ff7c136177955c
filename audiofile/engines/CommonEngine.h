#pragma once

// The export engine that writes plain sample files: one AudioFile per output (one per
// channel when split), each block written as whole frames. Its subclasses differ in the
// file type and in what they attach to a new file (prepareFile).
//
// An interleaved export over an existing file goes to a replacement beside it, which takes
// the file's name only when the export succeeded (commitOutput); a failed or aborted export
// leaves the old file as it was.

#include "audiofile/engines/CoderEngine.h"

#include <memory>
#include <vector>

class AudioFile;
class FFileStream;
struct UTranslationRecord;

class CommonEngine : public CoderEngine {
    TARVEX_CLASS(CommonEngine)

    // Name suffixes of split files.
    static UTranslationRecord leftSuffix;
    static UTranslationRecord rightSuffix;
    static constexpr const char* numberSuffix { "%d." };

    CommonEngine();
    // Settings, open flag and the output files (shared).
    CommonEngine(const CommonEngine& other);
    ~CommonEngine() override;

    // From 3 channels on, the export takes the output's channel count.
    bool initialize() override;
    bool openOutput(FNPath* path) override;
    bool closeOutput() override;
    // Puts every replacement under its target's name; false when one could not be.
    bool commitOutput() override;
    bool finish() override;
    // -1 when not open, for an index without a file or a frame size of 0.
    int writeSamples(int fileIndex, int byteCount, const void* data) override;
    // For each new file after its format is set and before it is created.
    virtual bool prepareFile(AudioFile* file);

    bool isOpen() const { return open; }
    bool allowsFloat() const { return floatAllowed; }
    int getOutputFileCount() const { return static_cast<int>(outputFiles.size()); }
    AudioFile* getOutputFile(int index) const;

protected:
    bool floatAllowed { true };

private:
    struct Output;

    FSharedHolder<FNPath> pathForFile(FNPath* path, int file, int files) const;
    bool createFile(FNPath* path, bool replaceExisting);
    void dropOutputs();

    std::vector<std::unique_ptr<Output>> outputFiles;
    bool open { false };
};
