#pragma once

// The format handler of the big-endian IFF family: AIFF files, AIFC files
// (written for 32-bit float samples; read uncompressed or float) and REX loops,
// AIFF files whose "APPL" chunk carries slice data. Reads a header into the
// file's format, regions (marker pairs and instrument loops) and attributes,
// writes the header of a new file and rewrites it in place.
//
// Every chunk is padded to an even size, as IFF readers expect.

#include "audiofile/AudioFileHandler.h"

#include <cstdint>

class FFileType;
class FStream;
struct UTranslationRecord;

class AIFFFileHandler : public AudioFileHandler {
    TARVEX_CLASS(AIFFFileHandler)

    // The kinds of aiffFileType.
    static constexpr int aiffKind = 0;
    static constexpr int aifcKind = 1;
    static constexpr const char* hookName = "AIFFFileHandler";
    static UTranslationRecord aiffDescription;
    static UTranslationRecord aifcDescription;
    static UTranslationRecord rexDescription;
    // The FORM size field counts everything behind it in 32 bits.
    static constexpr std::int64_t formLimit = 0xFFFFFFFFLL;
    // The extended sample rate field.
    static constexpr int extendedSize = 10;

    // Sets the file's region limit to 1.
    explicit AIFFFileHandler(AudioFile* file);

    // Unsigned samples cannot be stored: fails for sample type 0.
    bool create() override;
    bool readHeader() override;
    bool writeHeader() override;
    bool updateHeader() override;
    // Stops at the frame count and size the 32-bit fields can state.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;

    // The "AIFF File" type for aiffKind, the "AIFC File" type for aifcKind, else null.
    static const FFileType* aiffFileType(int kind);
    static const FFileType* rexFileType();
    static const FFileType* detectAiffFileType(const void* buffer, int length);
    static const FFileType* detectAifcFileType(const void* buffer, int length);
    static AudioFileHandler* createAiffFileHandler(AudioFile* file);
    // What the start-up hook does: describes the types, adds the detectors and
    // registers the handler for the three types. Runs once.
    static bool registerAiffFileHandler();

    // The big-endian 80-bit extended format of the sample rate.
    static void doubleToExtended(double value, unsigned char* bytes);
    static double extendedToDouble(const unsigned char* bytes);

private:
    struct ChunkHeader;
    struct ReadWalk;
    struct UpdateWalk;

    // Reading
    bool readChunks();
    bool readChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readFormChunk(ReadWalk& walk);
    bool readCommonChunk(ReadWalk& walk);
    bool readCompression();
    bool readSoundChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readMarkerChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readInstrumentChunk(ReadWalk& walk);
    bool readApplicationChunk(ReadWalk& walk, const ChunkHeader& chunk);
    void readRexBody(const ChunkHeader& chunk);
    bool skipMarkerName(const ChunkHeader& chunk);
    void cutLengthToFile();
    void makeRegions(const ReadWalk& walk);

    // Writing
    void writeCommonChunk(bool aifc);
    void writeMarkerChunk(int markers);
    void writeInstrumentChunk();
    // The frame of marker k (from 0) as the regions give it.
    std::int64_t markerFrame(int k);

    // Updating
    bool updateChunks();
    bool updateChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateFormChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateCommonChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateMarkerChunk(const ChunkHeader& chunk);
    bool updateInstrumentChunk();
    bool updateSoundChunk(UpdateWalk& walk, const ChunkHeader& chunk);

    // What the header is read from and written to: a buffer over the file
    // stream while a header is read, else the file stream itself.
    FStream* io { nullptr };
};
