#pragma once

// The first channel's samples of an audio file as sox reads them (its text dump), so a
// test compares what the program wrote or played with an outside reader's view.

#include <string>
#include <vector>

namespace testsupport {

std::vector<double> soxSamples(const std::string& path);
// The same as 32-bit floats through sox's raw output: exact for integer samples of up to
// 24 bits, where the text dump rounds.
std::vector<float> soxExactSamples(const std::string& path);

}  // namespace testsupport
