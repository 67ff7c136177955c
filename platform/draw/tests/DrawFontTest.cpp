#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawFontSystem.h"

#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

DrawLogFont describe(const char* face, int size, bool bold = false) {
    DrawLogFont description;
    description.height = -size;
    description.weight = bold ? DrawLogFont::weightBold : DrawLogFont::weightNormal;
    description.setFaceName(face);
    return description;
}

}  // namespace

// fc-match, given the program's configuration file, picks the same files.
TEST(DrawFont, FaceNamesResolveAsFontconfigResolvesThem) {
    const char* faces[] { "System",          "Arial",     "Helv",      "Courier New",
                          "Times New Roman", "Wingdings", "Velmorant", "No Such Face" };
    for (const char* face : faces) {
        // Bold faces are separate files; two families show they are found too.
        const bool boldToo = std::string(face) == "Arial" || std::string(face) == "Courier New";
        for (bool bold : { false, true }) {
            if (bold && !boldToo) continue;
            DrawFont font(describe(face, 12, bold));
            const std::string pattern = std::string(face) + (bold ? ":bold" : "");
            EXPECT_EQ(font.getFaceFile(), runCommand("FONTCONFIG_FILE=" TARVEX_SOURCE_DIR
                                                     "/resources/fonts/fonts.conf fc-match -f '%{file}' '" +
                                                     pattern + "'"))
                << pattern;
        }
    }
    EXPECT_NE(DrawFont(describe("Arial", 12)).getFaceFile().find("LiberationSans-Regular"), std::string::npos);
    EXPECT_NE(DrawFont(describe("Courier New", 12, true)).getFaceFile().find("LiberationMono-Bold"), std::string::npos);
}

TEST(DrawFont, KnownTextMeasuresInThePinnedFont) {
    DrawFont font(describe("Arial", 12));
    EXPECT_EQ(font.getTextWidth("Tarvex"), 36);
    EXPECT_EQ(font.getMetrics().ascent, 11);
    EXPECT_EQ(font.getMetrics().descent, 3);
    EXPECT_EQ(font.getMetrics().height, 14);
    EXPECT_EQ(font.getTextWidth(""), 0);
    EXPECT_EQ(font.getTextWidth("Tarvex and more", 6), 36);
}

// The font file read with Python's struct: header ascent and descent and the
// glyph advances, rounded to pixels as hinted metrics are. The texts have no
// kerning pairs, which the reader leaves out.
TEST(DrawFont, MeasuresAgreeWithTheFontFile) {
    struct Case {
        const char* face;
        int size;
        const char* text;
    };
    const Case cases[] { { "Arial", 12, "Mixer" },
                         { "Arial", 16, "Level 3" },
                         { "Courier New", 10, "0:00:01.000" },
                         { "Velmorant", 11, "Mute" },
                         { "Times New Roman", 14, "Solo" } };
    std::string command = "python3 " TARVEX_SOURCE_DIR "/platform/draw/tests/ttf_metrics.py";
    for (const Case& c : cases) {
        command += " '" + DrawFont(describe(c.face, c.size)).getFaceFile() + "' " + std::to_string(c.size) + " '" +
                   c.text + "'";
    }
    std::istringstream peer(runCommand(command));
    for (const Case& c : cases) {
        DrawFont font(describe(c.face, c.size));
        int ascent = -1, descent = -1, width = -1;
        peer >> ascent >> descent >> width;
        EXPECT_EQ(font.getMetrics().ascent, ascent) << c.face << " " << c.size;
        EXPECT_EQ(font.getMetrics().descent, descent) << c.face << " " << c.size;
        EXPECT_EQ(font.getTextWidth(c.text), width) << c.face << " " << c.size << " " << c.text;
    }
}

// Layouts are given in pixels for the faces they name: every face measures a label as Arial
// does, so a label placed for Arial fits whichever face the program asks for.
TEST(DrawFont, EveryFaceMeasuresALabelAsArialDoes) {
    const char* label = "Time Stretch Factor";
    const int arial = DrawFont(describe("Arial", 12)).getTextWidth(label);
    struct Case {
        const char* face;
        int slack;  // pixels wider than Arial at most
    };
    const Case cases[] { { "System", 0 }, { "Helv", 0 },         { "MS Sans Serif", 0 },
                         { "", 0 },       { "No Such Face", 0 }, { "Velmorant", 2 } };
    for (const Case& c : cases) {
        const int width = DrawFont(describe(c.face, 12)).getTextWidth(label);
        EXPECT_LE(width, arial + c.slack) << "'" << c.face << "'";
        EXPECT_GE(width, arial * 9 / 10) << "'" << c.face << "'";
    }
    // Bold, the program's own face is no wider than Arial's bold by more than a few pixels either.
    EXPECT_LE(DrawFont(describe("Velmorant", 11, true)).getTextWidth(label),
              DrawFont(describe("Arial", 11, true)).getTextWidth(label) * 110 / 100);
}

TEST(DrawFont, CellHeightsAndOddInputs) {
    // A positive height asks for the cell: 14 pixels of cell is the 12-pixel Arial.
    DrawLogFont cell = describe("Arial", 12);
    cell.height = 14;
    DrawFont byCell(cell);
    EXPECT_EQ(byCell.getMetrics().height, 14);
    EXPECT_EQ(byCell.getTextWidth("Tarvex"), 36);

    DrawLogFont unnamed;
    unnamed.pitchAndFamily = DrawLogFont::familyModern;
    EXPECT_NE(DrawFont(unnamed).getFaceFile().find("DejaVuSansMono"), std::string::npos);

    DrawFont font(describe("Arial", 12));
    EXPECT_GT(font.getTextWidth("\xff\xfe broken"), 0);

    DrawLogFont longName;
    longName.setFaceName("A face name that is much longer than thirty-one bytes");
    EXPECT_EQ(std::string(longName.faceName).size(), 31u);
    longName.setFaceName("ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ");  // 32 bytes: cut before the last character
    EXPECT_EQ(std::string(longName.faceName), "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ");
}

TEST(DrawFont, EnumerationListsTheConfiguredFamiliesOnce) {
    std::vector<std::string> faces;
    std::vector<int> families;
    DrawFontSystem::enumerateFaces([&](const char* face, int pitchAndFamily, int) {
        faces.push_back(face);
        families.push_back(pitchAndFamily);
    });
    auto find = [&](const char* face) {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i] == face) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(find("Liberation Sans"), 0);
    ASSERT_GE(find("DejaVu Sans Mono"), 0);
    EXPECT_EQ(families[find("DejaVu Sans Mono")] & DrawLogFont::familyMask, DrawLogFont::familyModern);
    EXPECT_EQ(families[find("Liberation Serif")] & DrawLogFont::familyMask, DrawLogFont::familyRoman);
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
}
