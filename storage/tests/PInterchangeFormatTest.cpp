#include "storage/PInterchangeFormat.h"
#include "collect/CmText.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

std::string timeCode(double seconds, int framesPerSecond, bool dropFrame, double sampleRate) {
    CmText text("stale");
    const bool made = PInterchangeFormat::formatTimeCode(seconds, framesPerSecond, dropFrame, sampleRate, text);
    EXPECT_EQ(made, !text.isEmpty()) << seconds << " s at " << framesPerSecond << " fps";
    return text.getChars();
}

std::string url(const char* path) {
    return PInterchangeFormat::makeFileUrl(path).getChars();
}

}  // namespace

TEST(PInterchangeFormat, TimeCodesNameFrameRateDropAndSampleRate) {
    struct Case {
        double seconds;
        int framesPerSecond;
        bool dropFrame;
        double sampleRate;
        const char* expected;
    };
    const Case cases[] = {
        { 1.0, 25, false, 48000, "00.00.01.00/0000" },
        { 0.0, 24, false, 44100, "00=00=00.00|0000" },
        { 3661.5, 24, false, 48000, "01=01=01.12/0000" },
        { 59.99, 30, false, 96000, "00|00|59.29*2240" },
        { 10.5, 29, false, 88200, "00:00:10.15@0000" },
        { 2.0, 29, true, 48000, "00:00:02,00/0000" },
        { 0.25, 30, true, 44100, "00|00|00,07|0735" },
        // Rates without a character of their own are written as 44100 but counted as they are.
        { 1.5, 25, false, 32000, "00.00.01.12|0640" },
        { 359999.0, 25, false, 48000, "99.59.59.00/0000" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeCode(c.seconds, c.framesPerSecond, c.dropFrame, c.sampleRate), c.expected)
            << c.seconds << " s at " << c.framesPerSecond << " fps";
    }
}

// Rounding to the nearest sample must carry into frames, seconds and hours
// instead of writing a frame number or sample count that does not exist.
TEST(PInterchangeFormat, RoundingCarriesInsteadOfWritingImpossibleFields) {
    EXPECT_EQ(timeCode(0.99999999, 25, false, 48000), "00.00.01.00/0000");
    EXPECT_EQ(timeCode(3599.9999999, 30, false, 44100), "01|00|00.00|0000");
    EXPECT_EQ(timeCode(0.04 - 1e-9, 25, false, 48000), "00.00.00.01/0000");
    // 44100 Hz at 24 fps: a frame is 1837.5 samples.
    EXPECT_EQ(timeCode(1837.0 / 44100, 24, false, 44100), "00=00=00.00|1837");
    EXPECT_EQ(timeCode(1838.0 / 44100, 24, false, 44100), "00=00=00.01|0001");
    EXPECT_EQ(timeCode(-0.5, 25, false, 48000), "00.00.00.00/0000") << "a position before zero";

    for (const int framesPerSecond : { 24, 25, 29, 30 }) {
        const int counted = framesPerSecond == 29 ? 30 : framesPerSecond;
        for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 }) {
            const int samplesPerFrame = static_cast<int>(std::ceil(rate / counted));
            for (int i = 0; i < 2000; ++i) {
                const double seconds = i * 1.0137 + i * 1e-7;
                const std::string code = timeCode(seconds, framesPerSecond, false, rate);
                unsigned hours = 0, minutes = 0, wholeSeconds = 0, frames = 0, samples = 0;
                ASSERT_EQ(std::sscanf(code.c_str(), "%2u%*c%2u%*c%2u%*c%2u%*c%4u", &hours, &minutes, &wholeSeconds,
                                      &frames, &samples),
                          5)
                    << code;
                ASSERT_LT(minutes, 60U) << code;
                ASSERT_LT(wholeSeconds, 60U) << code;
                ASSERT_LT(frames, static_cast<unsigned>(counted)) << code;
                ASSERT_LT(samples, static_cast<unsigned>(samplesPerFrame)) << code;
                const double written = (hours * 3600.0 + minutes * 60.0 + wholeSeconds) * rate +
                                       std::floor(frames * rate / counted) + samples;
                ASSERT_LE(std::fabs(written - seconds * rate), 0.5 + 1e-6) << code << " for " << seconds;
            }
        }
    }
}

