#include "ValueText.h"

#include "collect/CmText.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPGainValue.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPPanVolumeValue.h"
#include "zspmixer/ZSPQValue.h"
#include "zspmixer/ZSPVolumeScale.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string displayOf(const UValue& value) {
    CmText text;
    value.toDisplayString(text);
    return text.getChars();
}

// Restores the gain table's pan law after a test changed it.
struct PanLawScope {
    explicit PanLawScope(int mode) { ZSPGainTable::instance().setPanMode(mode); }
    ~PanLawScope() { ZSPGainTable::instance().setPanMode(saved); }
    int saved { ZSPGainTable::instance().getPanMode() };
};

TEST(ZSPPanValue, SideTexts) {
    const struct {
        int value;
        bool frontRear;
        const char* text;
    } cases[] {
        { 16384, false, "<C>" }, { 16128, false, "<C>" }, { 0, false, "L 64" },     { 32767, false, "R 64" },
        { 16640, false, "R 2" }, { 15872, false, "L 2" }, { 32767, true, "R 64 " }, { 0, true, "F 64" },
    };
    for (const auto& c : cases) {
        ZSPPanValue pan;
        pan.setPanMode(0);
        pan.setFrontRear(c.frontRear);
        pan.setValue(c.value);
        EXPECT_EQ(textOf(pan), c.text) << c.value;
        EXPECT_EQ(displayOf(pan), c.text) << c.value;
    }
}

TEST(ZSPPanValue, LevelTextsFollowThePanLaw) {
    const struct {
        int law;
        int value;
        const char* text;
    } cases[] {
        { ZSPGainTable::panMinus6, 16383, "-6.0  -6.0" }, { ZSPGainTable::panMinus6, 0, "0.0  -oo" },
        { ZSPGainTable::panMinus6, 32767, "-oo  0.0" },   { ZSPGainTable::panZero, 16383, "0.0  0.0" },
        { ZSPGainTable::panMinus3, 16383, "-3.0  -3.0" }, { ZSPGainTable::panMinus6, 4096, "-1.2 -18.1" },
    };
    for (const auto& c : cases) {
        PanLawScope law(c.law);
        ZSPPanValue pan;
        pan.setValue(c.value);
        EXPECT_EQ(textOf(pan), c.text) << c.law << " " << c.value;
    }
}

TEST(ZSPPanValue, TypedSidesAndLevels) {
    ZSPPanValue pan;
    pan.setPanMode(0);
    pan.fromString("L 64");
    EXPECT_EQ(pan.getValue(), 32767 / 128);
    pan.fromString("r64");
    EXPECT_EQ(pan.getValue(), 32767);
    pan.fromString("R 200");  // clamped to the edge
    EXPECT_EQ(pan.getValue(), 32767);
    pan.fromString("12");  // no letter: the left side
    EXPECT_EQ(pan.getValue(), static_cast<int>(32767 * 0.5 * 53 / 64));

    PanLawScope law(ZSPGainTable::panMinus6);
    pan.setPanMode(ZSPPanValue::levelsMode);
    pan.fromString("R -6");
    EXPECT_NEAR(pan.getValue() / 32767.0, 0.501, 0.001);
    pan.fromString("R 3");
    EXPECT_EQ(pan.getValue(), 32767);
    pan.fromString("L -200");
    EXPECT_EQ(pan.getValue(), 32767);
}

TEST(ZSPGainValue, TextsAndTypedLevels) {
    const struct {
        int value;
        const char* text;
    } shown[] { { 0, "-24.0" }, { 16383, "0.0" }, { 32766, "24.0" }, { 16000, "-0.6" }, { 18430, "3.0" } };
    for (const auto& c : shown) {
        ZSPGainValue gain;
        gain.setValue(c.value);
        EXPECT_EQ(textOf(gain), c.text) << c.value;
    }
    const struct {
        const char* text;
        int value;
    } typed[] { { "3", 18430 }, { "-24", 0 }, { "24", 32766 }, { "1,5", 17406 }, { "abc", 16383 } };
    for (const auto& c : typed) {
        ZSPGainValue gain;
        gain.fromString(c.text);
        EXPECT_EQ(gain.getValue(), c.value) << c.text;
    }
    ZSPGainValue gain;
    gain.setValue(16383);
    gain.stepUp();
    EXPECT_EQ(gain.getValue(), 16383 + 68);
}

TEST(ZSPFreqValue, TypedArithmeticAndClamping) {
    ZSPFreqValue::setLinear(true);
    ZSPFreqValue freq;
    freq.setFloat(800.0f);
    const struct {
        const char* text;
        float hertz;
    } steps[] { { "2*", 1600.0f },     { "0/", 1600.0f }, { "400-", 1200.0f }, { "2/", 600.0f },
                { "30000", 20000.0f }, { "5", 20.0f },    { "1,5e3", 1500.0f } };
    for (const auto& c : steps) {
        freq.fromString(c.text);
        EXPECT_FLOAT_EQ(freq.getFrequency(), c.hertz) << c.text;
    }
    EXPECT_EQ(textOf(freq), "1500 Hz");
}

