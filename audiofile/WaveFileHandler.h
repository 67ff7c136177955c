#pragma once

// The format handler of RIFF/WAVE files, Broadcast Wave files with a "bext"
// chunk among them: reads a header into the file's format, regions (as cue
// point pairs) and attributes, writes the header of a new file, and rewrites it
// in place once samples were appended or regions or attributes changed.
//
// Every chunk with an odd size is followed by a pad byte, as RIFF readers
// expect; an odd alignment chunk of older files, written without one, still reads.
// A new file holds only chunks with something in them: a cue chunk only for a
// region, sized to its cue points, no filler, and a fact chunk with the frame count
// beside a format other than PCM.

#include "audiofile/AudioFileHandler.h"

#include <cstdint>

class CodecAttributes;
class FFileType;
class FPath;
class FStream;
struct UTranslationRecord;

class WaveFileHandler : public AudioFileHandler {
    TARVEX_CLASS(WaveFileHandler)

    // The kinds of waveFileType.
    static constexpr int waveKind = 0;
    static constexpr int broadcastWaveKind = 1;
    // Names of the start-up hook and the file types.
    static constexpr const char* hookName = "WaveFileHandler";
    static UTranslationRecord waveDescription;
    static UTranslationRecord broadcastWaveDescription;
    // The largest RIFF size and data chunk a 32-bit size field can state.
    static constexpr std::int64_t riffLimit = 0xFFFFFFFFLL;
    // Channel names of the extensible channel mask, bit 0 first.
    static constexpr int maskedChannelNames = 18;
    static const char* const channelNames[maskedChannelNames];

    // Sets the file's region limit to 1: a written header has room for one region.
    explicit WaveFileHandler(AudioFile* file);

    // A path of the Broadcast Wave type gets default broadcast attributes, any
    // other loses them; then the base create.
    bool create() override;
    bool readHeader() override;
    bool writeHeader() override;
    bool updateHeader() override;
    // Clones of the broadcast and codec attributes; the origin time only beside broadcast attributes.
    void takeAttributes(const AudioAttributeList& attributes) override;
    // Fewer than 3 channels need no codec attributes.
    void adjustAttributes() override;
    // From 3 channels on, named by the extensible channel mask.
    bool getChannelSuffix(int channel, CmText& text) override;
    // Stops at the size a RIFF file can state: frames beyond it are refused.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;

    // The "Wave File" type for waveKind, the "Broadcast Wave File" type for broadcastWaveKind, else null.
    static const FFileType* waveFileType(int kind);
    static const FFileType* broadcastWaveFileType() { return waveFileType(broadcastWaveKind); }
    // The type a file's first bytes show, or null.
    static const FFileType* detectWaveFileType(const void* buffer, int length);
    static AudioFileHandler* createWaveFileHandler(AudioFile* file);
    // What the start-up hook does: describes the types, adds the detector,
    // registers the handler and sets the default broadcast texts. Runs once.
    static bool registerWaveFileHandler();

private:
    struct ChunkHeader;
    struct ReadWalk;
    struct UpdateWalk;
    struct PcmValues;

    // Reading
    bool readChunks();
    bool readChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readRiffChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readFormatChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readDataChunk(ReadWalk& walk, const ChunkHeader& chunk);
    bool readCueChunk(const ChunkHeader& chunk);
    bool readBroadcastChunk(const ChunkHeader& chunk);
    CodecAttributes* codecAttributesToFill();

    // Writing
    PcmValues pcmValues() const;
    bool chooseFormat(PcmValues& values, std::int32_t& tag, CodecAttributes*& codec);
    void synchroniseOriginTime();
    void writeFormatChunk(std::int32_t tag, const PcmValues& values, const CodecAttributes* codec);
    void writeCueChunk(bool region, std::int64_t start, std::int64_t end);

    // Updating
    bool updateChunks();
    bool updateChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateFormatChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateCueChunk(const ChunkHeader& chunk);
    bool updateFactChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateDataChunk(UpdateWalk& walk, const ChunkHeader& chunk);
    bool updateBroadcastChunk(const ChunkHeader& chunk);

    // Where the chunk after this one starts.
    std::int64_t nextChunkPosition(const ChunkHeader& chunk);
    bool looksLikeChunkAt(std::int64_t position);

    // What the header is read from and written to: a buffer over the file
    // stream while a header is read, else the file stream itself.
    FStream* io { nullptr };
};
