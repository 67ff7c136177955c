#include "gui/drawing/UColor.h"
#include "collect/CmIterator.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/resources/UBitmap.h"
#include "gui/tests/JapaneseInterface.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawLogFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(UColor, ChannelsNamesAndDeviceValues) {
    const UColor orange = UColor::fromRgb(0xFF8000);
    EXPECT_EQ(orange.getRed(), 0xFF00);
    EXPECT_EQ(orange.getGreen(), 0x8000);
    EXPECT_EQ(orange.getBlue(), 0);
    EXPECT_EQ(orange.getRgb(), 0xFF8000u);
    EXPECT_EQ(orange.toColorRef(), 0x0080FFu);
    EXPECT_EQ(orange.getIndex(), UColor::directRgb);

    const UColor lightBlue(UColor::Named::lightBlue);
    EXPECT_EQ(lightBlue.getRgb(), 0x99C1FFu);
    EXPECT_EQ(lightBlue.getIndex(), UColor::directRgb);
    EXPECT_TRUE(UColor().equals(UColor(UColor::Named::black)));
    EXPECT_EQ(UColor(UColor::Named::gold).getRgb(), 0xFFCC66u);
    EXPECT_EQ(UColor(99).getRgb(), 0u) << "indices outside the table give black";

    EXPECT_STREQ(UColor::getColorName(31), "Unknown Color");
    EXPECT_STREQ(UColor::getColorName(-1), "Unknown Color");
    EXPECT_STREQ(UColor::getColorName(12), "Red");
    EXPECT_STREQ(UColor::getColorName(30), "Gold");
}

TEST(UColor, TableEntriesAndEquality) {
    UColor matched;
    matched.setFromTable(0x02000000 | 0x203040);
    EXPECT_EQ(matched.getIndex(), UColor::paletteMatchedRgb);
    EXPECT_EQ(matched.getRgb(), 0x403020u);
    EXPECT_EQ(matched.toColorRef(), 0x02203040u);

    UColor palette;
    palette.setFromTable(0x01000000 | 17);
    EXPECT_EQ(palette.getIndex(), 17);
    EXPECT_EQ(palette.toColorRef(), 0x01000011u);
    UColor samePalette;
    samePalette.setFromTable(0x01000000 | 17);
    EXPECT_TRUE(palette.equals(samePalette));
    EXPECT_TRUE(palette.differs(matched));

    EXPECT_TRUE(UColor::fromRgb(0x102030).equals(UColor(0x1000, 0x2000, 0x3000)));
    EXPECT_TRUE(UColor::fromRgb(0x102030).differs(UColor(0x1000, 0x2000, 0x3001)));
}

TEST(UPen, ConstructorsAndCopies) {
    const UPen pen;
    EXPECT_EQ(pen.getMode(), UPen::modeCopy);
    EXPECT_EQ(pen.getStyle(), UPen::styleSolid);
    EXPECT_EQ(pen.getWidth(), 1);
    EXPECT_TRUE(pen.getColor().equals(UColor(UColor::Named::black)));
    UPen red(UColor::Named::red);
    red.setMode(UPen::modeNotXor);
    red.setWidth(3);
    const UPen copy(red);
    EXPECT_EQ(copy.getMode(), UPen::modeNotXor);
    EXPECT_EQ(copy.getWidth(), 3);
    EXPECT_EQ(copy.getColor().getRgb(), 0xFF0000u);
}

