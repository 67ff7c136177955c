// The channel's equaliser as the settings window shows it: the engine's bands against the
// curve's model, the curve's axes, gaps and drags, the strip's Reset, Q knob ends and
// presets, and sines played through a channel at each factory preset, measured by sox.

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PStudio.h"
#include "engine/MEqBandFilter.h"
#include "gui/controls/UKnob.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPEqDisplay.h"
#include "mixerwindows/ZSPEqPreset.h"
#include "mixerwindows/ZSPEqStrip.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetListValue.h"
#include "program/PPresetOptionMenu.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "testsupport/gui/ControlFixture.h"
#include "transport/TGTransport.h"
#include "zspdll/EqBand.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace eqstrip {

constexpr int fullScale { 32767 };

int gainValueOf(double db) {
    return static_cast<int>(std::lround((db / 48.0 + 0.5) * fullScale));
}

// The model as the curve sets it up for the same engine values.
MEqBandFilter curveModel(double rate, int type, int frequencyValue, int gainValue, int qValue) {
    MEqBandFilter model(MEqBandFilter::bandOrder, MEqBandFilter::bandOrder);
    model.setWidthRange(zsp::EqBand::lowestWidth, zsp::EqBand::widthScale);
    model.setGainRange(-24.0, 24.0);
    model.setSampleRate(rate);
    const float hz = std::min(zsp::EqBand::frequencyOf(frequencyValue), static_cast<float>(rate / 2));
    model.setBand(type, hz, static_cast<float>((gainValue / double(fullScale) - 0.5) * 8.0),
                  zsp::EqBand::widthOf(qValue));
    return model;
}

// Engine value of a type, as the channel sends its 0..5 type value.
int typeValueOf(int type) {
    return static_cast<int>(type / 5.0f * fullScale);
}

int frequencyValueOf(double hz) {
    return static_cast<int>((hz - 20.0) / 19980.0 * fullScale);
}

}  // namespace eqstrip

using namespace eqstrip;

TEST(EqBand, EqualsTheCurveModelForEveryTypeAtItsEnds) {
    for (const double rate : { 44100.0, 48000.0 }) {
        for (int type = 1; type <= 5; ++type) {
            for (const int q : { 0, fullScale }) {
                for (const double db : { -24.0, -3.0, 3.0, 24.0 }) {
                    for (const double hz : { 60.0, 1000.0, 15000.0 }) {
                        zsp::EqBand band;
                        band.setSampleRate(rate);
                        band.setTypeValue(typeValueOf(type));
                        band.setGainValue(gainValueOf(db));
                        band.setFrequencyValue(frequencyValueOf(hz));
                        band.setQualityValue(q);
                        const MEqBandFilter model = curveModel(rate, type, frequencyValueOf(hz), gainValueOf(db), q);
                        const double a0 = model.getDenominator()[0];
                        const zsp::EqBand::Coefficients& c = band.coefficients();
                        const float expected[] { float(model.getNumerator()[0] / a0),
                                                 float(model.getNumerator()[1] / a0),
                                                 float(model.getNumerator()[2] / a0),
                                                 float(model.getDenominator()[1] / a0),
                                                 float(model.getDenominator()[2] / a0) };
                        const float got[] { c.b0, c.b1, c.b2, c.a1, c.a2 };
                        for (int i = 0; i < 5; ++i)
                            EXPECT_FLOAT_EQ(got[i], expected[i])
                                << "type " << type << ", Q " << q << ", " << db << " dB, " << hz << " Hz at " << rate
                                << ", term " << i;
                    }
                }
            }
        }
    }
}

TEST(EqCurve, A232PixelDisplayHas209PointsAndPutsOneKilohertzAt93) {
    FSharedHolder<ZSPEqDisplay> display(new ZSPEqDisplay(URect(12, 245, 244, 326), nullptr, nullptr, {}));
    EXPECT_EQ(display->getPointCount(), 209);
    EXPECT_EQ(display->frequencyToX(1000.0), 93);
    EXPECT_EQ(display->frequencyToX(20.0), ZSPEqDisplay::leftMargin);
    EXPECT_NEAR(display->xToFrequency(17 + 208), 20000.0, 1e-6);
    EXPECT_EQ(display->getMiddle(), 81 / 2 - 3);
    // Gain to y and back; Q from the distance to the handle.
    for (const int gain : { 0, 8000, 16383, 30000, 32767 })
        EXPECT_NEAR(display->yToGain(display->gainToY(gain)), gain, 1800) << gain;
    EXPECT_EQ(display->gainToY(16383), display->getMiddle());
    EXPECT_EQ(ZSPEqDisplay::distanceToQ(5, 5), 32767);
    EXPECT_EQ(ZSPEqDisplay::distanceToQ(30, 0), 16384);
    EXPECT_EQ(ZSPEqDisplay::distanceToQ(61, 0), 0);
}

