#pragma once

// Small numeric helpers shared by the curves and the whole program: rounding,
// decibels, nearer-of-two choices, tolerant equality and the line through two points.

#include <cstdint>

// floor(x + 0.5).
double roundToNearest(double x);
// -1000 dB for an amplitude of 0 or less.
double amplitudeToDecibels(double amplitude);
double decibelsToAmplitude(double decibels);
// a unless b lies strictly nearer to c (a tie gives a).
double chooseNearerValue(double a, double b, double c);
std::int32_t chooseNearerInt(std::int32_t a, std::int32_t b, std::int32_t c);
// Exactly equal, or closer than the tolerance (strictly).
bool isNearlyEqual(double a, double b, double tolerance);
// Slope and intercept of the line through (x0, y0) and (x1, y1); x0 must differ from x1.
void lineThrough(double x0, double y0, double x1, double y1, double& slope, double& intercept);
