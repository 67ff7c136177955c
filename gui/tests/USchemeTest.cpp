#include "gui/drawing/UScheme.h"
#include "gui/drawing/UGrayScheme.h"
#include "gui/tests/JapaneseInterface.h"
#include "gui/tests/TestCanvas.h"
#include "platform/draw/DrawImageDecoder.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// A colour no scheme uses, so that every pixel an element draws shows.
constexpr DrawColor background { 0xE0F0FF };

struct LoadedScheme : UScheme {
    LoadedScheme() {
        loadSystemColors();
        loadSystemMetrics();
    }
};

// Compares with gui/tests/reference/scheme-<name>.png pixel for pixel. With
// TARVEX_UPDATE_REFERENCES set the picture becomes the new reference instead;
// on a difference the picture drawn is left in the working directory.
void expectReference(const TestCanvas& canvas, const std::string& name) {
    const std::string reference = TARVEX_SOURCE_DIR "/gui/tests/reference/scheme-" + name + ".png";
    if (std::getenv("TARVEX_UPDATE_REFERENCES")) {
        ASSERT_TRUE(canvas.pixels()->writePng(reference.c_str()));
        return;
    }
    std::unique_ptr<DrawSurface> expected = DrawImageDecoder::decodeFile(reference.c_str());
    ASSERT_TRUE(expected) << reference;
    ASSERT_EQ(expected->getWidth(), canvas.pixels()->getWidth());
    ASSERT_EQ(expected->getHeight(), canvas.pixels()->getHeight());
    int different = 0;
    for (int y = 0; y < expected->getHeight(); ++y)
        for (int x = 0; x < expected->getWidth(); ++x)
            if (expected->getPixel(x, y) != canvas.pixels()->getPixel(x, y)) ++different;
    if (different) canvas.pixels()->writePng(("scheme-" + name + ".actual.png").c_str());
    EXPECT_EQ(different, 0) << name << ": see scheme-" << name << ".actual.png";
}

Pixels filledWith(const TestCanvas& canvas, DrawColor color) {
    Pixels result;
    for (int y = 0; y < canvas.pixels()->getHeight(); ++y)
        for (int x = 0; x < canvas.pixels()->getWidth(); ++x)
            if (canvas.at(x, y) == color) result.insert({ x, y });
    return result;
}

}  // namespace

TEST(UScheme, EveryElementMatchesItsReferencePicture) {
    LoadedScheme scheme;
    const URect area(6, 6, 66, 38);
    struct Element {
        const char* name;
        std::function<void(UDrawDevice*)> draw;
    };
    const Element elements[] {
        { "field", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementField, nullptr); } },
        { "field-notch", [&](UDrawDevice* d) { scheme.drawField(d, area, true); } },
        { "group-frame", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementGroupFrame, "Inputs"); } },
        { "etched-frame",
          [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementEtchedFrame, "Outputs"); } },
        { "raised-box", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementRaisedBox, nullptr); } },
        { "sunken-box", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementSunkenBox, nullptr); } },
        { "white-field", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementWhiteField, nullptr); } },
        { "face-field", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementFaceField, nullptr); } },
        { "pressed-box", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementPressedBox, nullptr); } },
        { "flat-box", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementFlatBox, nullptr); } },
        { "untitled-group-frame",
          [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementUntitledGroupFrame, nullptr); } },
        { "top-tab-selected",
          [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementTopTabSelected, nullptr); } },
        { "top-tab", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementTopTab, nullptr); } },
        { "bottom-tab-selected",
          [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementBottomTabSelected, nullptr); } },
        { "bottom-tab", [&](UDrawDevice* d) { scheme.drawElement(d, area, UScheme::elementBottomTab, nullptr); } },
        { "separator-horizontal",
          [&](UDrawDevice* d) {
              scheme.drawSeparator(d, { 6, 20, 66, 22 });
          } },
        { "separator-vertical",
          [&](UDrawDevice* d) {
              scheme.drawSeparator(d, { 34, 6, 36, 38 });
          } },
        { "open-frame", [&](UDrawDevice* d) { scheme.drawOpenFrame(d, area, false); } },
        { "open-frame-sides", [&](UDrawDevice* d) { scheme.drawOpenFrame(d, area, true); } },
        { "level-bar", [&](UDrawDevice* d) { scheme.drawLevelBar(d, area, 0.6f, "60 %"); } },
        { "level-bar-without-value", [&](UDrawDevice* d) { scheme.drawLevelBar(d, area, -1.0f, "none"); } },
        { "raised-bevel", [&](UDrawDevice* d) { scheme.drawRaisedBevel(d, area); } },
        { "sunken-bevel", [&](UDrawDevice* d) { scheme.drawBevel(d, area, false); } },
    };
    for (const Element& element : elements) {
        TestCanvas canvas(72, 44, background);
        element.draw(canvas.device);
        EXPECT_FALSE(canvas.other(background).empty()) << element.name;
        expectReference(canvas, element.name);
    }
}

