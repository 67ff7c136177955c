#pragma once

// One parsed AC-3 (Dolby Digital) sync frame header: the syncinfo and bit stream
// information of ATSC A/52, in either byte order or behind a 16-byte time-stamp
// header. It gives an AC-3 file its format, its information text and its origin time.

#include <cstdint>

class CmText;

class AC3FrameHeader {
public:
    // The byte order of a frame, or the time-stamp header in front of it.
    static constexpr int timeStamped = 0;
    static constexpr int bigEndian = 1;
    static constexpr int byteSwapped = 2;
    static constexpr int timeStampSize = 16;
    // The first bytes of a time-stamp header.
    static constexpr std::uint8_t timeStampMark0 = 0x01;
    static constexpr std::uint8_t timeStampMark1 = 0x10;
    static constexpr std::uint8_t syncHigh = 0x0B;
    static constexpr std::uint8_t syncLow = 0x77;
    // Bytes parseFrameSize needs: the syncinfo, behind a time-stamp header at most.
    static constexpr int syncInfoBytes = timeStampSize + 8;
    // The largest frame: 640 kbit/s at 32 kHz, with a time-stamp header.
    static constexpr int largestFrameSize = 3840 + timeStampSize;

    // The frame size in bytes (a time-stamp header included), or -1 for an invalid
    // header. A buffer shorter than the frame answers the size from the syncinfo alone.
    int parse(const std::uint8_t* buffer, int length);
    // The frame size from the syncinfo alone; -1 when it is invalid. Reads syncInfoBytes.
    int parseFrameSize(const std::uint8_t* buffer);
    // The next n bits of the frame, most significant first.
    std::uint32_t readBits(const std::uint8_t* frame, int n);
    // Full-band channels of the coding mode, plus the LFE channel.
    int getChannelCount() const;
    int getBitRate() const { return bitRate * 1000; }
    // Appends the translated description: size, byte order, modes, levels, time code.
    void describe(CmText& text) const;
    // The time code in seconds.
    double getStartTime() const;
    void clear() { *this = AC3FrameHeader(); }

    int kind { bigEndian };
    int frameSize { 0 };
    int sampleRate { 0 };
    std::int8_t frameSizeCode { 0 };
    // kbit/s.
    int bitRate { 0 };
    std::int8_t bsid { 0 };
    std::int8_t bsmod { 0 };
    std::int8_t acmod { 0 };
    std::int8_t cmixlev { 0 };
    std::int8_t surmixlev { 0 };
    std::int8_t dsurmod { 0 };
    bool lfeon { false };
    std::int8_t dialnorm { 0 };
    bool compre { false };
    std::int8_t compr { 0 };
    bool langcode { false };
    std::int8_t langcod { 0 };
    bool audprodie { false };
    // dB SPL: the stream's mixlevel + 80.
    std::int8_t mixLevel { 0 };
    std::int8_t roomType { 0 };
    // The second programme of the 1+1 mode.
    std::int8_t dialnorm2 { 0 };
    bool compr2e { false };
    std::int8_t compr2 { 0 };
    bool langcod2e { false };
    std::int8_t langcod2 { 0 };
    bool audprodi2e { false };
    std::int8_t mixLevel2 { 0 };
    std::int8_t roomType2 { 0 };
    bool copyright { false };
    bool original { false };
    bool timeCode1 { false };
    bool timeCode2 { false };
    std::int8_t hours { 0 };
    std::int8_t minutes { 0 };
    std::int8_t seconds { 0 };
    std::int8_t frames { 0 };
    std::int8_t frameFraction { 0 };
    std::int32_t sampleOffset { 0 };
    bool addbsie { false };
    std::int8_t addbsil { 0 };
    float frameRate { 30.0f };
    int bitPosition { 0 };

private:
    // Where the AC-3 frame starts in the buffer and the kind it has; -1 when it starts no frame.
    int locateFrame(const std::uint8_t* buffer);
    int parseSyncInfo(const std::uint8_t* frame);
    bool parseBitStreamInfo(const std::uint8_t* frame);
    void readTimeStamp(const std::uint8_t* buffer);
};

// The offset of the first frame start (a time-stamp header's when the frame has one);
// -1 when the buffer holds none.
int findAC3Sync(const std::uint8_t* buffer, int length);
