#include "platform/draw/DrawImageDecoder.h"
#include "platform/draw/DrawSurface.h"

#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// "x,y: (r,g,b[,a])  ..." lines of ImageMagick's txt: format, 8 bits a
// channel, one enumeration (starting with a '#' line) per file.
struct Reported {
    int x { 0 }, y { 0 }, red { 0 }, green { 0 }, blue { 0 }, alpha { 255 };
};

std::vector<std::vector<Reported>> report(const std::vector<std::string>& files) {
    std::string command = "convert";
    for (const std::string& file : files) command += " '" + file + "'";
    std::vector<std::vector<Reported>> pictures;
    std::istringstream lines(runCommand(command + " -depth 8 txt:-"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("# ImageMagick pixel enumeration", 0) == 0) pictures.emplace_back();
        if (line.empty() || line[0] == '#' || pictures.empty()) continue;
        Reported p;
        const int fields =
            std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d,%d)", &p.x, &p.y, &p.red, &p.green, &p.blue, &p.alpha);
        if (fields < 5) continue;
        if (fields == 5) p.alpha = 255;
        pictures.back().push_back(p);
    }
    return pictures;
}

std::vector<unsigned char> bmp(int width, int height, int bitCount, std::uint32_t compression,
                               const std::vector<unsigned char>& tail, std::uint32_t colorsUsed = 0) {
    std::vector<unsigned char> bytes(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(54 + tail.size()));
    put32(10,
          54 + (bitCount <= 8 ? 4 * (colorsUsed ? std::min<std::uint32_t>(colorsUsed, 1u << bitCount) : 1u << bitCount)
                              : 0));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<unsigned char>(bitCount);
    put32(30, compression);
    put32(46, colorsUsed);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

}  // namespace

