#include "storage/PInterchangeFormat.h"

#include "collect/CmText.h"
#include "storage/PInterchangeProject.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::int64_t secondsPerHour = 3600;
constexpr std::int64_t maxHours = 99;
constexpr std::int64_t maxSamplesInFrame = 9999;

// The separator between hours, minutes and seconds, which names the frame
// rate, and the frames the time code counts per second; 0 for a rate AES31
// does not know.
char frameRateSeparator(std::int32_t framesPerSecond, std::int32_t& counted) {
    counted = framesPerSecond == 29 ? 30 : framesPerSecond;
    switch (framesPerSecond) {
    case 24: return '=';
    case 25: return '.';
    case 29: return ':';
    case 30: return '|';
    default: return 0;
    }
}

char sampleRateSeparator(std::int64_t rate) {
    switch (rate) {
    case 48000: return '/';
    case 88200: return '@';
    case 96000: return '*';
    default: return '|';
    }
}

bool keepsInUrl(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == ' ';
}

bool isDriveName(const char* segment, int length) {
    const char letter = segment[0];
    return length == 2 && segment[1] == ':' && ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'));
}

}  // namespace

bool PInterchangeFormat::formatTimeCode(double seconds, std::int32_t framesPerSecond, bool dropFrame, double sampleRate,
                                        CmText& text) {
    text = "";
    if (!isTimeCodeFrameRate(framesPerSecond, dropFrame)) return false;
    std::int32_t counted = 0;
    const char rateSeparator = frameRateSeparator(framesPerSecond, counted);
    if (!std::isfinite(seconds) || !std::isfinite(sampleRate) || sampleRate < 1.0) return false;
    if (seconds < 0.0) seconds = 0.0;
    if (seconds >= static_cast<double>((maxHours + 1) * secondsPerHour)) return false;

    // Whole samples first, so that frames and samples can never reach a
    // frame's or a second's worth by rounding.
    const std::int64_t rate = std::llround(sampleRate);
    const std::int64_t total = std::llround(seconds * static_cast<double>(rate));
    const std::int64_t wholeSeconds = total / rate;
    const std::int64_t inSecond = total % rate;
    const std::int64_t frames = inSecond * counted / rate;
    const std::int64_t samples = inSecond - frames * rate / counted;
    const std::int64_t hours = wholeSeconds / secondsPerHour;
    if (hours > maxHours || samples > maxSamplesInFrame) return false;

    char code[32];
    std::snprintf(code, sizeof code, "%02u%c%02u%c%02u%c%02u%c%04u", static_cast<unsigned>(hours), rateSeparator,
                  static_cast<unsigned>(wholeSeconds / 60 % 60), rateSeparator,
                  static_cast<unsigned>(wholeSeconds % 60), dropFrame ? ',' : '.', static_cast<unsigned>(frames),
                  sampleRateSeparator(rate), static_cast<unsigned>(samples));
    text = code;
    return true;
}

bool PInterchangeFormat::isTimeCodeFrameRate(std::int32_t framesPerSecond, bool dropFrame) {
    std::int32_t counted = 0;
    return frameRateSeparator(framesPerSecond, counted) != 0 && (!dropFrame || counted == 30);
}

bool PInterchangeFormat::formatTimeCode(PInterchangeProject* project, double seconds, CmText& text) {
    std::int32_t framesPerSecond = 0;
    bool dropFrame = false;
    float sampleRate = 0.0F;
    if (project->getFrameRate(framesPerSecond, dropFrame) != 0 || project->getSampleRate(sampleRate) != 0) {
        text = "";
        return false;
    }
    return formatTimeCode(seconds, framesPerSecond, dropFrame, sampleRate, text);
}

CmText PInterchangeFormat::formatInt(std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return CmText(digits, static_cast<int>(result.ptr - digits));
}

CmText PInterchangeFormat::formatFixed(double value, int decimals) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return CmText("0");
    CmText text(digits, static_cast<int>(result.ptr - digits));
    // "-0.0" and the like: no sign when every digit is zero.
    if (text.getChars()[0] == '-') {
        bool allZero = true;
        for (const char* c = text.getChars() + 1; *c != '\0'; ++c) allZero = allZero && (*c == '0' || *c == '.');
        if (allZero) text.erase(0, 1);
    }
    return text;
}

CmText PInterchangeFormat::escapeUrlSegment(const char* segment, int length) {
    int first = 0;
    int end = length;
    while (first < end && segment[first] == ' ') ++first;
    while (end > first && segment[end - 1] == ' ') --end;
    CmText escaped;
    char code[4];
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(segment[i]);
        const bool outerBlank = c == ' ' && (i < first || i >= end);
        if (keepsInUrl(c) && !outerBlank) {
            escaped.append(segment + i, 1);
        } else {
            std::snprintf(code, sizeof code, "%%%02x", static_cast<unsigned>(c));
            escaped.append(code, 3);
        }
    }
    return escaped;
}

CmText PInterchangeFormat::makeFileUrl(const char* path) {
    CmText url(fileUrlPrefix);
    const char* segment = path;
    while (true) {
        const char* slash = segment;
        while (*slash != '\0' && *slash != '/') ++slash;
        const int length = static_cast<int>(slash - segment);
        const bool last = *slash == '\0';
        if (segment == path && isDriveName(segment, length)) {
            url.append(segment, 1);
        } else if (length > 0) {
            url.appendCopy(escapeUrlSegment(segment, length));
        }
        if (last) break;
        if (length > 0) url.append("/");
        segment = slash + 1;
    }
    return url;
}

CmText PInterchangeFormat::quoteText(const char* text) {
    CmText quoted("\"");
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"') {
            const char escaped[] = { quoteEscape, '"' };
            quoted.append(escaped, 2);
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted.append(" ");
        } else {
            quoted.append(c, 1);
        }
    }
    quoted.append("\"");
    return quoted;
}
