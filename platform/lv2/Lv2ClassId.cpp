#include "platform/lv2/Lv2ClassId.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Sha1Digest = std::array<std::uint8_t, 20>;

std::uint32_t rotateLeft(std::uint32_t value, int bits) {
    return value << bits | value >> (32 - bits);
}

void sha1Block(std::uint32_t state[5], const std::uint8_t* block) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t { block[4 * i] } << 24 | std::uint32_t { block[4 * i + 1] } << 16 |
               std::uint32_t { block[4 * i + 2] } << 8 | block[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f = 0, k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

Sha1Digest sha1(const std::vector<std::uint8_t>& message) {
    std::uint32_t state[5] { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
    std::vector<std::uint8_t> padded(message);
    const std::uint64_t bits = std::uint64_t { message.size() } * 8;
    padded.push_back(0x80);
    while (padded.size() % 64 != 56) padded.push_back(0);
    for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(static_cast<std::uint8_t>(bits >> shift));
    for (std::size_t at = 0; at < padded.size(); at += 64) sha1Block(state, padded.data() + at);
    Sha1Digest digest {};
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

// The URL namespace of RFC 4122, 6ba7b811-9dad-11d1-80b4-00c04fd430c8.
constexpr std::uint8_t lv2ClassIdUrlNamespace[16] { 0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                    0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8 };

}  // namespace

Lv2ClassId Lv2ClassId::fromUri(const std::string& uri) {
    std::vector<std::uint8_t> message(std::begin(lv2ClassIdUrlNamespace), std::end(lv2ClassIdUrlNamespace));
    message.insert(message.end(), uri.begin(), uri.end());
    Sha1Digest bytes = sha1(message);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    Lv2ClassId id;
    id.data1 = std::uint32_t { bytes[0] } << 24 | std::uint32_t { bytes[1] } << 16 | std::uint32_t { bytes[2] } << 8 |
               bytes[3];
    id.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    id.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(id.data4, bytes.data() + 8, 8);
    return id;
}

std::string Lv2ClassId::text() const {
    char out[40];
    std::snprintf(out, sizeof out, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", data1, data2, data3, data4[0],
                  data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return out;
}

bool Lv2ClassId::parse(const std::string& text) {
    const std::size_t begin = !text.empty() && text.front() == '{' ? 1 : 0;
    const std::string body = text.substr(begin, 36);
    const bool whole = begin == 1 ? text.size() == 38 && text.back() == '}' : text.size() == 36;
    if (!whole) return false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? body[i] != '-' : std::isxdigit(static_cast<unsigned char>(body[i])) == 0) return false;
    }
    unsigned int fields[11] {};
    int consumed = 0;
    if (std::sscanf(body.c_str(), "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%n", &fields[0], &fields[1], &fields[2],
                    &fields[3], &fields[4], &fields[5], &fields[6], &fields[7], &fields[8], &fields[9], &fields[10],
                    &consumed) != 11 ||
        consumed != 36)
        return false;
    data1 = fields[0];
    data2 = static_cast<std::uint16_t>(fields[1]);
    data3 = static_cast<std::uint16_t>(fields[2]);
    for (int i = 0; i < 8; ++i) data4[i] = static_cast<std::uint8_t>(fields[3 + i]);
    return true;
}

bool Lv2ClassId::isNull() const {
    return *this == Lv2ClassId {};
}

bool operator==(const Lv2ClassId& a, const Lv2ClassId& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && std::memcmp(a.data4, b.data4, 8) == 0;
}