// Each BMP flavour ImageMagick writes decodes to the pixels ImageMagick itself reports.
TEST(DrawImageDecoder, BmpFilesWrittenByConvertDecodeToThePixelsConvertReports) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.getPath().empty());
    struct Flavour {
        const char* name;
        const char* options;
        const char* format;
    };
    const Flavour flavours[] {
        { "24-bit, 40-byte header", "-type TrueColor", "BMP3" },
        { "24-bit, 124-byte header", "-type TrueColor", "BMP" },
        { "32-bit with alpha", "-alpha set -channel A -fx \"(i%3==0)?0:1\" +channel", "BMP" },
        { "16-bit 5-6-5", "-define bmp:subtype=RGB565", "BMP" },
        { "16-bit 5-5-5", "-define bmp:subtype=RGB555", "BMP" },
        { "8-bit palette", "+dither -colors 200 -type Palette -compress None", "BMP3" },
        { "8-bit run-length", "+dither -colors 200 -type Palette -compress RLE", "BMP3" },
        { "4-bit palette", "+dither -colors 12 -type Palette -compress None", "BMP3" },
        { "1-bit", "+dither -colors 2 -type Palette", "BMP3" },
        { "12-byte header", "-type TrueColor", "BMP2" },
        { "12-byte header, palette", "+dither -colors 100 -type Palette", "BMP2" },
    };
    // One run of convert writes every flavour, one more reports their pixels.
    std::string command = "convert -respect-parentheses -size 13x7 -seed 7 plasma:";
    std::vector<std::string> files;
    for (const Flavour& flavour : flavours) {
        files.push_back(folder.getPath() + "/picture" + std::to_string(files.size()) + ".bmp");
        command += std::string(" \\( +clone ") + flavour.options + " -write " + flavour.format + ":" + files.back() +
                   " +delete \\)";
    }
    runCommand(command + " null:");
    // The flavours are what their names say.
    const int bitCounts[] { 24, 24, 32, 16, 16, 8, 8, 4, 1, 24, 8 };
    const int compressions[] { 0, 0, 3, 3, 3, 0, 1, 0, 0, -1, -1 };
    for (std::size_t i = 0; i < files.size(); ++i) {
        unsigned char header[34] {};
        std::FILE* file = std::fopen(files[i].c_str(), "rb");
        ASSERT_TRUE(file) << files[i];
        const std::size_t got = std::fread(header, 1, sizeof header, file);
        std::fclose(file);
        ASSERT_EQ(got, sizeof header);
        const bool core = header[14] == 12;
        EXPECT_EQ(core ? header[24] : header[28], bitCounts[i]) << flavours[i].name;
        if (!core) {
            EXPECT_EQ(header[30], compressions[i]) << flavours[i].name;
        }
    }
    const std::vector<std::vector<Reported>> reports = report(files);
    ASSERT_EQ(reports.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const char* name = flavours[i].name;
        DrawImageDecoder::Error error = DrawImageDecoder::Error::unreadable;
        std::unique_ptr<DrawSurface> picture = DrawImageDecoder::decodeFile(files[i].c_str(), &error);
        ASSERT_TRUE(picture) << name << ": error " << static_cast<int>(error);
        EXPECT_EQ(picture->getWidth(), 13) << name;
        EXPECT_EQ(picture->getHeight(), 7) << name;
        ASSERT_EQ(reports[i].size(), 13u * 7u) << name;
        int wrong = 0;
        for (const Reported& p : reports[i]) {
            const std::uint32_t word = picture->getPixel(p.x, p.y);
            if (static_cast<int>(word >> 24) != p.alpha) ++wrong;
            if (p.alpha == 255 && picture->getColor(p.x, p.y) != drawRgb(p.red, p.green, p.blue)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

TEST(DrawImageDecoder, PngPicturesKeepTheirAlpha) {
    TemporaryFolder folder;
    const std::string file = folder.file("picture.png");
    runCommand("convert -size 5x4 xc:'#204060' -alpha set -channel A -fx '(i==1&&j==1)?0:1' +channel '" + file + "'");
    std::unique_ptr<DrawSurface> picture = DrawImageDecoder::decodeFile(file.c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getPixel(0, 0), 0xFF204060u);
    EXPECT_EQ(picture->getPixel(1, 1), 0u);
}

TEST(DrawImageDecoder, DamagedAndHostileInputsFailCleanly) {
    using Error = DrawImageDecoder::Error;
    const std::vector<unsigned char> palette(4 * 256, 0x40);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        Error expected;
    };
    std::vector<unsigned char> rows(4 * 4, 0x11);
    const Case cases[] {
        { "not a picture", { 'G', 'I', 'F', '8' }, Error::unknownFormat },
        { "only a file header", { 'B', 'M', 0, 0, 0, 0 }, Error::truncated },
        { "huge width", bmp(100000, 2, 24, 0, rows), Error::tooLarge },
        { "huge area", bmp(16384, 16384, 24, 0, rows), Error::tooLarge },
        { "negative width", bmp(-4, 4, 24, 0, rows), Error::badHeader },
        { "zero height", bmp(4, 0, 24, 0, rows), Error::badHeader },
        { "seven bits a pixel", bmp(4, 4, 7, 0, rows), Error::unsupported },
        { "run-length top-down", bmp(4, -4, 8, 1, palette), Error::unsupported },
        { "rows missing", bmp(4, 4, 24, 0, rows), Error::truncated },
        { "palette missing", bmp(4, 4, 8, 0, {}, 0x7FFFFFFF), Error::truncated },
    };
    for (const Case& c : cases) {
        Error error = Error::none;
        EXPECT_FALSE(DrawImageDecoder::decode(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        EXPECT_EQ(error, c.expected) << c.name;
    }
    Error error = Error::none;
    EXPECT_FALSE(DrawImageDecoder::decodeFile("/nonexistent/picture.bmp", &error));
    EXPECT_EQ(error, Error::unreadable);

    // A PNG announcing 100000 x 100000 pixels is refused before anything is allocated.
    std::vector<unsigned char> png { 0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                     1,    0x86, 0xA0, 0,   1,    0x86, 0xA0, 8,    6, 0, 0, 0,  0,   0,   0,   0 };
    EXPECT_FALSE(DrawImageDecoder::decode(png.data(), png.size(), &error));
    EXPECT_EQ(error, Error::tooLarge);
}

TEST(DrawImageDecoder, RunLengthCodesThatLeaveThePictureAreIgnored) {
    std::vector<unsigned char> tail(4 * 2, 0);
    tail[4] = 0xFF;  // palette entry 1: blue
    const std::vector<unsigned char> codes {
        5, 1,  // a run of 5 in a row of 3: the rest falls outside
        0, 2, 9, 9,  // a move far beyond the picture
        2, 1,  // drawn nowhere
        0, 0, 0, 1,  // end of line, end of picture
    };
    tail.insert(tail.end(), codes.begin(), codes.end());
    std::vector<unsigned char> bytes = bmp(3, 2, 8, 1, tail, 2);
    std::unique_ptr<DrawSurface> picture = DrawImageDecoder::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getColor(0, 1), 0x0000FFu);
    EXPECT_EQ(picture->getColor(2, 1), 0x0000FFu);
    EXPECT_EQ(picture->getColor(0, 0), 0u);

    // Four-bit runs alternate the two nibbles of their byte.
    std::vector<unsigned char> nibbles(4 * 16, 0);
    nibbles[4 + 2] = 0xFF;  // entry 1: red
    nibbles[8 + 1] = 0xFF;  // entry 2: green
    nibbles.insert(nibbles.end(), { 5, 0x12, 0, 1 });
    std::vector<unsigned char> four = bmp(5, 1, 4, 2, nibbles, 16);
    picture = DrawImageDecoder::decode(four.data(), four.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getColor(0, 0), 0xFF0000u);
    EXPECT_EQ(picture->getColor(1, 0), 0x00FF00u);
    EXPECT_EQ(picture->getColor(4, 0), 0xFF0000u);

    // An absolute run longer than the bytes left fails instead of reading past them.
    std::vector<unsigned char> cut = bmp(3, 2, 8, 1, std::vector<unsigned char>(8, 0), 2);
    cut.insert(cut.end(), { 0, 200, 1, 2 });
    EXPECT_FALSE(DrawImageDecoder::decode(cut.data(), cut.size()));
}
