// The event-relative time value: bars-and-beats texts of a musical event at
// 120 bpm in 4/4, counting back from an edge, linear round trips, one-unit
// steps without an editor, and typed fields past the range.
#include "timeedit/MRelativeTimeValue.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/tests/TestTree.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A part from 2 s (tick 1920, bar 2) to 6 s whose contents count in ticks.
class MRelativeTimeValueTest : public testing::Test {
protected:
    void SetUp() override {
        root.setLength(100.0);
        part = newPart("Part", 2.0, 4.0);
        part->getNode()->setTimeDomain(musical());
        root.listNode()->insertEvent(part);
        context.reset(new MContext(&root));
    }
    TTimeDomain musical() const { return TTimeDomain(root.getTempoTrack(), root.getSignatureTrack()); }
    FSharedHolder<MRelativeTimeValue> make(int mode, const TTimeDomain& display) {
        FSharedHolder<MRelativeTimeValue> value(new MRelativeTimeValue(part, context.get(), mode));
        value->setTime(display);
        return value;
    }
    static std::string text(const MRelativeTimeValue& value) {
        CmText out;
        value.formatValue(out);
        return out.getChars();
    }

    TestRoot root;
    MPartEvent* part { nullptr };
    FSharedHolder<MContext> context;
};

TEST_F(MRelativeTimeValueTest, TicksReadAsBarsBeatsSixteenthsAndTicks) {
    const struct {
        double ticks;
        const char* text;
    } cases[] {
        { 1920.0, "1.0.0.0" }, { 120.0, "0.0.1.0" }, { -120.0, "-0.0.1.0" }, { 0.0, "0.0.0.0" },
        { 480.0, "0.1.0.0" },  { 7.0, "0.0.0.7" },   { 2405.0, "1.1.0.5" },
    };
    FSharedHolder<MRelativeTimeValue> value = make(MRelativeTimeValue::forwardFromStart, musical());
    for (const auto& test : cases) {
        value->setOffset(test.ticks);
        EXPECT_EQ(text(*value), test.text) << test.ticks;
    }
}

TEST_F(MRelativeTimeValueTest, ANegatedZeroReadsWithoutSign) {
    FSharedHolder<MRelativeTimeValue> value = make(MRelativeTimeValue::forwardFromStart, musical());
    value->setOffset(240.0);
    EXPECT_TRUE(value->parseValue("-0.0.0.0"));
    EXPECT_EQ(value->getOffset(), 0.0);
    EXPECT_EQ(text(*value), "0.0.0.0");
}

TEST_F(MRelativeTimeValueTest, TypedTextsRoundTripInEveryMode) {
    const struct {
        int mode;
        const char* typed;
        double ticks;
    } cases[] {
        { MRelativeTimeValue::forwardFromStart, "1.2.3.4", 1920.0 + 960.0 + 360.0 + 4.0 },
        { MRelativeTimeValue::forwardFromStart, "-0.1.0.0", -480.0 },
        { MRelativeTimeValue::backwardFromEnd, "0.1.0.0", 480.0 },
        { MRelativeTimeValue::backwardFromEnd, "1.0.2.0", 1920.0 + 240.0 },
        { MRelativeTimeValue::backwardFromStart, "0.3.0.0", 1440.0 },
    };
    for (const auto& test : cases) {
        FSharedHolder<MRelativeTimeValue> value = make(test.mode, musical());
        ASSERT_TRUE(value->parseValue(test.typed)) << test.typed;
        EXPECT_NEAR(value->getOffset(), test.ticks, 1e-6) << test.typed << " mode " << test.mode;
        EXPECT_EQ(text(*value), test.typed) << "mode " << test.mode;
    }
}

TEST_F(MRelativeTimeValueTest, ALinearTextOfAMusicalEventRoundTrips) {
    for (int mode : { MRelativeTimeValue::forwardFromStart, MRelativeTimeValue::backwardFromEnd }) {
        FSharedHolder<MRelativeTimeValue> shown = make(mode, TTimeDomain());
        shown->setOffset(480.0);  // one beat: 0.5 s at 120 bpm
        const std::string linear = text(*shown);
        FSharedHolder<MRelativeTimeValue> typed = make(mode, TTimeDomain());
        ASSERT_TRUE(typed->parseValue(linear.c_str())) << linear;
        EXPECT_NEAR(typed->getOffset(), 480.0, 1e-6) << linear << " mode " << mode;
    }
}

TEST_F(MRelativeTimeValueTest, StepsWithoutAnEditorAreOneUnit) {
    FSharedHolder<MRelativeTimeValue> value = make(MRelativeTimeValue::forwardFromStart, musical());
    value->setOffset(100.0);
    value->stepUp();
    EXPECT_EQ(value->getOffset(), 101.0) << "one tick";
    value->stepDown();
    value->stepDown();
    EXPECT_EQ(value->getOffset(), 99.0);
}

TEST_F(MRelativeTimeValueTest, FieldsPastTheRangeAreRefusedNotWrapped) {
    FSharedHolder<MRelativeTimeValue> value = make(MRelativeTimeValue::forwardFromStart, musical());
    value->setOffset(960.0);
    for (const char* typed : { "99999999999999999999.0.0.0", "18446744073709551616.0.0.0", "2147483648.0.0.0",
                               "0.0.0.4294967296", "5000000.0.0.0", "0.0.99999999999.0" }) {
        EXPECT_FALSE(value->parseValue(typed)) << typed;
        EXPECT_EQ(value->getOffset(), 960.0) << typed << " left the amount alone";
    }
    EXPECT_FALSE(value->parseValue(""));
    EXPECT_TRUE(value->parseValue("2")) << "missing fields count 0";
    EXPECT_NEAR(value->getOffset(), 3840.0, 1e-6);
}

TEST_F(MRelativeTimeValueTest, TheLimitsAreTheWholeRange) {
    FSharedHolder<MRelativeTimeValue> value = make(MRelativeTimeValue::forwardFromStart, musical());
    value->setMin(10);
    value->setMax(20);
    EXPECT_EQ(value->getMin(), INT_MIN);
    EXPECT_EQ(value->getMax(), INT_MAX);
    value->setValue(-5);
    EXPECT_EQ(value->getOffset(), -5.0);
}

}  // namespace