TEST(EqPreset, FactoryPresetsHoldTheTablesIntegers) {
    ZSPEqPreset::startUp();
    PPresetList& list = ZSPEqPreset::getPresets();
    struct Expected {
        const char* name;
        int band;
        ZSPEqPreset::Band values;
    };
    const Expected table[] {
        { "Added Dimension", 0, { 3, 1, 10922, 100, 0 } },
        { "Added Dimension", 1, { 1, 1, 17749, 150, 0 } },
        { "Added Dimension", 2, { 1, 1, 19114, 1260, 3641 } },
        { "Added Dimension", 3, { 2, 1, 12288, 16000, 0 } },
        { "Boost Bass", 0, { 1, 1, 30036, 20, 20480 } },
        { "Boost Bass", 1, { 1, 0, 16383, 800, 20480 } },
        { "Hum & Hiss Removal", 1, { 1, 1, 2731, 60, 16383 } },
        { "Hum & Hiss Removal", 3, { 2, 1, 12288, 800, 0 } },
        { "Old Time Radio", 0, { 1, 1, 4096, 85, 8192 } },
        { "Old Time Radio", 1, { 1, 1, 23893, 190, 8192 } },
        { "Old Time Radio", 2, { 1, 1, 24575, 620, 16383 } },
        { "Old Time Radio", 3, { 1, 1, 28671, 1665, 16383 } },
        { "Telephone", 0, { 3, 1, 0, 600, 0 } },
        { "Telephone", 1, { 1, 1, 30036, 1110, 8192 } },
        { "Telephone", 2, { 1, 1, 0, 15000, 3641 } },
        { "Telephone", 3, { 1, 0, 16383, 12000, 20480 } },
    };
    for (const Expected& e : table) {
        const PPreset* preset = list.findPreset(e.name);
        ASSERT_NE(preset, nullptr) << e.name;
        EXPECT_FALSE(preset->isUserPreset());
        const auto* data = dynamic_cast<const ZSPEqPreset*>(preset->getData());
        ASSERT_NE(data, nullptr);
        const ZSPEqPreset::Band& b = data->band(e.band);
        EXPECT_EQ(b, e.values) << e.name << " band " << e.band << ": " << b.type << ' ' << b.on << ' ' << b.gain << ' '
                               << b.frequency << ' ' << b.q;
    }
    const int before = list.getCount();
    ZSPEqPreset::startUp();
    EXPECT_EQ(list.getCount(), before) << "a second start adds none";
}

// A stored preset of six bands keeps the first four and leaves the stream after the record.
TEST(EqPreset, ARecordOfOtherThanFourBandsReadsAtMostFour) {
    for (const int count : { 6, 2, -3 }) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeInt32(count);
        for (int b = 0; b < std::max(count, 0); ++b) {
            const std::int32_t record[] { 1, 2, 100 + b, 1000 + b, 10 + b };
            stream->writeInt32s(record, 5);
        }
        stream->writeInt32(0x7A7A7A7A);
        stream->rewind();
        FStreamArchive reader(stream.get(), false);
        ZSPEqPreset preset;
        ASSERT_TRUE(preset.readFrom(&reader)) << count;
        for (int b = 0; b < std::min(std::max(count, 0), 4); ++b)
            EXPECT_EQ(preset.band(b), (ZSPEqPreset::Band { 2, 1, 100 + b, 1000 + b, 10 + b })) << count << ' ' << b;
        if (count == 2) {
            EXPECT_EQ(preset.band(3), ZSPEqPreset::Band {}) << "bands the record lacks stay";
        }
        std::int32_t after = 0;
        EXPECT_TRUE(stream->readInt32(after));
        EXPECT_EQ(after, 0x7A7A7A7A) << count;
    }
    // More bands claimed than the bytes hold: skipping stops at the end.
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeInt32(1000000);
    for (int b = 0; b < 4; ++b) {
        const std::int32_t record[] { 1, 1, 1, 1, 1 };
        stream->writeInt32s(record, 5);
    }
    stream->rewind();
    FStreamArchive reader(stream.get(), false);
    ZSPEqPreset preset;
    EXPECT_TRUE(preset.readFrom(&reader));
    EXPECT_EQ(stream->remaining(), 0);
}