TEST(UBrush, PatternsAreSharedAndReleased) {
    auto* pattern = new UBitmap(UPoint(4, 4));
    {
        UBrush brush(pattern);
        EXPECT_EQ(pattern->getRefCount(), 2);
        EXPECT_TRUE(brush.getColor().equals(UColor(UColor::Named::black)));
        UBrush copy(brush);
        EXPECT_EQ(pattern->getRefCount(), 3);
        UBrush plain(UColor::Named::red);
        plain.assign(brush);
        EXPECT_EQ(plain.getPattern(), pattern);
        EXPECT_EQ(pattern->getRefCount(), 4);
        plain.setPattern(nullptr);
        EXPECT_EQ(pattern->getRefCount(), 3);
        copy.setPattern(pattern);
        EXPECT_EQ(pattern->getRefCount(), 3);
        copy = copy;
        EXPECT_EQ(pattern->getRefCount(), 3);
    }
    EXPECT_EQ(pattern->getRefCount(), 1);
    pattern->release();

    const UBrush brush;
    EXPECT_EQ(brush.getStyle(), 1);
    EXPECT_EQ(brush.getMode(), 0);
    EXPECT_TRUE(brush.getColor().equals(UColor(UColor::Named::white)));
}

TEST(UFont, FamiliesStylesAndTheFontTheyMake) {
    UFont font;
    EXPECT_EQ(font.getSize(), 12);
    EXPECT_EQ(font.getFace(), nullptr);
    font.setFamily(7);
    EXPECT_STREQ(font.getFace(), "System");
    EXPECT_EQ(font.getFamilyCharset(), 0x20);
    font.setFamily(5);
    EXPECT_STREQ(font.getFace(), "Wingdings");
    EXPECT_EQ(font.getFamilyCharset(), 2 * 256 + 0x50);

    const UFont styled(3, 16, UFont::styleBold | UFont::styleUnderline, 0);
    const DrawLogFont description = styled.toLogFont();
    EXPECT_EQ(description.height, -16);
    EXPECT_EQ(description.weight, DrawLogFont::weightBold);
    EXPECT_EQ(description.underline, 1);
    EXPECT_EQ(description.italic, 0);
    EXPECT_EQ(description.pitchAndFamily, 0x30);
    EXPECT_EQ(description.quality, DrawLogFont::antialiasedQuality);
    EXPECT_STREQ(description.faceName, "Courier New");

    std::unique_ptr<DrawFont> made(styled.createFont());
    EXPECT_NE(made->getFaceFile().find("LiberationMono-Bold"), std::string::npos);
}

TEST(UFont, JapaneseInterfaceUsesTheJapaneseFaces) {
    auto japaneseInterface = std::make_unique<JapaneseInterface>();
    UFont mincho(3, 12, 0, 0);
    UFont gothic(1, 12, 0, 0);
    const DrawLogFont description = mincho.toLogFont();
    japaneseInterface.reset();
    EXPECT_FALSE(UFont::isJapanese());
    EXPECT_STREQ(mincho.getFace(), "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D");
    EXPECT_EQ(static_cast<std::uint16_t>(mincho.getFamilyCharset()), 128 * 256 + 0x31);
    // Fonts made in Japanese always take the Gothic face of entry 0.
    EXPECT_STREQ(description.faceName, gothic.getFace());
    EXPECT_EQ(description.charSet, 128);
}

TEST(UFont, EnumerationFillsTheGlobalList) {
    UFont::enumerateFonts();
    const int count = UFont::getEnumeratedFontCount();
    ASSERT_GT(count, 3);
    int walked = 0;
    bool liberation = false;
    const char* firstFace = nullptr;
    for (auto fonts = UFont::fontIterator(); !fonts->isDone(); ++walked) {
        const auto* font = static_cast<const UFont*>(fonts->next());
        EXPECT_EQ(font->getSize(), 9);
        liberation = liberation || std::string(font->getFace()) == "Liberation Sans";
        if (!firstFace) firstFace = font->getFace();
    }
    EXPECT_EQ(walked, count);
    EXPECT_TRUE(liberation);
    // Entries keep their own names, and so do their copies.
    std::unique_ptr<CmObject> copy(UFont::fontIterator()->current()->clone());
    EXPECT_STREQ(static_cast<UFont*>(copy.get())->getFace(), firstFace);
    EXPECT_NE(static_cast<UFont*>(copy.get())->getFace(), firstFace);
    UFont::enumerateFonts();
    EXPECT_EQ(UFont::getEnumeratedFontCount(), count);
}
