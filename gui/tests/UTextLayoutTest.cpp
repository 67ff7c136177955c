#include "gui/drawing/UTextLayout.h"
#include "collect/CmText.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/resources/UBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An off-screen device over a small bitmap that keeps what it was asked to
// measure and what it drew where.
class RecordingDevice : public UOffscreen {
public:
    struct Drawn {
        std::string text;
        UPoint at;
    };

    explicit RecordingDevice(UBitmap* bitmap) : UOffscreen(bitmap) { }

    int getTextWidth(const char* text) override {
        measured.emplace_back(text);
        return UOffscreen::getTextWidth(text);
    }
    void drawText(const char* text, const UPoint& point) override {
        drawn.push_back({ text, point });
        UOffscreen::drawText(text, point);
    }

    std::vector<std::string> measured;
    std::vector<Drawn> drawn;
};

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        font.setSize(12);
        device.setFont(font);
    }
    void TearDown() override { bitmap->release(); }

    int widthOf(const char* text) { return device.UOffscreen::getTextWidth(text); }
    // The drawn words, one line per row of equal y, one blank between words.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        int y = -1000000;
        for (const auto& d : device.drawn) {
            if (d.at.y != y) {
                out.emplace_back();
            } else {
                out.back() += ' ';
            }
            out.back() += d.text;
            y = d.at.y;
        }
        return out;
    }

    UBitmap* bitmap { new UBitmap(UPoint(100, 100)) };
    RecordingDevice device { bitmap };
    UFont font;
};

TEST_F(TextLayoutTest, ShorteningTriesEverShorterHeadsAndKeepsTheLastTwoCharacters) {
    CmText letters("abcdefghijklmnopqrstuvwxyz");
    device.measured.clear();
    EXPECT_TRUE(fitTextToWidth(&device, &letters, URect(0, 0, 1, 10)));
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyz") << "no candidate fits: the text stays";
    ASSERT_EQ(device.measured.size(), 20u) << "the whole text, then heads of 21 down to 3 letters";
    EXPECT_EQ(device.measured[1], "abcdefghijklmnopqrstu..yz");
    EXPECT_EQ(device.measured.back(), "abc..yz");

    CmText fitting("abcdefghijklmnopqrstuvwxyz");
    const int room = widthOf("abcdefghij..yz") + 1;
    EXPECT_TRUE(fitTextToWidth(&device, &fitting, URect(0, 0, room, 10)));
    EXPECT_EQ(fitting, "abcdefghij..yz") << "the longest head strictly narrower than the rectangle";

    struct Case {
        std::string text;
        int width;
        bool answer;
    };
    const std::string longText(251, 'w');
    const Case unchanged[] {
        { "abcdefg", 1, false },  // 7 characters are never shortened
        { longText, 1, false },  // nor are 251
        { "abcdefghij", widthOf("abcdefghij"), true },  // an exact fit stays
    };
    for (const Case& c : unchanged) {
        CmText text(c.text.c_str());
        EXPECT_EQ(fitTextToWidth(&device, &text, URect(0, 0, c.width, 10)), c.answer) << c.text.size();
        EXPECT_EQ(text, c.text.c_str());
    }
    EXPECT_FALSE(fitTextToWidth(&device, nullptr, URect(0, 0, 5, 5)));
}

// Counted in characters, as a surface's display cell, the same rule keeps a name's number.
TEST(TextFitting, AShortenedNameKeepsItsLastTwoCharactersInAPlaceOfCharacters) {
    struct Case {
        const char* text;
        int characters;
        const char* fitted;
    };
    const Case cases[] {
        { "Audio 02", 7, "Aud..02" }, { "Audio 02", 6, "Au..02" }, { "Audio 02", 8, "Audio 02" }, { "Kick", 6, "Kick" },
        { "Audio 02", 5, "A..02" },   { "Audio 02", 4, "Audi" },   { "Vocals", 6, "Vocals" },     { "", 6, "" },
        { "Audio 02", 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitTextToCharacters(c.text, c.characters), c.fitted) << c.text << " in " << c.characters;
}

TEST_F(TextLayoutTest, LinesBreakAtSpacesAndLineBreaksAndInsideOverWideWords) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const int first = widthOf("alpha");
    const Case cases[] {
        { "alpha beta", first, { "alpha", "beta" } },
        { "alpha  beta gamma", widthOf("alpha  beta"), { "alpha beta", "gamma" } },
    };
    for (const Case& c : cases) {
        device.drawn.clear();
        layoutText(&device, c.text, URect(0, 0, c.width, 500), UTextLayout::alignLeft, font, 0);
        EXPECT_EQ(lines(), c.lines) << c.text;
        for (const auto& d : device.drawn) EXPECT_NE(d.text[0], ' ') << "no line starts with a space";
    }

    device.drawn.clear();
    const int used = layoutText(&device, "a\n\nb\r\nc", URect(0, 0, 300, 500), UTextLayout::alignLeft, font, 0);
    ASSERT_EQ(device.drawn.size(), 3u);
    const int step = 12 + 3;
    EXPECT_EQ(device.drawn[1].at.y - device.drawn[0].at.y, 2 * step) << "two line feeds leave an empty line";
    EXPECT_EQ(device.drawn[2].at.y - device.drawn[1].at.y, 2 * step) << "CR and LF are a break each";
    EXPECT_EQ(used, 5 * step);

    device.drawn.clear();
    const std::string word = "abcdefghijklmnopqrstuvwxyz";
    const int narrow = widthOf("abcdefgh");
    layoutText(&device, word.c_str(), URect(0, 0, narrow, 500), UTextLayout::alignLeft, font, 0);
    std::string joined;
    for (const std::string& line : lines()) {
        EXPECT_LE(widthOf(line.c_str()), narrow) << line;
        joined += line;
    }
    EXPECT_EQ(joined, word) << "the word is split without losing a character";
    EXPECT_GE(lines().size(), 4u);
}

TEST_F(TextLayoutTest, ACharacterWiderThanTheLineStillEndsTheLayout) {
    device.drawn.clear();
    const int used = layoutText(&device, "WWW", URect(0, 0, 2, 500), UTextLayout::alignLeft, font, 0);
    EXPECT_EQ(lines(), (std::vector<std::string> { "W", "W", "W" })) << "one character per line";
    EXPECT_EQ(used, 3 * 15);
}

TEST_F(TextLayoutTest, AlignmentShiftsEachLineWithinTheRectangle) {
    const int width = widthOf("word");
    const URect rect(10, 0, 10 + width + 9, 100);
    device.drawn.clear();
    layoutText(&device, "word", rect, UTextLayout::alignRight, font, 0);
    ASSERT_EQ(device.drawn.size(), 1u);
    EXPECT_EQ(device.drawn[0].at.x + width, rect.right);
    device.drawn.clear();
    layoutText(&device, "word", rect, 0, font, 0);
    EXPECT_EQ(device.drawn[0].at.x, rect.left + 4) << "centred: the odd pixel goes right";
}

TEST_F(TextLayoutTest, MeasuringUsesAQuarterOfTheFontSizeAsTheGap) {
    EXPECT_EQ(measureTextHeight("Hello", 300, font, 0), 15);
    EXPECT_EQ(measureTextHeight("Hello", 300, font, 5), 17);
    UPoint size;
    measureText("short\nmuch longer line", font, 0, &size);
    EXPECT_EQ(size.x, widthOf("much longer line"));
    EXPECT_EQ(size.y, 30);
}

}  // namespace
