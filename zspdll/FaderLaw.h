#pragma once

// The engine mixer's fader curve: a fader position 0..32767 (25856 unity, 18688 half,
// 32767 double) as a linear gain, for the levels the engine receives as positions.

namespace zsp::FaderLaw {

double gain(int position);

}  // namespace zsp::FaderLaw
