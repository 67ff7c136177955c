// The program's look and commands: the colour scheme's metrics and the
// colours it keeps over a reload, the standard buttons' size, frames and
// help texts, and the fixed command table with its default keys.

#include "program/PProgramCommands.h"
#include "program/PStdButton.h"
#include "program/ProgramBitmaps.h"
#include "program/TarvexScheme.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Lets a test spoil colours as a changed system would.
class SpoiledScheme : public TarvexScheme {
public:
    void spoil(int index, const UColor& color) { setColor(index, color); }
};

std::string keyText(const UKeyCode& key) {
    CmText text;
    key.toText(text, false);
    return text.getChars();
}

bool sameColor(const UColor& color, int red, int green, int blue) {
    return color.equals(UColor::fromRgb(static_cast<std::uint32_t>((red << 16) | (green << 8) | blue)));
}

}  // namespace

TEST(TarvexSchemeTest, MetricsAreTheProgramsWhereTheStandardSchemeDiffers) {
    TarvexScheme program;
    UScheme standard;
    struct Case {
        int index;
        std::int32_t program;
        std::int32_t standard;
    };
    const Case cases[] = { { 0, 6, 8 }, { 1, 23, 22 }, { 6, 16, 18 }, { 7, 17, 16 }, { 13, 50, 50 } };
    for (const Case& c : cases) {
        EXPECT_EQ(program.getMetric(c.index), c.program) << "metric " << c.index;
        EXPECT_EQ(standard.getMetric(c.index), c.standard) << "metric " << c.index;
    }
    EXPECT_EQ(program.getMetric(15), standard.getMetric(15));
}

TEST(TarvexSchemeTest, DarkGroundsAndLightTextSurviveEveryReloadOfTheSystemColours) {
    SpoiledScheme scheme;
    scheme.loadSystemColors();
    UScheme standard;
    standard.loadSystemColors();
    const UColor red = UColor::fromRgb(0xFF0000);
    for (const int index : { 0, 8, 9, 17 }) scheme.spoil(index, red);
    scheme.loadSystemColors();

    EXPECT_TRUE(sameColor(scheme.getBrush(8).getColor(), 0, 0, 0));
    EXPECT_TRUE(sameColor(scheme.getPen(8).getColor(), 0, 0, 0));
    for (const int index : { 9, 17 }) {
        EXPECT_TRUE(sameColor(scheme.getBrush(index).getColor(), 235, 235, 235)) << index;
        EXPECT_TRUE(sameColor(scheme.getPen(index).getColor(), 235, 235, 235)) << index;
    }
    EXPECT_TRUE(scheme.getBrush(0).getColor().equals(standard.getBrush(0).getColor()));
    // Text colours: displays and value fields light, the rest as their scheme colours.
    EXPECT_TRUE(sameColor(scheme.getFont(2).getColor(), 235, 235, 235));
    for (const int font : { 4, 5, 6 }) EXPECT_TRUE(sameColor(scheme.getFont(font).getColor(), 235, 235, 235)) << font;
    EXPECT_TRUE(scheme.getFont(0).getColor().equals(scheme.getColor(21)));
    EXPECT_TRUE(scheme.getFont(1).getColor().equals(scheme.getColor(15)));
    EXPECT_TRUE(scheme.getFont(9).getColor().equals(scheme.getColor(24)));
    EXPECT_TRUE(scheme.getFont(11).getColor().equals(standard.getFont(11).getColor()));
}

TEST(TarvexSchemeTest, AClonedSchemeIsTheProgramsWithItsColours) {
    TarvexScheme scheme;
    scheme.loadSystemColors();
    CmObject* copy = scheme.clone();
    ASSERT_TRUE(copy->isKindOf("TarvexScheme"));
    auto* cloned = static_cast<TarvexScheme*>(copy);
    EXPECT_EQ(cloned->getMetric(0), 6);
    EXPECT_TRUE(sameColor(cloned->getBrush(8).getColor(), 0, 0, 0));
    copy->release();
}

TEST(PStdButtonTest, BeforeThePicturesAreLoadedTheStandardSizeIs30By28) {
    ASSERT_FALSE(ProgramBitmaps::isLoaded());
    EXPECT_EQ(PStdButton::getStandardWidth(), 30);
    EXPECT_EQ(PStdButton::getStandardHeight(), 28);
    PStdButton button(40, PStdButton::snap, static_cast<CmObject*>(nullptr), 1, nullptr);
    EXPECT_EQ(button.getFrame().left, 40);
    EXPECT_EQ(button.getFrame().getWidth(), 30);
    EXPECT_EQ(button.getFrame().getHeight(), 28);
}

