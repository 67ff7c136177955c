#include "codedaudio/AC3FrameHeader.h"

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// kbit/s of each pair of frame size codes.
constexpr int ac3BitRates[19] = {
    32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640
};
// 16-bit words per frame at 44.1 kHz, by frame size code: the odd code carries the pad word.
constexpr int ac3Words44k[38] = { 69,  70,  87,  88,  104, 105, 121,  122,  139,  140,  174,  175, 208,
                                  209, 243, 244, 278, 279, 348, 349,  417,  418,  487,  488,  557, 558,
                                  696, 697, 835, 836, 975, 976, 1114, 1115, 1253, 1254, 1393, 1394 };
constexpr int ac3LargestFrameSizeCode = 37;
constexpr int ac3LargestBsid = 8;
constexpr int ac3ChannelsOfMode[8] = { 2, 1, 2, 3, 3, 4, 4, 5 };
constexpr int ac3MixLevelBase = 80;
constexpr double ac3FractionUnit = 0.0125;

UTranslationRecord ac3FrameSizeLabel { "Frame Size: " };
UTranslationRecord ac3BytesFormat { " %d bytes" };
UTranslationRecord ac3TypeLabel { "Type: " };
UTranslationRecord ac3KindNames[3] = { { "SMPTE (0x01)" }, { "Non-Intel (0x0B)" }, { "Intel (0x77)" } };
UTranslationRecord ac3RoomTypeLabel { "Room Type: " };
UTranslationRecord ac3RoomTypeNames[4] = {
    { "not indicated" }, { "Large Room, X curve Monitor" }, { "Small Room, flat Monitor" }, { "reserved" }
};
UTranslationRecord ac3MixLevelLabel { "Mix Level:" };
UTranslationRecord ac3MixLevelFormat { " %d dB SPL" };
UTranslationRecord ac3SurroundModeLabel { "Dolby Surround Mode: " };
UTranslationRecord ac3SurroundModeNames[4] = {
    { "not indicated" }, { "NOT Dolby Surround Encoded" }, { "Dolby Surround Encoded" }, { "reserved" }
};
UTranslationRecord ac3CodingModeLabel { "Audio Coding Mode: " };
UTranslationRecord ac3CodingModeNames[8] = { { "Ch1, Ch2" },           { "1/0 (C)" },
                                             { "2/0 (L, R)" },         { "3/0 (L, C, R)" },
                                             { "2/1 (L, R, S)" },      { "3/1 (L, C, R, S)" },
                                             { "2/2 (L, R, SL, SR)" }, { "3/2 (L, C, R, SL, SR)" } };
UTranslationRecord ac3LfeText { " LFE" };
UTranslationRecord ac3StreamModeLabel { "Stream Mode: " };
UTranslationRecord ac3StreamModeNames[8] = {
    { "Main Audio Service: Complete Main" },     { "Main Audio Service: Music and Effects" },
    { "Associated Service: Visually Impaired" }, { "Associated Service: Hearing Impaired" },
    { "Associated Service: Dialogue" },          { "Associated Service: Commentary" },
    { "Associated Service: Emergency" },         { "Associated Service: Voice Over" }
};
UTranslationRecord ac3DialogLabel { "Dialog Normalization: " };
UTranslationRecord ac3DialogFormat { "-%d dB" };
UTranslationRecord ac3DataRateLabel { "Data Rate: " };
UTranslationRecord ac3DataRateFormat { "%d kbps" };
UTranslationRecord ac3CenterMixLabel { "Center Mix:" };
UTranslationRecord ac3CenterMixNames[4] = {
    { "0.707 (-3dB)" }, { "0.596 (-4.5dB)" }, { "0.500 (-6dB)" }, { "reserved" }
};
UTranslationRecord ac3SurroundMixLabel { "Surround Mix:" };
UTranslationRecord ac3SurroundMixNames[4] = {
    { "0.707 (-3dB)" }, { "0.500 (-6dB)" }, { "0.0 (-oodB)" }, { "reserved" }
};
UTranslationRecord ac3CopyrightLabel { "Copyright:" };
UTranslationRecord ac3OriginalLabel { "Original:" };
UTranslationRecord ac3OnText { "On" };
UTranslationRecord ac3OffText { "Off" };
UTranslationRecord ac3StartLabel { "Start of Frame:" };
UTranslationRecord ac3OffsetTimeFormat { " %02d:%02d:%02d (-%d samples)" };
UTranslationRecord ac3FrameTimeFormat { " %02d:%02d:%02d:%02d:%02d" };

