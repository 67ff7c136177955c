#include "collect/CmUtf8.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::runCommand;

TEST(CmUtf8, EncodesEveryLength) {
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        { 0x41, "A" },
        { 0x7F, "\x7F" },
        { 0x80, "\xC2\x80" },
        { 0xE9, "\xC3\xA9" },
        { 0x7FF, "\xDF\xBF" },
        { 0x800, "\xE0\xA0\x80" },
        { 0x20AC, "\xE2\x82\xAC" },
        { 0xFFFD, "\xEF\xBF\xBD" },
        { 0x10000, "\xF0\x90\x80\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& character : cases) {
        std::string text;
        appendUtf8(text, character.code);
        EXPECT_EQ(text, character.bytes) << static_cast<unsigned>(character.code);
        EXPECT_TRUE(isValidUtf8(text.data(), text.size()));
    }
    EXPECT_FALSE(isUnicodeScalar(0xD800));
    EXPECT_FALSE(isUnicodeScalar(0xDFFF));
    EXPECT_FALSE(isUnicodeScalar(0x110000));
    EXPECT_TRUE(isUnicodeScalar(0xE000));
}

TEST(CmUtf8, RefusesMalformedBytes) {
    for (const std::string& bad :
         { std::string("\x80"), std::string("\xC3"), std::string("\xC0\x80"), std::string("\xE0\x80\x80"),
           std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("\xFF"), std::string("a\xE9z"),
           std::string("\xE2\x82") }) {
        EXPECT_FALSE(isValidUtf8(bad.data(), bad.size())) << bad;
    }
    const std::string zero("a\0b", 3);
    EXPECT_TRUE(isValidUtf8(zero.data(), zero.size()));
    EXPECT_TRUE(isValidUtf8("", 0));
}

TEST(CmUtf8Peer, Windows1252AgreesWithPython) {
    // Python leaves the five undefined bytes undecoded; they stand for the
    // control characters of their number.
    const std::string expected = runCommand("python3 -c 'import sys\n"
                                            "out = bytearray()\n"
                                            "for b in range(128, 256):\n"
                                            "    try: out += bytes([b]).decode(\"cp1252\").encode()\n"
                                            "    except UnicodeDecodeError: out += chr(b).encode()\n"
                                            "sys.stdout.buffer.write(bytes(out))'");
    std::string high;
    for (int byte = 0x80; byte <= 0xFF; ++byte) high += static_cast<char>(byte);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(windows1252ToUtf8(high.data(), high.size()), expected);
    EXPECT_EQ(windows1252ToUtf8("plain", 5), "plain");
}

TEST(CmUtf8, Windows1252RoundTripsAndMarksWhatItCannotHold) {
    std::string every;
    for (int byte = 1; byte <= 0xFF; ++byte) every += static_cast<char>(byte);
    const std::string text = windows1252ToUtf8(every.data(), every.size());
    EXPECT_EQ(utf8ToWindows1252(text.data(), text.size()), every);
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] {
        { "\xE2\x82\xAC 5", "\x80 5" },  // the euro sign has a byte of its own
        { "\xC3\xA9t\xC3\xA9", "\xE9t\xE9" },
        { "\xE2\x86\x92", "?" },  // an arrow has none
        { "\xF0\x9F\x8E\xB9x", "?x" },
        { "a\xFF"
          "b",
          "a?b" },  // malformed bytes
        { "\xC3", "?" },
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWindows1252(c.utf8.data(), c.utf8.size()), c.expected) << c.utf8;
}
