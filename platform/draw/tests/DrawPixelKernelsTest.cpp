#include "platform/draw/DrawPixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using DrawPixelKernels::Path;

// Each test runs on every path the processor has and leaves the chosen one in force after.
class DrawPixelKernelsPaths : public ::testing::Test {
protected:
    ~DrawPixelKernelsPaths() override { DrawPixelKernels::choosePath(chosen); }

    template <typename Check>
    void onEveryPath(Check check) {
        for (const Path path : { Path::baseline, Path::avx2 }) {
            if (!DrawPixelKernels::choosePath(path)) continue;
            SCOPED_TRACE(path == Path::baseline ? "baseline loops" : "AVX2 loops");
            check();
        }
    }

private:
    const Path chosen { DrawPixelKernels::activePath() };
};

// Rows of a surface with words around the box the kernels write: anything written outside
// it shows as a changed guard word.
struct Rows {
    static constexpr int margin { 9 };
    int width;
    int height;
    // In words, and not a multiple of any register's width.
    int stride;
    std::vector<std::uint32_t> words;

    // Opaque words, or (where every channel's arithmetic is to show) any words at all.
    Rows(int width, int height, std::uint32_t seed, bool opaque = true)
        : width(width),
          height(height),
          stride(width + 2 * margin + 3),
          words(static_cast<std::size_t>(stride) * (height + 2)) {
        std::mt19937 random(seed);
        for (std::uint32_t& word : words) word = random() | (opaque ? 0xFF000000u : 0);
    }
    // The box's first pixel, left placed at an offset so that stores start unaligned.
    std::uint32_t* first(int left) { return words.data() + stride + margin + left; }
    std::uint32_t& at(int left, int x, int y) {
        return words[static_cast<std::size_t>(y + 1) * stride + margin + left + x];
    }
    std::ptrdiff_t strideBytes() const { return static_cast<std::ptrdiff_t>(stride) * sizeof(std::uint32_t); }
};

// Widths around every register's width, one pixel, and a window's width.
const int widths[] = { 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 24, 31, 32, 33, 63, 1920 };

TEST_F(DrawPixelKernelsPaths, FillsWriteTheirWordOverTheBoxAndNothingBeside) {
    onEveryPath([] {
        for (const int width : widths) {
            for (int left = 0; left < 8; ++left) {
                SCOPED_TRACE("width " + std::to_string(width) + ", starting " + std::to_string(left) + " words in");
                Rows rows(width + 8, 3, static_cast<std::uint32_t>(width * 8 + left));
                std::vector<std::uint32_t> expected = rows.words;
                Rows reference = rows;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) reference.at(left, x, y) = 0xFF123456u;
                DrawPixelKernels::fillBox(rows.first(left), rows.strideBytes(), width, 3, 0xFF123456u);
                ASSERT_EQ(rows.words, reference.words);
            }
        }
        Rows rows(16, 2, 7);
        const std::vector<std::uint32_t> before = rows.words;
        DrawPixelKernels::fillBox(rows.first(0), rows.strideBytes(), 0, 2, 0xFF000000u);
        DrawPixelKernels::fillBox(rows.first(0), rows.strideBytes(), 16, 0, 0xFF000000u);
        EXPECT_EQ(rows.words, before);
    });
}

// The compositor's arithmetic, a channel at a time: the colour scaled by the coverage and the
// pixel by what is left of it, each rounded to the nearest level, summed and held at 255.
std::uint32_t coveredPixel(std::uint32_t source, std::uint32_t pixel, std::uint32_t m) {
    auto scaled = [](std::uint32_t level, std::uint32_t by) { return (level * by * 2 + 255) / 510; };
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = scaled((source >> shift) & 0xFF, m) + scaled((pixel >> shift) & 0xFF, 0xFF - m);
        result |= std::min<std::uint32_t>(sum, 0xFF) << shift;
    }
    return result;
}

// Coverage rows of every kind a line's mask holds: blank, full, partial, and runs of each
// that start and end between groups of pixels.
std::vector<std::uint8_t> coverageRow(int width, int kind, std::mt19937& random) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        switch (kind) {
        case 0: row[x] = 0; break;
        case 1: row[x] = 0xFF; break;
        case 2: row[x] = static_cast<std::uint8_t>(1 + random() % 254); break;
        case 3: row[x] = (x / 3) % 2 ? 0xFF : 0; break;
        case 4: row[x] = x % 11 < 9 ? 0xFF : static_cast<std::uint8_t>(random() % 256); break;
        default: {
            const std::uint32_t pick = random() % 4;
            row[x] = pick == 0 ? 0 : pick == 1 ? 0xFF : static_cast<std::uint8_t>(random() % 256);
        }
        }
    }
    return row;
}