TEST(ZSPFreqValue, CubicScaleOutsideLinearMode) {
    ZSPFreqValue::setLinear(false);
    ZSPFreqValue freq;
    freq.setFrequency(2000.0f);
    EXPECT_NEAR(freq.getFrequency(), 2000.0f, 0.05f);
    // The position sits well above the frequency's linear place: low frequencies get room.
    EXPECT_GT(freq.getNormalized(), 0.4f);
    freq.fromString("2*");
    EXPECT_NEAR(freq.getFrequency(), 4000.0f, 0.1f);
    freq.fromString("30000");
    EXPECT_NEAR(freq.getFrequency(), 20000.0f, 0.01f);
    freq.stepDown();
    EXPECT_NEAR(freq.getFrequency(), 19999.0f, 0.05f);
    EXPECT_EQ(textOf(freq), "19999 Hz");
    ZSPFreqValue::setLinear(true);
}

TEST(ZSPQValue, NumbersAndFilterKinds) {
    const struct {
        int type;
        int value;
        const char* text;
    } cases[] { { 0, 16384, "6.0" }, { 3, 16384, "Low S." }, { 2, 0, "High S." }, { 4, 0, "High P." },
                { 5, 0, "Low P." },  { 1, 32767, "12.0" },   { 0, 0, "0.0" } };
    for (const auto& c : cases) {
        ZSPQValue q;
        q.setFilterType(c.type);
        q.setValue(c.value);
        EXPECT_EQ(textOf(q), c.text) << c.type << " " << c.value;
    }
    ZSPQValue q;
    q.fromString("6");
    EXPECT_EQ(q.getValue(), 16383);
}

TEST(ZSPVolumeValue, TypedLevels) {
    const int floorLevel = ZSPVolumeScale::gainToFader(std::pow(10.0, -100.0 / 20.0));
    const int topLevel = ZSPVolumeScale::gainToFader(std::pow(10.0, 6.0 / 20.0));
    const struct {
        const char* text;
        int value;
    } typed[] { { "-oo", 0 },
                { "-90", floorLevel },
                { "10", topLevel },
                { "0", ZSPVolumeScale::gainToFader(1.0) },
                { "6", topLevel } };
    for (const auto& c : typed) {
        ZSPVolumeValue volume;
        volume.fromString(c.text);
        EXPECT_EQ(volume.getValue(), c.value) << c.text;
    }
    ZSPVolumeValue volume;
    volume.setValue(25856);
    EXPECT_EQ(textOf(volume), "0.00");
    volume.setValue(0);
    EXPECT_EQ(textOf(volume), "-oo");
}

TEST(ZSPMeterValues, Texts) {
    ZSPMeterValue meter;
    meter.setValue(127 * 256);
    EXPECT_EQ(textOf(meter), "0.00");
    meter.setValue(255);
    EXPECT_EQ(textOf(meter), "-oo");
    ZSPMeterFloatValue peak;
    peak.setFloat(0.00004f);
    EXPECT_EQ(textOf(peak), "-oo");
    peak.setFloat(0.5f);
    EXPECT_EQ(textOf(peak), "-6.0");
    peak.setFloat(2.0f);
    EXPECT_EQ(textOf(peak), "6.0");
}

}  // namespace

namespace {

TEST(ZSPPanVolumeValue, StandsForItsPanAloneOrWithTheFrontRearPan) {
    ZSPPanVolumeValue empty;
    EXPECT_EQ(textOf(empty), "");
    EXPECT_EQ(empty.getValue(), 0);
    empty.fromString("L 3");

    auto* leftRight = new ZSPPanValue;
    leftRight->setPanMode(0);
    auto* frontRear = new ZSPPanValue;
    frontRear->setFrontRear(true);
    ZSPPanVolumeValue display;
    display.setPrimary(leftRight);
    leftRight->setValue(0);
    EXPECT_EQ(textOf(display), "L 64");
    display.fromString("R 64");
    EXPECT_EQ(leftRight->getValue(), 32767);

    display.setSecondary(frontRear);
    leftRight->setValue(16384);
    frontRear->setValue(32767);
    EXPECT_EQ(textOf(display), "<C> R 64 ");
    display.fromString("L 64 F 64");
    EXPECT_EQ(leftRight->getValue(), 32767 / 128);
    EXPECT_EQ(frontRear->getValue(), 32767 / 128);
    display.fromString("R 10 R 20");
    EXPECT_EQ(leftRight->getValue(), static_cast<int>(32767 * 0.5 * (10.0 / 64 + 1)));
    EXPECT_EQ(frontRear->getValue(), static_cast<int>(32767 * 0.5 * (20.0 / 64 + 1)));
    display.stepUp();
    EXPECT_EQ(leftRight->getValue(), static_cast<int>(32767 * 0.5 * (10.0 / 64 + 1)) + 256);
    leftRight->release();
    frontRear->release();
}

}  // namespace
