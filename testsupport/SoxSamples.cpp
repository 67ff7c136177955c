#include "testsupport/SoxSamples.h"

#include "testsupport/RunCommand.h"

#include <cstring>
#include <sstream>

namespace testsupport {

std::vector<double> soxSamples(const std::string& path) {
    std::istringstream lines(runCommand("sox '" + path + "' -t dat - 2>/dev/null"));
    std::vector<double> samples;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream fields(line);
        double time = 0.0;
        double value = 0.0;
        if (fields >> time >> value) samples.push_back(value);
    }
    return samples;
}

std::vector<float> soxExactSamples(const std::string& path) {
    const std::string raw = runCommand("sox '" + path + "' -t raw -e floating-point -b 32 - remix 1 2>/dev/null");
    std::vector<float> samples(raw.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace testsupport
