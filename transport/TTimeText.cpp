#include "transport/TTimeText.h"

#include "transport/TTime.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr int subframeCharacters { 3 };
constexpr int musicalCounted { 3 };  // bar, beat and sixteenth count from 1

bool isTimecode(int kind) {
    return kind >= TTimeDomain::frames24 && kind <= TTimeDomain::dropFrames30;
}

bool isSeparator(char c) {
    return !std::isalnum(static_cast<unsigned char>(c)) && c != '-';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void compactMusical(std::string& text) {
    std::string kept;
    bool inLeadingZeros = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isDigit(c)) {
            inLeadingZeros = true;
            kept += c;
            continue;
        }
        const bool lastDigitOfNumber = i + 1 == text.size() || !isDigit(text[i + 1]);
        if (inLeadingZeros && c == '0' && !lastDigitOfNumber) continue;
        inLeadingZeros = false;
        kept += c;
    }
    // Trailing components that are 0 go, back to the first digit that is not.
    std::size_t end = kept.size();
    while (end > 0) {
        const std::size_t separator = kept.find_last_of('.', end - 1);
        if (separator == std::string::npos || kept.compare(separator + 1, end - separator - 1, "0") != 0) break;
        end = separator;
    }
    text = kept.substr(0, end);
}

void compactLinear(std::string& text, const TTime& time) {
    const std::size_t start = time.getValue() < 0.0 && !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t leading = start;
    while (leading < text.size() && (text[leading] == '0' || isSeparator(text[leading]))) ++leading;
    const TTimeFormat* format = time.getFormat();
    std::size_t lastSeparator = std::string::npos;
    if (format->componentCount > 1)
        for (std::size_t i = start; i < text.size(); ++i)
            if (isSeparator(text[i])) lastSeparator = i;
    std::size_t removed = leading - start;
    if (lastSeparator != std::string::npos && lastSeparator < leading)
        removed = lastSeparator - 1 - start;
    else if (leading == text.size() && removed > 0)
        --removed;
    text.erase(start, removed);
}

// Reads up to count digits forwards from at; moves at past them.
std::int64_t readForward(const char* text, std::size_t& at, std::size_t end, int count) {
    std::int64_t value = 0;
    for (int read = 0; read < count && at < end && isDigit(text[at]); ++read) value = value * 10 + (text[at++] - '0');
    return value;
}

// Reads up to count digits backwards ending before at, padded on the right
// to count digits when pad is set; moves at before them.
std::int64_t readBackward(const char* text, std::size_t& at, std::size_t begin, int count, bool pad) {
    std::size_t first = at;
    while (first > begin && at - first < static_cast<std::size_t>(count) && isDigit(text[first - 1])) --first;
    std::int64_t value = 0;
    for (std::size_t i = first; i < at; ++i) value = value * 10 + (text[i] - '0');
    if (pad)
        for (std::size_t n = at - first; n < static_cast<std::size_t>(count); ++n) value *= 10;
    at = first;
    return value;
}

void readMusical(const char* text, std::size_t begin, std::size_t end, const TTimeFormat* format,
                 TTimeComponents& components) {
    std::size_t at = begin;
    for (int i = 0; i < format->componentCount && at < end; ++i) {
        components[i] = readForward(text, at, end, format->digits[i]);
        if (at < end && !isDigit(text[at])) ++at;
    }
}

void readLinear(const char* text, std::size_t begin, std::size_t end, const TTimeFormat* format, int last,
                TTimeComponents& components) {
    std::size_t at = end;
    for (int i = last; i >= 0 && at > begin; --i) {
        const bool pad = (format->padRightMask >> (format->componentCount - 1 - i)) & 1;
        components[i] = readBackward(text, at, begin, format->digits[i], pad);
        if (at > begin) --at;
    }
}

}  // namespace

std::string TTimeText::format(const TTime& time, std::uint32_t flags, const TTime& origin) {
    const int kind = time.getKind();
    const bool musical = kind == TTimeDomain::musical;
    TTime shown(time);
    if (!(flags & absoluteFlag) && !musical) shown.add(origin);
    TTimeComponents c {};
    shown.splitComponents(c);
    const bool anyComponent = c[0] || c[1] || c[2] || c[3] || c[4];
    const char* sign = shown.getValue() < 0.0 && anyComponent ? "-" : "";
    if (musical && !(flags & lengthFlag))
        for (int i = 0; i < musicalCounted; ++i) ++c[i];
    char buffer[64] = {};
    if (kind == TTimeDomain::samples)
        std::snprintf(buffer, sizeof buffer, "%s%08" PRId64, sign, c[0]);
    else
        std::snprintf(buffer, sizeof buffer, time.getFormat()->printFormat, sign, static_cast<int>(c[0]),
                      static_cast<int>(c[1]), static_cast<int>(c[2]), static_cast<int>(c[3]), static_cast<int>(c[4]));
    std::string text(buffer);
    if (isTimecode(kind) && !showsSubframes() && text.size() >= subframeCharacters)
        text.erase(text.size() - subframeCharacters);
    if (flags & compactFlag) compact(text, time);
    return text;
}

void TTimeText::compact(std::string& text, const TTime& time) {
    if (time.getKind() == TTimeDomain::musical)
        compactMusical(text);
    else
        compactLinear(text, time);
}

bool TTimeText::parse(const char* text, const TTime& current, std::uint32_t flags, const TTime& origin, TTime& result) {
    if (!text || !*text) return false;
    std::size_t begin = 0;
    std::size_t end = std::strlen(text);
    const bool negative = text[0] == '-';
    if (negative) ++begin;
    int relative = 0;
    if (end > begin && (text[end - 1] == '+' || text[end - 1] == '-')) relative = text[--end] == '+' ? 1 : -1;

    const int kind = current.getKind();
    const TTimeFormat* format = current.getFormat();
    TTimeComponents c {};
    if (kind == TTimeDomain::musical) {
        readMusical(text, begin, end, format, c);
        if (!(flags & lengthFlag))
            for (int i = 0; i < musicalCounted; ++i)
                if (c[i] != 0) --c[i];
    } else if (kind == TTimeDomain::samples) {
        std::size_t at = begin;
        c[0] = readForward(text, at, end, 19);
    } else {
        const int last = format->componentCount - 1 - (isTimecode(kind) && !showsSubframes() ? 1 : 0);
        readLinear(text, begin, end, format, last, c);
    }
    double value = current.joinComponents(c);
    if (negative) value = -value;
    if (relative) value = current.getValue() + relative * value;

    TTime typed(current.getDomain(), value);
    if (kind != TTimeDomain::musical && !(flags & absoluteFlag)) {
        typed.subtract(origin);
        if (kind != TTimeDomain::samples && typed.getValue() < 0.0)
            typed.add(TTime(TTimeDomain::secondsDomain, secondsPerDay));
    }
    result = typed;
    return true;
}
