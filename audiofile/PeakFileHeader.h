#pragma once

// The 96-byte header of a peak file: magic, then seven 32-bit words stored
// big-endian, then the audio file's location (or a hash standing for it), so a
// peak folder can tell which audio file and which length a file describes.

#include <cstdint>

class AudioStream;
class FFileStream;
class FNPath;

struct PeakFileHeader {
    static constexpr int byteSize = 96;
    static constexpr int nameCapacity = 64;
    static constexpr std::int32_t currentVersion = 100;
    static constexpr std::int32_t framesPerPeak = 256;
    static constexpr std::int32_t reservedWord = -1;

    char magic[4] { 'P', 'I', 'F', 'F' };
    std::int32_t version { currentVersion };
    std::int32_t headerSize { byteSize };
    std::int32_t channels { 0 };
    std::int32_t length { 0 };  // frames, low 32 bits
    std::int32_t peakFrames { framesPerPeak };
    std::int32_t reserved { reservedWord };
    std::uint32_t nameHash { 0 };
    char name[nameCapacity] {};

    // The magic, a version of 100 or lower, channels above 0, and 256 frames per
    // peak: pairs of any other run length would be drawn at the wrong places.
    bool isValid() const;
    // Magic, version, channels and length; with names also the hash and the name ignoring case.
    bool matches(const PeakFileHeader& other, bool withNames) const;

    void toBytes(std::uint8_t* bytes) const;
    void fromBytes(const std::uint8_t* bytes);
    // From the file's start; a short file leaves the unread fields as they were.
    bool readFrom(FFileStream* file);
    bool writeTo(FFileStream* file) const;
};

// Sums the path's components ('/' separates them) so that equal paths give
// equal numbers whatever the letter case.
std::uint32_t peakNameHash(const char* text);

// The header describing the stream, naming audioPath (the stream's own path when null).
void fillPeakFileHeader(AudioStream* stream, PeakFileHeader& header, const FNPath* audioPath);

// Opens the file for reading, reads and validates its header; false when
// unreadable or invalid.
bool readPeakFileHeaderAt(FNPath* peakPath, PeakFileHeader& header);