namespace eqstrip {

class EqStripTest : public PressTest {
protected:
    void SetUp() override {
        PressTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        ZSPEqPreset::startUp();
        transport.setSampleRate(44100.0f);
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
    }
    void TearDown() override {
        if (window != nullptr) window->close();
        pump();
        mixer->release();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        PressTest::TearDown();
    }
    ZSPEqStrip* openStrip() {
        window = openWindow(URect(50, 50, 50 + ZSPEqStrip::width + 60, 50 + ZSPEqStrip::height + 80));
        strip = new ZSPEqStrip;
        window->addSubview(strip);
        strip->setChannel(channel);
        pump();
        return strip;
    }
    UValue* value(std::int32_t id) const { return channel->getParameter(id); }
    UValue* band(std::int32_t first, int n) const { return value(first + n); }
    float hz(int n) const { return static_cast<ZSPFreqValue*>(band(ZSPChannel::eqFreqFirstId, n))->getFrequency(); }
    void setHz(int n, float hertz) {
        static_cast<ZSPFreqValue*>(band(ZSPChannel::eqFreqFirstId, n))->setFrequency(hertz);
    }
    PPresetListValue* presetValue() const {
        return dynamic_cast<PPresetListValue*>(strip->getPresetMenu()->getValueObject());
    }
    void choosePreset(const char* name) {
        PPresetListValue* list = presetValue();
        for (int i = 0; i < list->getList()->getCount(); ++i)
            if (list->getList()->getPresetAt(i)->getName() == name) list->setValue(i);
        pump();
    }
    std::string shownPreset() const {
        CmText text;
        presetValue()->toString(text);
        return text.getChars();
    }
    ZSPEqDisplay& display() const { return *strip->getDisplay(); }
    UPoint screenOf(const UPoint& point) const { return onScreen(strip->getDisplay(), point); }
    void dragInDisplay(const std::vector<UPoint>& path) {
        const UPoint first = screenOf(path.front());
        backend->moveMouse({ first.x, first.y });
        backend->pressButton(win::MouseButton::left);
        std::int64_t at = 0;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const UPoint p = screenOf(path[i]);
            backend->moveMouse({ p.x, p.y }, (at += 40) * ms);
        }
        backend->releaseButton(win::MouseButton::left, (at += 40) * ms);
        pump();
        pump();
    }

    testsupport::EngineSession session;
    PStudio studio;
    TGTransport transport;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    ZSPChannel* channel { nullptr };
    ZSPEqStrip* strip { nullptr };
    TestWindow* window { nullptr };
    const UResModule* savedModule { nullptr };
};

}  // namespace eqstrip

TEST_F(EqStripTest, ResetPutsEveryBandToItsDefaults) {
    openStrip();
    for (int n = 0; n < 4; ++n) {
        band(ZSPChannel::eqEnableFirstId, n)->userSetValue(1);
        band(ZSPChannel::eqGainFirstId, n)->userSetValue(3000);
        band(ZSPChannel::eqQFirstId, n)->userSetValue(9000);
        setHz(n, 5000.0f);
    }
    pump();
    strip->getResetButton()->getValueObject()->userSetValue(1);
    strip->getResetButton()->getValueObject()->userSetValue(0);
    pump();
    const int frequencies[] { 100, 800, 2000, 12000 };
    const int qs[] { 0, 1820, 1820, 0 };
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(std::lround(hz(n)), frequencies[n]) << n;
        EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, n)->getValue(), 0) << n;
        EXPECT_EQ(band(ZSPChannel::eqGainFirstId, n)->getValue(), 16383) << n;
        EXPECT_EQ(band(ZSPChannel::eqQFirstId, n)->getValue(), qs[n]) << n;
    }
    EXPECT_EQ(value(ZSPChannel::eqTypeFirstId)->getValue(), 3);
    EXPECT_EQ(value(ZSPChannel::eqTypeFirstId + 3)->getValue(), 2);
}

