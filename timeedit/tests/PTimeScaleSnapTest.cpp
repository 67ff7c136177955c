// Snapping times with the snap selection of each display family, relative
// to the project's display offset, and the family memory of the selection.
#include "collect/FSharedHolder.h"
#include "storage/FDefaults.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

namespace {

constexpr int nearest = PTimeScale::snapNearest;
constexpr int previous = PTimeScale::snapPrevious;
constexpr int next = PTimeScale::snapNext;

struct SnapCase {
    double value;
    int mode;
    double expected;
};

class PTimeScaleSnapTest : public testing::Test {
protected:
    PTimeScaleSnapTest()
        : scale(new PTimeScale), tempo(new TTempoTrack(120.0f)), signatures(new TSignatureTrack(4, 4)) { }

    void select(const TTimeDomain& domain, int index) {
        scale->setDisplayDomain(domain);
        scale->getSnapValue()->setValue(index);
    }
    // Each value, in the domain, snapped in its mode.
    void expectSnaps(const TTimeDomain& domain, std::initializer_list<SnapCase> cases) {
        for (const SnapCase& c : cases) {
            TTime time(domain, c.value);
            EXPECT_TRUE(scale->snapToSnapValue(time, c.mode));
            EXPECT_NEAR(time.getValueIn(domain), c.expected, 1e-9) << c.value << " in mode " << c.mode;
        }
    }
    TTimeDomain musical() const { return TTimeDomain(tempo.get(), signatures.get()); }

    TGTransport transport;
    FSharedHolder<PTimeScale> scale;
    FSharedHolder<TTempoTrack> tempo;
    FSharedHolder<TSignatureTrack> signatures;
};

TEST_F(PTimeScaleSnapTest, HundredMillisecondsInThreeModes) {
    select(TTimeDomain(), 2);
    expectSnaps(TTimeDomain(), { { 1.26, nearest, 1.3 },
                                 { 1.26, previous, 1.2 },
                                 { 1.26, next, 1.3 },
                                 { 1.2, next, 1.3 },
                                 { -0.26, nearest, 0.0 } });
}

TEST_F(PTimeScaleSnapTest, LinearFormatsSnapOnTheDisplayedValues) {
    transport.setDisplayOffset(TTime(TTimeDomain(), 0.05));
    select(TTimeDomain(), 2);
    expectSnaps(TTimeDomain(), { { 1.26, nearest, 1.25 } });
    select(musical(), 4);
    expectSnaps(musical(), { { 500.0, nearest, 480.0 } });
}

TEST_F(PTimeScaleSnapTest, FramesFilmAndSamples) {
    const TTimeDomain frames(TTimeDomain::frames25, 0.0);
    select(frames, 2);
    expectSnaps(frames, { { 10.3, nearest, 10.5 }, { 10.3, previous, 10.0 }, { 10.3, next, 10.5 } });
    select(frames, 5);
    expectSnaps(frames, { { 30.0, nearest, 25.0 }, { 30.0, next, 50.0 } });
    const TTimeDomain samples(TTimeDomain::samples, 48000.0);
    select(samples, 3);
    expectSnaps(samples, { { 70000.0, nearest, 48000.0 }, { 70000.0, next, 96000.0 }, { 20000.0, nearest, 0.0 } });
    select(samples, 1);
    expectSnaps(samples, { { 1234.0, nearest, 1230.0 } });
    const TTimeDomain film(TTimeDomain::film16mm, 0.0);
    select(film, 4);
    expectSnaps(film, { { 20.0, nearest, 16.0 }, { 20.0, next, 32.0 } });
}

TEST_F(PTimeScaleSnapTest, BeatsAndBarsInFourFour) {
    select(musical(), 4);
    expectSnaps(musical(), { { 500.0, nearest, 480.0 }, { 500.0, previous, 480.0 }, { 500.0, next, 960.0 } });
    EXPECT_DOUBLE_EQ(scale->getSnapLength(), 480.0);
    select(musical(), 5);
    expectSnaps(musical(), { { 0.0, next, 1920.0 }, { 1000.0, nearest, 1920.0 }, { 900.0, nearest, 0.0 } });
    select(musical(), 2);
    expectSnaps(musical(), { { 170.0, nearest, 120.0 }, { 190.0, nearest, 240.0 } });
}

TEST_F(PTimeScaleSnapTest, EachFamilyRemembersItsSelection) {
    select(musical(), 2);
    scale->setDisplayDomain(TTimeDomain());
    EXPECT_EQ(scale->getSnapIndex(), 3) << "the seconds family starts at 1000 ms";
    scale->getSnapValue()->setValue(1);
    scale->setDisplayDomain(musical());
    EXPECT_EQ(scale->getSnapIndex(), 2);
    EXPECT_EQ(scale->getSnapValue()->getItemCount(), 6);
    scale->setDisplayDomain(TTimeDomain());
    EXPECT_EQ(scale->getSnapIndex(), 1);
    scale->setDisplayDomain(TTimeDomain(TTimeDomain::samples, 48000.0));
    EXPECT_STREQ(scale->getSnapValue()->getItemAt(3)->getChars(), "48000.0 samples");
}

TEST_F(PTimeScaleSnapTest, WithoutSnapValueTimesSnapToTheDrawnGrid) {
    scale->setDisplayDomain(TTimeDomain());
    scale->setZoom(0.01);
    ASSERT_DOUBLE_EQ(scale->getGridStep(), 1.0);
    const struct {
        double value;
        int mode;
        double expected;
    } cases[] { { 3.4, nearest, 3.0 }, { 3.5, nearest, 4.0 }, { 3.6, previous, 3.0 }, { 3.1, next, 4.0 } };
    for (const auto& c : cases) {
        TTime time(TTimeDomain(), c.value);
        scale->snapTime(time, c.mode);
        EXPECT_DOUBLE_EQ(time.getValue(), c.expected) << c.value << " in mode " << c.mode;
    }
    EXPECT_EQ(scale->getSnapIndex(), 3);
    EXPECT_FALSE(scale->hasSnapValue());
}

TEST_F(PTimeScaleSnapTest, SelectionsGoThroughTheDefaults) {
    FDefaults defaults("Snap Test", 0);
    FDefaults* section = &defaults;
    PTimeScale::initSnapDefaults(section);
    EXPECT_EQ(section->getInt("Scale Mode PPQ"), 5);
    section->setInt("Scale Mode Seconds", 0);
    scale->setDisplayDomain(TTimeDomain());
    scale->loadSnapDefaults(section);
    EXPECT_EQ(scale->getSnapIndex(), 0);
    scale->getSnapValue()->setValue(2);
    scale->saveSnapDefaults(section);
    EXPECT_EQ(section->getInt("Scale Mode Seconds"), 2);
}

}  // namespace
