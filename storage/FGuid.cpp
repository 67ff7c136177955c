#include "storage/FGuid.h"

#include "collect/CmText.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

// splitmix64: spreads a weak seed over all bits.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// When the system's random source fails, the clock, the process and a
// counter still make identifiers that do not repeat on this machine.
void fillFromClock(std::uint8_t* bytes, std::size_t count) {
    static std::atomic<std::uint64_t> counter { 0 };
    std::uint64_t state = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(getpid()) << 32) ^ counter.fetch_add(1);
    for (std::size_t i = 0; i < count; i += 8) {
        state = mix(state);
        for (std::size_t j = 0; j < 8 && i + j < count; ++j) bytes[i + j] = static_cast<std::uint8_t>(state >> (8 * j));
    }
}

}  // namespace

FGuid FGuid::generate() {
    FGuid guid;
    if (getrandom(guid.bytes.data(), guid.bytes.size(), 0) != static_cast<ssize_t>(guid.bytes.size())) {
        fillFromClock(guid.bytes.data(), guid.bytes.size());
    }
    guid.bytes[6] = static_cast<std::uint8_t>((guid.bytes[6] & 0x0f) | 0x40);
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3f) | 0x80);
    return guid;
}

CmText FGuid::toHex() const {
    char digits[33];
    for (std::size_t i = 0; i < bytes.size(); ++i) std::snprintf(digits + 2 * i, 3, "%02X", unsigned { bytes[i] });
    return CmText(digits, 32);
}

CmText FGuid::toGroupedHex() const {
    const CmText digits = toHex();
    const char* d = digits.getChars();
    CmText grouped(d, 8);
    // The groups after the first 8 digits: where each starts and how long it is.
    constexpr std::pair<int, int> groups[] = { { 8, 4 }, { 12, 4 }, { 16, 4 }, { 20, 12 } };
    for (const auto& [start, length] : groups) {
        grouped.append("-");
        grouped.append(d + start, length);
    }
    return grouped;
}