bool ac3IsSyncPair(const std::uint8_t* bytes) {
    return (bytes[0] == AC3FrameHeader::syncHigh && bytes[1] == AC3FrameHeader::syncLow) ||
           (bytes[0] == AC3FrameHeader::syncLow && bytes[1] == AC3FrameHeader::syncHigh);
}

bool ac3IsTimeStampMark(const std::uint8_t* bytes) {
    return bytes[0] == AC3FrameHeader::timeStampMark0 && bytes[1] == AC3FrameHeader::timeStampMark1;
}

std::vector<std::uint8_t> ac3SwappedCopy(const std::uint8_t* bytes, int length) {
    std::vector<std::uint8_t> copy(bytes, bytes + length);
    for (int i = 0; i + 1 < length; i += 2) std::swap(copy[i], copy[i + 1]);
    return copy;
}

int ac3BcdField(std::uint16_t word, int tensMask) {
    return ((word >> 4) & tensMask) * 10 + (word & 0x0F);
}

void ac3AppendFormatted(CmText& text, UTranslationRecord* format, int value) {
    char line[64];
    std::snprintf(line, sizeof line, getTranslatedString(format), value);
    text.append(line);
}

}  // namespace

int AC3FrameHeader::locateFrame(const std::uint8_t* buffer) {
    const bool stamped = ac3IsTimeStampMark(buffer);
    const std::uint8_t* frame = stamped ? buffer + timeStampSize : buffer;
    const bool startsFrame = frame[0] == syncHigh || frame[0] == syncLow || frame[1] == syncHigh || frame[1] == syncLow;
    if (!startsFrame) return -1;
    if (stamped) {
        kind = timeStamped;
        return timeStampSize;
    }
    if (kind == byteSwapped) return 0;
    if (buffer[0] == syncHigh)
        kind = bigEndian;
    else if (buffer[1] == syncHigh)
        kind = byteSwapped;
    else if (kind == timeStamped)
        kind = bigEndian;
    return 0;
}

std::uint32_t AC3FrameHeader::readBits(const std::uint8_t* frame, int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i, ++bitPosition) {
        const int bit = (frame[bitPosition >> 3] >> (7 - (bitPosition & 7))) & 1;
        value = (value << 1) | static_cast<std::uint32_t>(bit);
    }
    return value;
}

int AC3FrameHeader::parseSyncInfo(const std::uint8_t* frame) {
    static constexpr int rates[3] = { 48000, 44100, 32000 };
    bitPosition = 32;
    const int fscod = static_cast<int>(readBits(frame, 2));
    const int code = static_cast<int>(readBits(frame, 6));
    if (fscod == 3 || code > ac3LargestFrameSizeCode) return -1;
    sampleRate = rates[fscod];
    frameSizeCode = static_cast<std::int8_t>(code);
    bitRate = ac3BitRates[code / 2];
    frameSize = fscod == 0 ? 4 * bitRate : fscod == 2 ? 6 * bitRate : 2 * ac3Words44k[code];
    if (kind == timeStamped) frameSize += timeStampSize;
    return frameSize;
}

int AC3FrameHeader::parseFrameSize(const std::uint8_t* buffer) {
    const int start = locateFrame(buffer);
    if (start < 0) return -1;
    if (kind != byteSwapped) return parseSyncInfo(buffer + start);
    const std::vector<std::uint8_t> swapped = ac3SwappedCopy(buffer, 32);
    return parseSyncInfo(swapped.data());
}