TEST(PInterchangeFormat, TimeCodesRefuseWhatTheyCannotName) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(timeCode(1.0, 24, true, 48000), "") << "no dropped frames at 24";
    EXPECT_EQ(timeCode(1.0, 25, true, 48000), "") << "no dropped frames at 25";
    EXPECT_EQ(timeCode(1.0, 50, false, 48000), "");
    EXPECT_EQ(timeCode(1.0, 0, false, 48000), "");
    EXPECT_EQ(timeCode(nan, 25, false, 48000), "");
    EXPECT_EQ(timeCode(infinity, 25, false, 48000), "");
    EXPECT_EQ(timeCode(1.0, 25, false, 0), "");
    EXPECT_EQ(timeCode(1.0, 25, false, nan), "");
    EXPECT_EQ(timeCode(360000.0, 25, false, 48000), "") << "100 hours need three digits";
    EXPECT_EQ(timeCode(359999.99999999, 25, false, 48000), "") << "rounds up to 100 hours";
    EXPECT_EQ(timeCode(0.039, 25, false, 400000), "") << "15600 samples into a frame";
    EXPECT_TRUE(PInterchangeFormat::isTimeCodeFrameRate(29, true));
    EXPECT_FALSE(PInterchangeFormat::isTimeCodeFrameRate(24, true));
}

TEST(PInterchangeFormat, NumbersIgnoreTheLocaleAndHaveNoNegativeZero) {
    EXPECT_STREQ(PInterchangeFormat::formatInt(-42).getChars(), "-42");
    EXPECT_STREQ(PInterchangeFormat::formatFixed(-6.0206, 1).getChars(), "-6.0");
    EXPECT_STREQ(PInterchangeFormat::formatFixed(6.0206, 3).getChars(), "6.021");
    EXPECT_STREQ(PInterchangeFormat::formatFixed(-0.00004, 3).getChars(), "0.000");
    EXPECT_STREQ(PInterchangeFormat::formatFixed(-200.0, 1).getChars(), "-200.0");
}

TEST(PInterchangeFormat, FileUrlsEscapeEveryName) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        { "C:/Audio/Take 1.wav", "url:file://localhost/C/Audio/Take 1.wav" },
        { "/home/anna/Audio/Take 1.wav", "url:file://localhost/home/anna/Audio/Take 1.wav" },
        { "/media/Caf\xc3\xa9 & Co/100% \"take\".wav",
          "url:file://localhost/media/Caf%c3%a9 %26 Co/100%25 %22take%22.wav" },
        { "/a/ padded /x.wav", "url:file://localhost/a/%20padded%20/x.wav" },
        { "/a/10:30/b:c.wav", "url:file://localhost/a/10%3a30/b%3ac.wav" },
        { "/a/tab\there/x#1?.wav", "url:file://localhost/a/tab%09here/x%231%3f.wav" },
        { "relative/x.wav", "url:file://localhost/relative/x.wav" },
        { "/a//b/x.wav", "url:file://localhost/a/b/x.wav" },
    };
    for (const Case& c : cases) EXPECT_EQ(url(c.path), c.expected) << c.path;
}

TEST(PInterchangeFormat, QuotedTextsStayOneValueOnOneLine) {
    EXPECT_STREQ(PInterchangeFormat::quoteText("Music").getChars(), "\"Music\"");
    EXPECT_STREQ(PInterchangeFormat::quoteText("").getChars(), "\"\"");
    EXPECT_STREQ(PInterchangeFormat::quoteText("Say \"Hi\"").getChars(), "\"Say \x1b\"Hi\x1b\"\"");
    EXPECT_STREQ(PInterchangeFormat::quoteText("two\r\nlines\tand\x1b").getChars(), "\"two  lines and \"");
}

// Python's URL parser, which nobody here wrote, must read the paths back.
TEST(PInterchangeFormat, PeerPythonReadsFileUrlsBackToThePaths) {
    const char* const paths[] = {
        "/home/anna/Audio/Take 1.wav",
        "/media/Caf\xc3\xa9 & Co/100% \"take\".wav",
        "/a/ padded /x.wav",
        "/a/10:30/b:c.wav",
        "/a/tab\there/x#1?;=+,@$!'()[]{}~`^|\\.wav",
    };
    TemporaryFolder folder;
    const std::string listPath = folder.file("urls.txt");
    {
        std::ofstream list(listPath, std::ios::binary);
        for (const char* path : paths) list << url(path) << '\n';
    }
    const std::string script = "import sys, urllib.parse\n"
                               "for line in open(sys.argv[1], encoding='ascii'):\n"
                               "    u = line.rstrip('\\n')\n"
                               "    assert u.startswith('url:'), u\n"
                               "    parts = urllib.parse.urlsplit(u[4:])\n"
                               "    sys.stdout.buffer.write((parts.scheme + ' ' + parts.netloc + ' ' + "
                               "urllib.parse.unquote(parts.path, errors='strict') + '\\0').encode('utf-8'))\n";
    const std::string scriptPath = folder.file("read.py");
    std::ofstream(scriptPath) << script;
    const std::string output = runCommand("python3 '" + scriptPath + "' '" + listPath + "'");
    std::string expected;
    for (const char* path : paths) expected += std::string("file localhost ") + path + '\0';
    EXPECT_EQ(output, expected);
}
