#pragma once

// The 16-byte class identifier that names a foreign plug-in to the host and the
// translator: the version 5 (name-based, SHA-1) UUID of the plug-in's URI in the URL
// namespace, laid out as the host's class identifiers are (a 32-bit, two 16-bit and
// eight 8-bit fields).

#include <cstdint>
#include <string>

struct Lv2ClassId {
    std::uint32_t data1 { 0 };
    std::uint16_t data2 { 0 };
    std::uint16_t data3 { 0 };
    std::uint8_t data4[8] {};

    static Lv2ClassId fromUri(const std::string& uri);
    // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower case.
    std::string text() const;
    // Reads the form above (the braces may be left out); false leaves the id alone.
    bool parse(const std::string& text);
    bool isNull() const;

    friend bool operator==(const Lv2ClassId& a, const Lv2ClassId& b);
};

static_assert(sizeof(Lv2ClassId) == 16);