int AC3FrameHeader::parse(const std::uint8_t* buffer, int length) {
    if (length < syncInfoBytes) return -1;
    const int start = locateFrame(buffer);
    if (start < 0) return -1;
    std::vector<std::uint8_t> swapped;
    const std::uint8_t* frame = buffer + start;
    if (kind == byteSwapped) {
        swapped = ac3SwappedCopy(buffer, length);
        frame = swapped.data();
    }
    if (parseSyncInfo(frame) < 0) return -1;
    if (length < frameSize) return frameSize;
    if (!parseBitStreamInfo(frame)) return -1;
    if (kind == timeStamped) readTimeStamp(buffer);
    return frameSize;
}

bool AC3FrameHeader::parseBitStreamInfo(const std::uint8_t* frame) {
    const auto bits = [&](int n) { return static_cast<std::int8_t>(readBits(frame, n)); };
    bsid = bits(5);
    if (bsid > ac3LargestBsid) return false;
    bsmod = bits(3);
    acmod = bits(3);
    cmixlev = (acmod & 1) && acmod != 1 ? bits(2) : 0;
    surmixlev = (acmod & 4) ? bits(2) : 0;
    dsurmod = acmod == 2 ? bits(2) : 0;
    lfeon = bits(1) != 0;
    dialnorm = bits(5);
    compre = bits(1) != 0;
    compr = compre ? bits(8) : 0;
    langcode = bits(1) != 0;
    langcod = langcode ? bits(8) : 0;
    audprodie = bits(1) != 0;
    mixLevel = audprodie ? static_cast<std::int8_t>(bits(5) + ac3MixLevelBase) : 0;
    roomType = audprodie ? bits(2) : 0;
    if (acmod == 0) {
        dialnorm2 = bits(5);
        compr2e = bits(1) != 0;
        compr2 = compr2e ? bits(8) : 0;
        langcod2e = bits(1) != 0;
        langcod2 = langcod2e ? bits(8) : 0;
        audprodi2e = bits(1) != 0;
        mixLevel2 = audprodi2e ? static_cast<std::int8_t>(bits(5) + ac3MixLevelBase) : 0;
        roomType2 = audprodi2e ? bits(2) : 0;
    }
    copyright = bits(1) != 0;
    original = bits(1) != 0;
    hours = minutes = seconds = frames = frameFraction = 0;
    timeCode1 = bits(1) != 0;
    if (timeCode1) {
        hours = bits(5);
        minutes = bits(6);
        seconds = static_cast<std::int8_t>(bits(3) * 8);
    }
    timeCode2 = bits(1) != 0;
    if (timeCode2) {
        seconds = static_cast<std::int8_t>(seconds + bits(3));
        frames = bits(5);
        frameFraction = bits(6);
    }
    addbsie = bits(1) != 0;
    addbsil = addbsie ? static_cast<std::int8_t>(bits(6) + 1) : 0;
    sampleOffset = 0;
    frameRate = 30.0f;
    return true;
}

void AC3FrameHeader::readTimeStamp(const std::uint8_t* buffer) {
    const auto word = [buffer](int offset) {
        return static_cast<std::uint16_t>((buffer[offset] << 8) | buffer[offset + 1]);
    };
    timeCode1 = true;
    hours = static_cast<std::int8_t>(ac3BcdField(word(2), 0x3));
    minutes = static_cast<std::int8_t>(ac3BcdField(word(4), 0x7));
    seconds = static_cast<std::int8_t>(ac3BcdField(word(6), 0x7));
    frames = static_cast<std::int8_t>(ac3BcdField(word(8), 0x3));
    frameFraction = 0;
    sampleOffset = static_cast<std::int16_t>(word(10));
    switch (word(12) & 0x3C) {
    case 8: frameRate = 24.0f; break;
    case 12: frameRate = 25.0f; break;
    case 16: frameRate = 29.97f; break;
    default: frameRate = 30.0f; break;
    }
}

