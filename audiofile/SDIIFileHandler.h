#pragma once

// The format handler of Sound Designer II files, as Macintosh volumes hold
// them: the data fork is nothing but big-endian interleaved frames, and the
// format lies in three text resources of the resource fork ('STR ' 1000 bytes
// per sample, 1001 sample rate, 1002 channels).
//
// Away from the Macintosh the resource fork travels beside the data: as the
// extended attribute "user.AFP_Resource" of the file, as a file of the same
// name in the folder ".HSResource" beside it (what Macintosh file services
// give other systems), or as "._<name>" (what Mac OS X and libsndfile write on
// foreign volumes, raw or in an AppleDouble container). A new file gets its
// fork in ".HSResource" and, where the file system takes it, as the attribute.

#include "audiofile/AudioFileHandler.h"

#include <string>

class FFileType;
class FNPath;
class FPath;
struct UTranslationRecord;

class SDIIFileHandler : public AudioFileHandler {
    TARVEX_CLASS(SDIIFileHandler)

    static constexpr int sdiiKind = 0;
    static constexpr const char* hookName = "SDIIFileHandler";
    static constexpr const char* forkAttribute = "user.AFP_Resource";
    static constexpr const char* forkFolder = ".HSResource";
    static constexpr const char* appleDoublePrefix = "._";
    static constexpr int sampleSizeId = 1000;
    static constexpr int sampleRateId = 1001;
    static constexpr int channelsId = 1002;
    // The most of one format resource that is read.
    static constexpr int largestResource = 100;
    static UTranslationRecord sdiiDescription;

    explicit SDIIFileHandler(AudioFile* file);

    // Integer samples of 8 to 24 bits and 32-bit floats: four bytes per sample
    // always mean floats here, so 32-bit integers and offset 8-bit samples are refused.
    bool create() override;
    // A file without a reachable fork, without the sample size or rate, or with
    // 0 bytes per sample or 0 channels is refused.
    bool readHeader() override;
    // The samples start at 0 and carry no length: both write the resource fork.
    bool writeHeader() override;
    bool updateHeader() override;

    // The "SoundDesigner II File" type for sdiiKind, else null.
    static const FFileType* sdiiFileType(int kind);
    static AudioFileHandler* createSdiiFileHandler(AudioFile* file);
    // A reachable fork holding the sample size and the sample rate.
    static bool probeSdiiFile(FPath* path);
    static bool registerSdiiFileHandler();

    // The fork a file of that format has.
    static std::string resourceForkFor(int bytesPerSample, double sampleRate, int channels);
    // Writes the fork of the file's format beside its path: true when the
    // ".HSResource" copy was written (the attribute is written where it can be).
    static bool writeResourceFork(AudioFile* file);
    // Deletes the ".HSResource" copy of the path's fork.
    static bool removeResourceFork(FNPath* dataPath);
    // ".HSResource/<name>" and "._<name>" beside the path.
    static std::string forkFolderPath(const FNPath* dataPath);
    static std::string appleDoublePath(const FNPath* dataPath);
};