TEST_F(EqStripTest, TheLoAndHiQKnobEndsGiveShelvesAndCuts) {
    openStrip();
    struct KnobCase {
        int band;
        int q;
        int type;
    };
    const KnobCase cases[] {
        { 0, 0, 3 }, { 0, 32767, 4 }, { 0, 16000, 1 }, { 0, 300, 3 },   { 0, 301, 1 },
        { 3, 0, 2 }, { 3, 32767, 5 }, { 3, 9000, 1 },  { 3, 32466, 1 }, { 3, 32467, 5 },
    };
    for (const KnobCase& c : cases) {
        band(ZSPChannel::eqQFirstId, c.band)->userSetValue(c.q);
        pump();
        EXPECT_EQ(value(ZSPChannel::eqTypeFirstId + c.band)->getValue(), c.type) << c.band << " at " << c.q;
    }
}

TEST_F(EqStripTest, TelephoneMakesBandZeroALowShelfAndSwitchesBandThreeOff) {
    band(ZSPChannel::eqEnableFirstId, 3)->setValue(1);
    openStrip();
    choosePreset("Telephone");
    EXPECT_EQ(value(ZSPChannel::eqTypeFirstId)->getValue(), 3);
    EXPECT_EQ(band(ZSPChannel::eqGainFirstId, 0)->getValue(), 0) << "-24 dB";
    EXPECT_EQ(std::lround(hz(0)), 600);
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 0)->getValue(), 1);
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 3)->getValue(), 0);
    EXPECT_EQ(band(ZSPChannel::eqQFirstId, 2)->getValue(), 3641);
    EXPECT_EQ(shownPreset(), "Telephone");
    band(ZSPChannel::eqGainFirstId, 1)->userSetValue(100);
    pump();
    EXPECT_EQ(shownPreset(), "-") << "a changed band matches no preset";
}

TEST_F(EqStripTest, AChannelSetAsOldTimeRadioShowsThatPresetOnOpening) {
    const PPreset* radio = ZSPEqPreset::getPresets().findPreset("Old Time Radio");
    ASSERT_NE(radio, nullptr);
    const auto& preset = *static_cast<const ZSPEqPreset*>(radio->getData());
    for (int n = 0; n < 4; ++n) {
        const ZSPEqPreset::Band& b = preset.band(n);
        if (n == 0 || n == 3) band(ZSPChannel::eqTypeFirstId, n)->setValue(b.type);
        band(ZSPChannel::eqEnableFirstId, n)->setValue(b.on);
        band(ZSPChannel::eqGainFirstId, n)->setValue(b.gain);
        band(ZSPChannel::eqQFirstId, n)->setValue(b.q);
        setHz(n, static_cast<float>(b.frequency));
    }
    openStrip();
    EXPECT_EQ(shownPreset(), "Old Time Radio");
    strip->setChannel(nullptr);
    EXPECT_EQ(strip->getBand(0).gain->getValueObject() == band(ZSPChannel::eqGainFirstId, 0), false);
}

TEST_F(EqStripTest, StoreKeepsTheBandsAsAPresetAndRemoveTakesItAway) {
    openStrip();
    band(ZSPChannel::eqGainFirstId, 2)->userSetValue(777);
    pump();
    const int before = ZSPEqPreset::getPresets().getCount();
    strip->getStoreButton()->getValueObject()->userSetValue(1);
    pump();
    ASSERT_EQ(ZSPEqPreset::getPresets().getCount(), before + 1);
    EXPECT_EQ(presetValue()->getValue(), before);
    EXPECT_EQ(static_cast<ZSPEqPreset*>(presetValue()->getCurrentPreset()->getData())->band(2).gain, 777);
    strip->getRemoveButton()->getValueObject()->userSetValue(1);
    pump();
    EXPECT_EQ(ZSPEqPreset::getPresets().getCount(), before);
}

// The strip's preset menu keeps 64 characters of a typed name, never half of one.
TEST_F(EqStripTest, ATypedPresetNameKeepsSixtyFourCharacters) {
    openStrip();
    strip->getStoreButton()->getValueObject()->userSetValue(1);
    pump();
    PPreset* stored = presetValue()->getCurrentPreset();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(presetValue()->getNameCapacity(), PPresetOptionMenu::nameCapacity);
    struct Case {
        std::string typed;
        std::string kept;
    };
    const std::string sixtyThree(63, 'a');
    const Case cases[] {
        { "Warm Vocal", "Warm Vocal" },
        { std::string(64, 'b'), std::string(64, 'b') },
        { std::string(70, 'c'), std::string(64, 'c') },
        { sixtyThree + "\xC3\xA9" + "tail", sixtyThree + "\xC3\xA9" },
    };
    for (const Case& c : cases) {
        presetValue()->fromString(c.typed.c_str());
        EXPECT_EQ(std::string(stored->getName().getChars()), c.kept) << c.typed;
    }
    strip->getRemoveButton()->getValueObject()->userSetValue(1);
    pump();
}