TEST(UScheme, ElementKindsAndLevelBars) {
    LoadedScheme scheme;
    TestCanvas canvas(100, 20, background);
    EXPECT_TRUE(scheme.drawElement(canvas.device, { 0, 0, 100, 10 }, 14, nullptr));
    EXPECT_TRUE(canvas.other(background).empty());

    const UBrush given(UColor::Named::red);
    scheme.drawLevelBarWith(canvas.device, { 0, 0, 100, 10 }, 0.5f, nullptr, given, scheme.getFont(4));
    EXPECT_EQ(filledWith(canvas, 0xFF0000), box(0, 0, 49, 9));
    EXPECT_EQ(filledWith(canvas, scheme.getColor(8).getRgb()), box(50, 0, 99, 9));

    scheme.drawLevelBarWith(canvas.device, { 0, 10, 100, 20 }, -1.0f, "ignored", given, scheme.getFont(4));
    EXPECT_EQ(filledWith(canvas, scheme.getColor(12).getRgb()), box(0, 10, 99, 19));

    // The split is a fraction of the right edge, not of the width.
    TestCanvas shifted(100, 10, background);
    scheme.drawLevelBarWith(shifted.device, { 50, 0, 100, 10 }, 0.6f, nullptr, given, scheme.getFont(4));
    EXPECT_EQ(filledWith(shifted, 0xFF0000), box(50, 0, 59, 9));
}

TEST(UScheme, SeparatorsOfNarrowRectanglesAreVertical) {
    LoadedScheme scheme;
    TestCanvas canvas(10, 50, background);
    scheme.drawSeparator(canvas.device, { 0, 0, 2, 40 });
    EXPECT_EQ(filledWith(canvas, scheme.getColor(6).getRgb()), box(0, 0, 0, 40));
    EXPECT_EQ(filledWith(canvas, scheme.getColor(7).getRgb()), box(1, 0, 1, 40));
}

TEST(UScheme, ColoursFontsAndSharedMetrics) {
    LoadedScheme system;
    EXPECT_EQ(system.getColor(27).toColorRef(), win::SystemMetrics::getColor(win::COLOR_INFOBK));
    EXPECT_EQ(system.getPen(27).getColor().toColorRef(), win::SystemMetrics::getColor(win::COLOR_INFOBK));
    EXPECT_EQ(system.getColor(0).getIndex(), UColor::directRgb);
    EXPECT_STREQ(system.getFont(7).getFace(), "Courier New");
    EXPECT_EQ(system.getFont(6).getStyle(), UFont::styleBold);
    EXPECT_EQ(system.getFont(6).getSize(), 16);
    EXPECT_EQ(system.getFont(11).getFamilyCharset(), 0x22);

    UGrayScheme gray;
    gray.loadSystemColors();
    EXPECT_TRUE(gray.getColor(27).equals(UColor(UColor::Named::lightYellow)));
    EXPECT_TRUE(gray.getColor(19).differs(gray.getColor(25)));
    EXPECT_TRUE(system.getColor(19).equals(system.getColor(25)));

    EXPECT_EQ(system.getMetric(6), win::SystemMetrics::get(win::SM_CXHSCROLL, {}));
    system.setMetric(6, 18);

    UScheme plain;
    EXPECT_TRUE(plain.getTransparentColor().equals(UColor(UColor::Named::white)));
    EXPECT_EQ(plain.getMetric(6), 18);
    EXPECT_EQ(plain.getMetric(13), 50);
    gray.setMetric(6, 21);
    EXPECT_EQ(plain.getMetric(6), 21);
    plain.setMetric(6, 18);

    UScheme* copy = static_cast<UScheme*>(system.clone());
    EXPECT_TRUE(copy->getColor(27).equals(system.getColor(27)));
    EXPECT_EQ(copy->getRefCount(), 1);
    copy->release();

    auto japaneseInterface = std::make_unique<JapaneseInterface>();
    UScheme japanese;
    japanese.loadSystemMetrics();
    japaneseInterface.reset();
    EXPECT_EQ(japanese.getFont(4).getStyle(), 0);
}
