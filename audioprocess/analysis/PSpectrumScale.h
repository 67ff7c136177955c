#pragma once

// The arithmetic of the spectrum graph's axes and read-out, apart from any
// drawing: grid lines and their labels, level labels and the read-out's text.

#include <string>
#include <vector>

namespace PSpectrumScale {

inline constexpr double logBase { 15.625 };

struct Mark {
    double x { 0.0 };  // in the curve's x units
    std::string label;  // empty: the line has no label
};

// 2 to the power of the nearest whole log2 of the size (at least 1).
int nearestPowerOfTwo(double size);
// The grid step of a linear frequency range: 1000, 500, 250 or 100 Hz.
int linearStep(double span);
// Linear Hz marks from the first multiple of the step from xMin up to xMax.
std::vector<Mark> linearMarks(double xMin, double xMax);
// The label of a linear frequency: "%d", "%dk", "%.2fk" or "%.1fk".
std::string frequencyLabel(int hertz);
// Logarithmic Hz marks at each whole x (15.625 * 2^x Hz) from xMin to xMax.
std::vector<Mark> logarithmicMarks(double xMin, double xMax);
// C marks (note base * 2^k) inside the range, labelled "C" and k - 1; x in Hz
// or, with logarithmic set, log2(f / 15.625).
std::vector<Mark> noteMarks(double xMin, double xMax, double noteBase, bool logarithmic);
// A level label: "%.1f" from 0.1, "0" below 1e-7, else "%.2f".
std::string levelLabel(double value);
// The read-out text for a frequency and level and the difference to the reference.
std::string readout(const std::string& prefix, double frequency, double level, double reference, bool decibels,
                    bool noteMode, bool setsReference);

}  // namespace PSpectrumScale
