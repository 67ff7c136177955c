#include "audiocodec/MPEGAudioFrameHeader.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <array>
#include <cstdio>

TARVEX_DEFINE_CLASS(MPEGAudioFrameHeader, CmObject, 0)

namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; MPEG 2.5 shares the MPEG-2 rows.
constexpr short mpegBitRates[2][3][16] = {
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
      { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
      { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 } },
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 } },
};

// Hz by [version][index]; the reserved version and index give 0.
constexpr int mpegSampleRates[4][4] = {
    { 11025, 12000, 8000, 0 },
    { 0, 0, 0, 0 },
    { 22050, 24000, 16000, 0 },
    { 44100, 48000, 32000, 0 },
};

// Only headers with a sync word reach the table: b1 from 0xE0 up.
constexpr int firstTableB1 = 0xE0;
constexpr int frameTableSize = (0x100 - firstTableB1) * 0x100;

using FrameLengthTable = std::array<std::uint16_t, frameTableSize>;

FrameLengthTable makeFrameLengthTable() {
    FrameLengthTable table {};
    for (int b1 = firstTableB1; b1 <= 0xFF; ++b1)
        for (int b2 = 0; b2 <= 0xFF; ++b2) {
            MPEGAudioFrameHeader header(0xFF, static_cast<std::uint8_t>(b1), static_cast<std::uint8_t>(b2), 0);
            int length = header.isValid() ? header.computeFrameLength() : 0;
            table[static_cast<std::size_t>((b1 - firstTableB1) * 0x100 + b2)] =
                static_cast<std::uint16_t>(length == 0 ? MPEGAudioFrameHeader::unusableFrameLength : length);
        }
    return table;
}

// Filled while the program's statics are made, before any file is walked.
const FrameLengthTable mpegFrameLengths = makeFrameLengthTable();

UTranslationRecord versionLayerText { "MPEG %.1f Layer %d" };
UTranslationRecord bitRateText { "Bitrate: %d kbps" };
UTranslationRecord channelModeText { "Channel Mode: " };
UTranslationRecord channelModeNames[4] = {
    { "Stereo" }, { "Joint Stereo (Stereo)" }, { "Dual Channel (Stereo)" }, { "Single Channel (Mono)" }
};
UTranslationRecord copyrightText { "Copyright:" };
UTranslationRecord originalText { "Original:" };

}  // namespace

MPEGAudioFrameHeader::MPEGAudioFrameHeader(FStream* stream) {
    findSync(stream, true);
}

bool MPEGAudioFrameHeader::isValid(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    bytes[0] = b0;
    bytes[1] = b1;
    bytes[2] = b2;
    bytes[3] = b3;
    return isValid();
}

bool MPEGAudioFrameHeader::isValid() const {
    return bytes[0] == 0xFF && bytes[1] >= 0xE0 && getVersion() != 1 && getLayer() != 4;
}

bool MPEGAudioFrameHeader::findSync(FStream* stream, bool deep) {
    if (stream == nullptr || stream->read(bytes, 4) != 4) return false;
    const int limit = deep ? deepSearchLimit : 4;
    for (int i = 4; i <= limit; ++i) {
        if (isValid()) return true;
        bytes[0] = bytes[1];
        bytes[1] = bytes[2];
        bytes[2] = bytes[3];
        if (stream->read(&bytes[3], 1) != 1) return false;
    }
    return false;
}

int MPEGAudioFrameHeader::getBitRate() const {
    const int layer = getLayer();
    const int version = getVersion();
    if (layer > 3 || version == 1) return 0;
    return mpegBitRates[version == 3 ? 0 : 1][layer - 1][getBitRateIndex()] * 1000;
}

int MPEGAudioFrameHeader::getSampleRate() const {
    return mpegSampleRates[getVersion()][getSampleRateIndex()];
}

std::int64_t MPEGAudioFrameHeader::getSamplesPerFrame() const {
    const int version = getVersion();
    switch (version == 1 ? 0 : getLayer()) {
    case 1: return 384;
    case 2: return 1152;
    case 3: return version == 3 ? 1152 : 576;
    default: return 0;
    }
}

double MPEGAudioFrameHeader::getFrameDuration() const {
    const int rate = getSampleRate();
    return rate == 0 ? 0.0 : static_cast<double>(getSamplesPerFrame()) / rate;
}

int MPEGAudioFrameHeader::computeFrameLength() const {
    const int bitRate = getBitRate();
    const int sampleRate = getSampleRate();
    if (bitRate == 0 || sampleRate == 0 || getVersion() == 1) return 0;
    switch (getLayer()) {
    case 1: return (12 * bitRate / sampleRate + getPadding()) * 4;
    case 2: return 144 * bitRate / sampleRate + getPadding();
    case 3: return (getVersion() == 3 ? 144 : 72) * bitRate / sampleRate + getPadding();
    default: return 0;
    }
}

int MPEGAudioFrameHeader::getFrameLength() const {
    if (bytes[1] < firstTableB1) return unusableFrameLength;
    return mpegFrameLengths[static_cast<std::size_t>((bytes[1] - firstTableB1) * 0x100 + bytes[2])];
}

void MPEGAudioFrameHeader::describe(CmText& text) const {
    static constexpr double versionNumbers[4] = { 2.5, 0.0, 2.0, 1.0 };
    char line[128];
    std::snprintf(line, sizeof line, getTranslatedString(&versionLayerText), versionNumbers[getVersion()], getLayer());
    text.append(line).append("\n");
    std::snprintf(line, sizeof line, getTranslatedString(&bitRateText), getBitRate() / 1000);
    text.append(line).append("\n");
    text.append(getTranslatedString(&channelModeText))
        .append(getTranslatedString(&channelModeNames[getChannelMode()]))
        .append("\n");
    text.append(getTranslatedString(&copyrightText))
        .append(isCopyright() ? " On" : " Off")
        .appendFilled(' ', 9)
        .append(getTranslatedString(&originalText))
        .append(isOriginal() ? " On" : " Off");
}

void MPEGAudioFrameHeader::describeLayer3Stream(CmText& text, int bitRate) {
    char line[128];
    std::snprintf(line, sizeof line, getTranslatedString(&versionLayerText), 2.0, 3);
    text.append(line).append(" - ");
    std::snprintf(line, sizeof line, getTranslatedString(&bitRateText), bitRate / 1000);
    text.append(line);
}
