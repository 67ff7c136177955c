#pragma once

// The answer of an interchange operation that has no value to give; 0 means it gave one.
inline constexpr int unavailable = 1;