// The curve stops at half the rate, where a band above it is drawn.
TEST_F(EqStripTest, ABandAboveHalfTheRateEndsTheCurveThere) {
    transport.setSampleRate(32000.0f);
    band(ZSPChannel::eqEnableFirstId, 3)->setValue(1);
    band(ZSPChannel::eqGainFirstId, 3)->setValue(30000);
    setHz(3, 18000.0f);
    openStrip();
    ZSPEqDisplay& curve = display();
    ASSERT_TRUE(curve.hasHandle(3));
    EXPECT_EQ(curve.getHandle(3).x, curve.frequencyToX(16000.0));
    const int last = static_cast<int>(std::cbrt((16000.0 - 20.0) / (19980.0 / std::pow(208.0, 3))));
    const std::vector<double>& entries = curve.getCurve();
    EXPECT_GT(entries[static_cast<std::size_t>(last)], ZSPEqDisplay::gap);
    for (std::size_t j = static_cast<std::size_t>(last) + 1; j < entries.size(); ++j)
        EXPECT_EQ(entries[j], ZSPEqDisplay::beyondNyquist) << j;
}

// A -24 dB shelf runs along the bottom; a further cut below -26.46 dB leaves gaps.
TEST_F(EqStripTest, ResponsesBelowTheBottomRunAlongItThenLeaveAGap) {
    band(ZSPChannel::eqEnableFirstId, 0)->setValue(1);
    band(ZSPChannel::eqTypeFirstId, 0)->setValue(3);
    band(ZSPChannel::eqGainFirstId, 0)->setValue(0);
    setHz(0, 2000.0f);
    openStrip();
    const ZSPEqDisplay& curve = display();
    const double bottom = curve.getMiddle() + (curve.getMiddle() - 5);
    EXPECT_EQ(curve.getCurve()[0], bottom);
    for (double entry : curve.getCurve()) EXPECT_GT(entry, ZSPEqDisplay::gap);
    band(ZSPChannel::eqEnableFirstId, 1)->userSetValue(1);
    band(ZSPChannel::eqGainFirstId, 1)->userSetValue(0);
    band(ZSPChannel::eqQFirstId, 1)->userSetValue(0);
    setHz(1, 40.0f);
    pump();
    EXPECT_EQ(curve.getCurve()[0], ZSPEqDisplay::gap);
    EXPECT_EQ(curve.getCurve().back(), curve.getMiddle()) << "the top end is flat";
}

TEST_F(EqStripTest, DoubleClickingAHandleSwitchesItsBandOff) {
    band(ZSPChannel::eqEnableFirstId, 1)->setValue(1);
    openStrip();
    ASSERT_TRUE(display().hasHandle(1));
    const UPoint handle = screenOf(display().getHandle(1));
    backend->click({ handle.x, handle.y });
    backend->click({ handle.x, handle.y }, win::MouseButton::left, 60 * ms);
    pump();
    pump();
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 1)->getValue(), 0);
    EXPECT_FALSE(display().hasHandle(1));
}

// Dragged more than 30 pixels out, a band goes off; back inside it comes on again.
TEST_F(EqStripTest, ADragFarOutSwitchesTheBandOffUntilItComesBack) {
    band(ZSPChannel::eqEnableFirstId, 1)->setValue(1);
    openStrip();
    const UPoint handle = display().getHandle(1);
    dragInDisplay({ handle, UPoint(handle.x, -20), UPoint(handle.x, -45) });
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 1)->getValue(), 0);
    EXPECT_FALSE(band(ZSPChannel::eqEnableFirstId, 1)->isUserEditLocked()) << "the drag let go of the value";
    band(ZSPChannel::eqEnableFirstId, 1)->userSetValue(1);
    pump();
    dragInDisplay({ display().getHandle(1), UPoint(handle.x, -45), UPoint(handle.x + 20, 30) });
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 1)->getValue(), 1);
    EXPECT_NEAR(hz(1), display().xToFrequency(handle.x + 20), 2.0);
    EXPECT_EQ(band(ZSPChannel::eqGainFirstId, 1)->getValue(), display().yToGain(30));
}