int AC3FrameHeader::getChannelCount() const {
    return ac3ChannelsOfMode[acmod & 7] + (lfeon ? 1 : 0);
}

double AC3FrameHeader::getStartTime() const {
    const double whole = hours * 3600.0 + minutes * 60.0 + seconds;
    if (sampleOffset > 0) return sampleRate > 0 ? whole - static_cast<double>(sampleOffset) / sampleRate : whole;
    return whole + (frames + frameFraction * ac3FractionUnit) / frameRate;
}

void AC3FrameHeader::describe(CmText& text) const {
    const auto translated = [](UTranslationRecord& record) { return getTranslatedString(&record); };
    text.append(translated(ac3FrameSizeLabel));
    ac3AppendFormatted(text, &ac3BytesFormat, frameSize);
    text.appendFilled(' ', 6).append(translated(ac3TypeLabel)).append(" ").append(translated(ac3KindNames[kind % 3]));
    if (audprodie) {
        text.append("\n").append(translated(ac3RoomTypeLabel)).append(translated(ac3RoomTypeNames[roomType & 3]));
        text.append("\n").append(translated(ac3MixLevelLabel));
        ac3AppendFormatted(text, &ac3MixLevelFormat, mixLevel);
    }
    if (acmod == 2)
        text.append("\n")
            .append(translated(ac3SurroundModeLabel))
            .append(translated(ac3SurroundModeNames[dsurmod & 3]));
    text.append("\n").append(translated(ac3CodingModeLabel)).append(translated(ac3CodingModeNames[acmod & 7]));
    if (lfeon) text.append(translated(ac3LfeText));
    text.append("\n").append(translated(ac3StreamModeLabel)).append(translated(ac3StreamModeNames[bsmod & 7]));
    text.append("\n").append(translated(ac3DialogLabel));
    ac3AppendFormatted(text, &ac3DialogFormat, dialnorm);
    text.append("\n").append(translated(ac3DataRateLabel));
    ac3AppendFormatted(text, &ac3DataRateFormat, bitRate);
    if ((acmod & 1) && acmod != 1)
        text.append("\n")
            .append(translated(ac3CenterMixLabel))
            .append(" ")
            .append(translated(ac3CenterMixNames[cmixlev & 3]));
    if (acmod & 4)
        text.appendFilled(' ', 4)
            .append(translated(ac3SurroundMixLabel))
            .append(" ")
            .append(translated(ac3SurroundMixNames[surmixlev & 3]));
    text.append("\n")
        .append(translated(ac3CopyrightLabel))
        .append(" ")
        .append(translated(copyright ? ac3OnText : ac3OffText));
    text.appendFilled(' ', 9)
        .append(translated(ac3OriginalLabel))
        .append(" ")
        .append(translated(original ? ac3OnText : ac3OffText));
    if (!timeCode1 && !timeCode2) return;
    text.append("\n").append(translated(ac3StartLabel));
    char line[96];
    if (sampleOffset > 0)
        std::snprintf(line, sizeof line, translated(ac3OffsetTimeFormat), hours, minutes, seconds, sampleOffset);
    else
        std::snprintf(line, sizeof line, translated(ac3FrameTimeFormat), hours, minutes, seconds, frames,
                      frameFraction);
    text.append(line);
}

int findAC3Sync(const std::uint8_t* buffer, int length) {
    for (int i = 0; i + 1 < length; ++i) {
        if (ac3IsTimeStampMark(buffer + i) && i + AC3FrameHeader::timeStampSize + 1 < length &&
            ac3IsSyncPair(buffer + i + AC3FrameHeader::timeStampSize))
            return i;
        if (ac3IsSyncPair(buffer + i)) return i;
    }
    return -1;
}
