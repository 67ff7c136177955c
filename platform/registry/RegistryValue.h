#pragma once

// One value of a registry key: its name (empty for the key's default value),
// its type number and its bytes.

#include <string>
#include <vector>

struct RegistryValue {
    // Type numbers, as the registry numbers them.
    static constexpr int typeString = 1;  // text with its terminating NUL
    static constexpr int typeBinary = 3;
    static constexpr int typeDword = 4;  // 4 bytes, least significant first

    std::string name;
    int type { typeBinary };
    std::vector<unsigned char> data;
};
