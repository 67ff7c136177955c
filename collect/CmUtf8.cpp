#include "collect/CmUtf8.h"

namespace {

constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;

// Windows-1252 from 0x80 to 0x9F; the rest of the upper half is ISO 8859-1.
constexpr char32_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the sequence a lead byte opens and the smallest character
// that length may hold; 0 for a byte that opens none.
int sequenceLength(unsigned char lead, char32_t& smallest) {
    smallest = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        smallest = 0x80;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        smallest = 0x800;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        smallest = 0x10000;
        return 4;
    }
    return 0;
}

}  // namespace

bool isUnicodeScalar(char32_t code) {
    return code <= largestCodePoint && (code < firstSurrogate || code > lastSurrogate);
}

int encodeUtf8(char32_t code, char* output) {
    auto* out = reinterpret_cast<unsigned char*>(output);
    if (code < 0x80) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 4;
}

void appendUtf8(std::string& text, char32_t code) {
    char bytes[maxUtf8Bytes];
    text.append(bytes, static_cast<std::size_t>(encodeUtf8(code, bytes)));
}

int decodeUtf8(const char* bytes, std::size_t length, char32_t& code) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    if (length == 0) return 0;
    char32_t smallest = 0;
    const int count = sequenceLength(in[0], smallest);
    if (count == 0 || length < static_cast<std::size_t>(count)) return 0;
    char32_t decoded = count == 1 ? in[0] : in[0] & (0x7F >> count);
    for (int k = 1; k < count; ++k) {
        if ((in[k] & 0xC0) != 0x80) return 0;
        decoded = (decoded << 6) | (in[k] & 0x3F);
    }
    if (decoded < smallest || !isUnicodeScalar(decoded)) return 0;
    code = decoded;
    return count;
}

bool isValidUtf8(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length;) {
        char32_t code = 0;
        const int count = decodeUtf8(bytes + i, length - i, code);
        if (count == 0) return false;
        i += static_cast<std::size_t>(count);
    }
    return true;
}

std::string windows1252ToUtf8(const char* bytes, std::size_t length) {
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            appendUtf8(text, byte < 0xA0 ? windows1252High[byte - 0x80] : byte);
        }
    }
    return text;
}

namespace {

// The code page's byte for a character; 0 when it has none.
unsigned char windows1252Byte(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
    for (int index = 0; index < 32; ++index)
        if (windows1252High[index] == code) return static_cast<unsigned char>(0x80 + index);
    return 0;
}

}  // namespace

std::string utf8ToWindows1252(const char* bytes, std::size_t length) {
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length;) {
        char32_t code = 0;
        const int count = decodeUtf8(bytes + i, length - i, code);
        if (count == 0) {
            text += '?';
            ++i;
            continue;
        }
        const unsigned char byte = windows1252Byte(code);
        text += (byte == 0 && code != 0) ? '?' : static_cast<char>(byte);
        i += static_cast<std::size_t>(count);
    }
    return text;
}