TEST_F(DrawPixelKernelsPaths, TextCoverageBlendsEveryPixelAsTheCompositorDoes) {
    // Colours whose channels are 0, 255 and levels whose products round halfway.
    const std::uint32_t colours[] = { 0xFF000000u, 0xFFFFFFFFu, 0xFF7F8081u, 0xFF01FE33u };
    onEveryPath([&] {
        std::mt19937 random(3);
        for (const std::uint32_t source : colours) {
            for (const int width : widths) {
                for (int left = 0; left < 8; left += 3) {
                    SCOPED_TRACE("width " + std::to_string(width) + ", starting " + std::to_string(left) + " words in");
                    constexpr int kinds = 6;
                    Rows rows(width + 8, kinds, static_cast<std::uint32_t>(width + left), false);
                    // Each row of the mask one kind, with a byte past the box's width that must not be read as coverage.
                    const int coverageStride = width + 5;
                    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(coverageStride) * kinds, 0xFF);
                    for (int y = 0; y < kinds; ++y) {
                        const std::vector<std::uint8_t> row = coverageRow(width, y, random);
                        std::copy(row.begin(), row.end(), coverage.begin() + y * coverageStride);
                    }
                    Rows reference = rows;
                    for (int y = 0; y < kinds; ++y)
                        for (int x = 0; x < width; ++x)
                            reference.at(left, x, y) =
                                coveredPixel(source, reference.at(left, x, y),
                                             coverage[static_cast<std::size_t>(y) * coverageStride + x]);
                    DrawPixelKernels::coverText(rows.first(left), rows.strideBytes(), coverage.data(), coverageStride,
                                                width, kinds, source);
                    ASSERT_EQ(rows.words, reference.words);
                }
            }
        }
    });
}

TEST_F(DrawPixelKernelsPaths, ColumnRunsLightTheRowsOfEachColumnsSpanAndNoOther) {
    onEveryPath([] {
        std::mt19937 random(5);
        constexpr int height { 24 };
        for (const int width : widths) {
            for (int round = 0; round < 4; ++round) {
                SCOPED_TRACE("width " + std::to_string(width) + ", round " + std::to_string(round));
                std::vector<int> tops(static_cast<std::size_t>(width));
                std::vector<int> bottoms(static_cast<std::size_t>(width));
                for (int x = 0; x < width; ++x) {
                    // Round 0 lights every column of most rows (a loud waveform); a column left out
                    // stands above the run's rows.
                    const bool leftOut = round == 3 && x % 5 == 0;
                    tops[x] = leftOut      ? 1 << 28
                              : round == 0 ? 100 + static_cast<int>(random() % 3)
                                           : 100 + static_cast<int>(random() % height);
                    bottoms[x] = leftOut      ? -(1 << 28)
                                 : round == 0 ? 100 + height - static_cast<int>(random() % 3)
                                              : tops[x] + static_cast<int>(random() % (height / 2));
                }
                if (round == 3)
                    tops[0] = 1 << 28, bottoms[0] = -(1 << 28), tops[width - 1] = 100, bottoms[width - 1] = 101;
                const DrawPixelKernels::RowRange range =
                    DrawPixelKernels::columnRunRows(tops.data(), bottoms.data(), width);
                EXPECT_EQ(range.top, *std::min_element(tops.begin(), tops.end()));
                EXPECT_EQ(range.bottom, *std::max_element(bottoms.begin(), bottoms.end()));
                // Rows 100 to 124 of the surface are the box's rows 0 to 23.
                Rows rows(width + 8, height, static_cast<std::uint32_t>(width * 4 + round));
                Rows reference = rows;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (100 + y >= tops[x] && 100 + y < bottoms[x]) reference.at(round, x, y) = 0xFF00FF00u;
                DrawPixelKernels::lightColumnRun(rows.first(round), rows.strideBytes(), tops.data(), bottoms.data(),
                                                 width, 100, 100 + height, 0xFF00FF00u);
                ASSERT_EQ(rows.words, reference.words);
            }
        }
    });
}

TEST_F(DrawPixelKernelsPaths, ColumnSpansMoveDownHeldAtTheLimitsAndLeftOutColumnsLightNothing) {
    constexpr int limit { 1 << 28 };
    struct Case {
        int top;
        int bottom;
        int dy;
        int movedTop;
        int movedBottom;
    };
    const Case cases[] = {
        { 3, 9, 0, 3, 9 },
        { 3, 9, 100, 103, 109 },
        { 3, 9, -5, -2, 4 },
        { 5, 5, 7, 12, 12 },
        // A bottom above its top: left out whatever the move.
        { 9, 3, 100, limit, -limit },
        { 0, -1, 0, limit, -limit },
        // Sums past the limits, and past what an int holds, stop at the limits.
        { limit - 2, limit + 5, 10, limit, limit },
        { -limit - 7, -limit + 1, -10, -limit, -limit },
        { INT_MAX - 1, INT_MAX, INT_MAX, limit, limit },
        { INT_MIN, INT_MIN + 1, INT_MIN, -limit, -limit },
        { INT_MIN, INT_MAX, 0, -limit, limit },
    };
    onEveryPath([&] {
        // Each case alone, and all of them in one run as wide as several registers.
        std::vector<int> tops;
        std::vector<int> bottoms;
        for (int copy = 0; copy < 3; ++copy) {
            for (const Case& c : cases) {
                tops.push_back(c.top);
                bottoms.push_back(c.bottom);
            }
        }
        for (const int dy : { 0, 100, -5, 7, 10, -10, INT_MAX, INT_MIN }) {
            std::vector<int> movedTops(tops.size(), 1);
            std::vector<int> movedBottoms(tops.size(), 1);
            DrawPixelKernels::moveColumnSpans(tops.data(), bottoms.data(), static_cast<int>(tops.size()), dy, limit,
                                              movedTops.data(), movedBottoms.data());
            for (std::size_t i = 0; i < tops.size(); ++i) {
                const Case& c = cases[i % std::size(cases)];
                if (c.dy != dy) continue;
                EXPECT_EQ(movedTops[i], c.movedTop) << "span " << c.top << ".." << c.bottom << " by " << dy;
                EXPECT_EQ(movedBottoms[i], c.movedBottom) << "span " << c.top << ".." << c.bottom << " by " << dy;
            }
        }
    });
}

}  // namespace
