#pragma once

// What the peer tests read back of a medium's file: its full path, what soxi
// tells of it and the 16-bit samples a command prints.

#include "media/PMediaDescriptor.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mediatest {

inline std::string fullPathOf(const PMediaDescriptor* medium) {
    return static_cast<FNPath*>(medium->getFile(0))->fullPath().getChars();
}

// soxi's answer to the option, without the trailing line break.
inline std::string soxInfo(const std::string& file, const char* option) {
    std::string text = testsupport::runCommand("soxi " + std::string(option) + " '" + file + "'");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

inline std::vector<std::int16_t> samplesOf(const std::string& command) {
    const std::string bytes = testsupport::runCommand(command);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace mediatest