TEST(PStdButtonTest, ModesWithLowByteZeroOrThreeTakeTheAlternativeFrame) {
    struct Case {
        std::uint16_t mode;
        bool alternative;
    };
    const Case cases[] = { { 0, true },  { 3, true },  { 0x100, true }, { 0x103, true },
                           { 1, false }, { 2, false }, { 0x101, false } };
    for (const Case& c : cases) EXPECT_EQ(PStdButton::usesAlternativeFrame(c.mode), c.alternative) << c.mode;
}

TEST(PStdButtonTest, HelpTextIsTheKindsUnlessOneIsGiven) {
    CmString target("target");
    PStdButton byKind(0, PStdButton::loopMarker, static_cast<CmObject*>(&target), 1, nullptr);
    EXPECT_STREQ(byKind.getTooltip().getChars(), "Loop Marker");
    EXPECT_STREQ(byKind.getTitle().getChars(), "Loop Marker");
    EXPECT_EQ(byKind.getValueObject()->getTag(), PStdButton::loopMarker);
    EXPECT_EQ(byKind.getValueObject()->getClient(), &target);

    PStdButton given(0, PStdButton::loopMarker, static_cast<CmObject*>(&target), 1, "Cycle");
    EXPECT_STREQ(given.getTooltip().getChars(), "Cycle");

    auto* value = new UValue;
    PStdButton onValue(0, PStdButton::play, value, 1, nullptr);
    EXPECT_EQ(onValue.getValueObject(), value);
    EXPECT_EQ(value->getTag(), PStdButton::play);
    EXPECT_STREQ(onValue.getTooltip().getChars(), "Play");
    value->release();

    PStdButton unknown(0, PStdButton::autoscroll + 1, static_cast<CmObject*>(nullptr), 1, nullptr);
    EXPECT_STREQ(unknown.getTooltip().getChars(), "");
    EXPECT_EQ(PStdButton::iconIdOf(PStdButton::openBrowser), PStdButton::iconIdOf(PStdButton::openTrackmixer));
    EXPECT_EQ(PStdButton::iconIdOf(PStdButton::openPool - 1), 0);
}

TEST(PProgramCommandsTest, TheTableHoldsEveryCommandWithItsDefaultKeys) {
    EXPECT_EQ(PProgramCommands::getCount(), 130);
    GCommandManager table;
    PProgramCommands::install(&table);
    // Nothing in the program would carry these out: they are not offered.
    EXPECT_EQ(table.findCommand("Devices", "Video"), nullptr);
    EXPECT_EQ(table.findCommand("Video", "Write Audio"), nullptr);
    struct Case {
        const char* category;
        const char* name;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        { "Edit", "Zoom Out Tracks", { "Alt+Up Arrow", "Ctrl+Up Arrow" } },
        { "Edit", "Zoom Tracks Exclusive", { "Z", "Ctrl+Down Arrow" } },
        { "Edit", "Delete Time", { "Shift+Back" } },
        { "Edit", "Lock", { "Ctrl+Shift+L" } },
        { "Transport", "Panel", { "F2" } },
        { "Transport", "Play Selection Range", { "Alt+Space" } },
        { "Devices", "ZSP Performance", { "F12" } },
        { "Devices", "Setup", {} },
        { "Project", "Setup", { "Shift+S" } },
        { "MIDI", "Quantize", { "Q" } },
        { "Help", "About Tarvex", {} },
        { "Help", "Mail To Support", {} },
        { "Windows", "Close", {} },
        { "Windows", "Cycle", {} },
    };
    for (const Case& c : cases) {
        ASSERT_NE(table.findCommand(c.category, c.name), nullptr) << c.category << "/" << c.name;
        std::set<std::string> keys;
        for (const GKeyCommand* key : table.findKeysOfCommand(c.category, c.name)) keys.insert(keyText(key->getKey()));
        EXPECT_EQ(keys, c.keys) << c.category << "/" << c.name;
    }
    // Kept as lower-case characters, which a key stroke of N or B still matches.
    const std::vector<GKeyCommand*> next = table.findKeysOfCommand("Transport", "Locate Next Event");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->getKey().getCharacter(), 'n');
    EXPECT_NE(table.findKey(UKeyCode('N', 0, 0)), nullptr);
}

TEST(PProgramCommandsTest, CategoriesComeInTheTablesOrder) {
    GCommandManager table;
    PProgramCommands::install(&table);
    const char* expected[] = { "File",    "Edit",  "Tool", "Project", "Audio",  "Transport",
                               "Devices", "Video", "MIDI", "Help",    "Windows" };
    ASSERT_EQ(table.getCategoryCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < table.getCategoryCount(); ++i)
        EXPECT_STREQ(table.getCategoryAt(i)->getName().getChars(), expected[i]);
}
