#pragma once

// Reads and writes a whole file's bytes in tests; a missing file reads as empty.

#include <fstream>
#include <sstream>
#include <string>

inline std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
