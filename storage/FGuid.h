#pragma once

// A globally unique identifier: 128 random bits marked as a version 4 UUID.

#include <array>
#include <cstdint>

class CmText;

class FGuid {
public:
    static FGuid generate();

    // 32 upper-case hexadecimal digits.
    CmText toHex() const;
    // The same digits in groups of 8, 4, 4, 4 and 12 joined by "-".
    CmText toGroupedHex() const;

    const std::array<std::uint8_t, 16>& getBytes() const { return bytes; }

private:
    std::array<std::uint8_t, 16> bytes {};
};