TEST_F(EqStripTest, AHiMidClickWithThatBandOnTakesTheNearestFreeOne) {
    band(ZSPChannel::eqEnableFirstId, 2)->setValue(1);
    setHz(2, 7000.0f);
    openStrip();
    const ZSPEqDisplay& curve = display();
    const int lowerHalf = curve.frequencyToX(5200.0);
    const int upperHalf = curve.frequencyToX(9800.0);
    EXPECT_EQ(curve.freeBandAt(UPoint(lowerHalf, 20)), 1);
    EXPECT_EQ(curve.freeBandAt(UPoint(upperHalf, 20)), 3);
    EXPECT_EQ(curve.freeBandAt(UPoint(curve.frequencyToX(300.0), 20)), 0);
    dragInDisplay({ UPoint(lowerHalf, 20) });
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 1)->getValue(), 1) << "the Low Mid band came on";
    EXPECT_NEAR(hz(1), curve.xToFrequency(lowerHalf), 2.0);
    EXPECT_EQ(band(ZSPChannel::eqEnableFirstId, 3)->getValue(), 0);
}

namespace eqstrip {

// The RMS amplitude sox reports for a mono float file, after the first half second.
double soxRms(const std::string& path, int rate) {
    const std::string out =
        testsupport::runCommand("timeout 30 sox -t raw -e floating-point -b 32 -r " + std::to_string(rate) + " -c 1 '" +
                                path + "' -n trim 0.5 stat 2>&1");
    const std::size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 18));
}

testsupport::MemorySource* playedSource = nullptr;

int feedPlayed(std::int64_t first, std::int64_t end, int channel) {
    if (channel == 0 && playedSource != nullptr) playedSource->appendLooped(0, first, end);
    return 1;
}

}  // namespace eqstrip

// What a channel at each factory preset plays, as sox measures it, is the curve's response.
TEST(EqPresetSound, SinesThroughAChannelAtEachFactoryPresetMeasureTheModel) {
    if (testsupport::runCommand("command -v sox").empty()) GTEST_SKIP() << "sox is not installed";
    ZSPEqPreset::startUp();
    constexpr int rate { 48000 };
    constexpr int blockSize { 512 };
    constexpr int blocks { 141 };
    // Low enough that the largest boost (+20 dB and more) stays below full scale.
    constexpr double amplitude { 0.05 };
    testsupport::TemporaryFolder folder;
    PPresetList& presets = ZSPEqPreset::getPresets();
    for (const char* name : { "Added Dimension", "Boost Bass", "Hum & Hiss Removal", "Old Time Radio", "Telephone" }) {
        const auto& preset = *static_cast<const ZSPEqPreset*>(presets.findPreset(name)->getData());
        for (const double tone : { 100.0, 1000.0, 10000.0 }) {
            testsupport::MemorySource source(blockSize * blocks, [&](std::int64_t f) {
                return static_cast<float>(amplitude * std::sin(2.0 * M_PI * tone * f / rate));
            });
            testsupport::EngineSession::Options options;
            options.rate = rate;
            options.blockSize = blockSize;
            testsupport::EngineSession session(options);
            playedSource = &source;
            VE_install_feeder(feedPlayed);
            VE_setParam(0, VE_ParamGains, 16384, 0, 0);
            VE_setChannelBus(0, 0);
            double expected = amplitude / std::sqrt(2.0);
            for (int n = 0; n < 4; ++n) {
                const ZSPEqPreset::Band& b = preset.band(n);
                const int type = typeValueOf(b.type), frequency = frequencyValueOf(b.frequency);
                VE_setParam(0, VE_ParamEqType, type, 1, n);
                VE_setParam(0, VE_ParamEqEnable, b.on, 0, n);
                VE_setParam(0, VE_ParamEqQuality, b.q, 0, n);
                VE_setParam(0, VE_ParamEqFrequency, frequency, 0, n);
                VE_setParam(0, VE_ParamEqGain, b.gain, 0, n);
                if (b.on)
                    expected *= std::abs(curveModel(rate, b.type, frequency, b.gain, b.q).responseAt(tone / rate));
            }
            VE_posit(0);
            VE_startNow();
            const std::vector<float> played = session.render(blocks, 0);
            VE_install_feeder(nullptr);
            playedSource = nullptr;
            const std::string path = folder.file("played.f32");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(played.data()), static_cast<std::streamsize>(played.size() * 4));
            const double measured = soxRms(path, rate);
            ASSERT_GT(measured, 0.0) << name << " at " << tone << " Hz: sox measured nothing";
            EXPECT_NEAR(20.0 * std::log10(measured / expected), 0.0, 0.1) << name << " at " << tone << " Hz";
        }
    }
}
