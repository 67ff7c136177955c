#pragma once

// The text form of one registry root as it is kept on disk:
//
//   Tarvex registry 1
//   [Software\Velmorant\Tarvex]
//   @="161"
//   "Count"=dword:0000000a
//   "Placement"=hex:2c,00,00,00
//   "Other"=hex(7):41,00,00
//   end
//
// One header line per key (its path below the root), then its values: "text"
// for a text value with exactly one NUL at its end, dword: for 4-byte numbers,
// hex: for binary data and hex(type): for every other type or shape. Quoted
// names and texts escape \\ \" \n \r \t and other control bytes as \xHH. The
// closing "end" line tells a whole file from one cut short. Keys nest at most
// RegistryKey::maxDepth deep: a file with deeper keys is damaged.

#include <string>
#include <string_view>

class RegistryKey;

class RegistryFileFormat {
public:
    static constexpr std::string_view headerLine = "Tarvex registry 1";
    static constexpr std::string_view endLine = "end";

    static std::string write(const RegistryKey& root);
    // Fills the (empty) root; false with a description of the first problem
    // when the text is damaged, the root then holding what was read before it.
    static bool parse(std::string_view text, RegistryKey& root, std::string& problem);
};
