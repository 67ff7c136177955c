#pragma once

// The drawing context's pixel loops, in one place: boxes of one opaque word, glyph
// coverage laid over pixels in the text colour, and the rows of a waveform's run of
// columns. Each is built for the portable x86-64 baseline and for AVX2; the processor
// chooses at start, and both write the same pixels. Strides are in bytes.

#include <cstddef>
#include <cstdint>

namespace DrawPixelKernels {

// The instruction set the pixel loops run on.
enum class Path { baseline, avx2 };
Path activePath();
bool available(Path path);
// Runs the pixel loops on path from now on when the processor has it (tests compare the
// paths); answers whether it does.
bool choosePath(Path path);

// Every pixel of width x height words from first gets word.
void fillBox(std::uint32_t* first, std::ptrdiff_t stride, int width, int height, std::uint32_t word);

// An opaque colour through 8-bit coverage over each pixel, channels in pairs and products
// rounded as the compositor the window's text was drawn with before does: blank coverage
// leaves a pixel, full coverage gives it the colour.
void coverText(std::uint32_t* first, std::ptrdiff_t stride, const std::uint8_t* coverage, std::ptrdiff_t coverageStride,
               int width, int height, std::uint32_t source);

// Rows top to bottom (surface rows; first is top's row) of a run of width columns: column i
// lights the rows from tops[i] up to, not including, bottoms[i] with word.
void lightColumnRun(std::uint32_t* first, std::ptrdiff_t stride, const int* tops, const int* bottoms, int width,
                    int top, int bottom, std::uint32_t word);

// The spans of count columns moved down by dy, each end held within -limit..limit; a
// column whose bottom lies above its top gets the top limit and the bottom -limit, which
// light no row.
void moveColumnSpans(const int* tops, const int* bottoms, int count, std::int64_t dy, int limit, int* movedTops,
                     int* movedBottoms);

// The rows a run of columns reaches, from its smallest top to its largest bottom.
struct RowRange {
    int top;
    int bottom;
};
RowRange columnRunRows(const int* tops, const int* bottoms, int count);

}  // namespace DrawPixelKernels
