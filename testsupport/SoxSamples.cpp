#include "testsupport/SoxSamples.h"

#include "testsupport/RunCommand.h"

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

}  // namespace testsupport
