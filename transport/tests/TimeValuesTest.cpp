// The time values: bounds, text in the value's or the display's format,
// and the domain, signature, tempo and pre-roll values.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "transport/TDiffTimeValue.h"
#include "transport/TGTransport.h"
#include "transport/TPrerollValue.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoValue.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Counts the user changes its values report.
class CountingClient : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++updates; }
    int updates { 0 };
};

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars() ? text.getChars() : "";
}

TEST(TimeValuesTest, ATypedTimeIsClampedAndReportedToTheClient) {
    CountingClient client;
    TTimeValue value;
    value.setClient(&client, 4025);
    value.fromString("-00:00:01.000");
    EXPECT_EQ(value.getTime().getValue(), 86399.0);
    EXPECT_EQ(client.updates, 1);
    value.fromString("");
    EXPECT_EQ(client.updates, 1) << "an empty text changes nothing";
    value.setMaxValue(100.0);
    EXPECT_EQ(value.getTime().getValue(), 100.0) << "a lower upper bound pulls the value down";
    value.setTime(TTime(TTimeDomain::secondsDomain, -5.0));
    EXPECT_EQ(value.getTime().getValue(), 0.0);
    value.setClient(nullptr, 0);
}

TEST(TimeValuesTest, TheIntegerFaceSaturates) {
    TTimeValue samples(TTimeDomain(TTimeDomain::samples, 48000.0), true);
    EXPECT_EQ(samples.getMax(), INT_MAX);
    EXPECT_EQ(samples.getMin(), INT_MIN);
    samples.setValue(48000);
    EXPECT_EQ(samples.getText(), "00048000");
}

TEST(TimeValuesTest, AValueFollowingTheDisplayShowsTheNewFormat) {
    TGTransport transport;
    TTimeValue value(TTime(TTimeDomain::seconds, 0.0, 1.52), false);
    value.setFollowDisplayFormat(true);
    transport.setDisplayFormat(TTimeDomain::frames25);
    EXPECT_EQ(value.getText(), "00:00:01:13");
    value.parse("00:00:02:00");
    EXPECT_DOUBLE_EQ(value.getTime().getValue(), 2.0) << "the value keeps its own domain";
    transport.setDisplayFormat(TTimeDomain::seconds);
    EXPECT_EQ(value.getText(), "00:00:02.000");
}

TEST(TimeValuesTest, PrerollsStayWithinAMinute) {
    TPrerollValue preroll;
    preroll.setRawValue(2.0);
    EXPECT_EQ(preroll.getText(), "2.000");
    preroll.setRawValue(75.0);
    EXPECT_EQ(preroll.getTime().getValue(), 60.0);
    preroll.setRawValue(-1.0);
    EXPECT_EQ(preroll.getTime().getValue(), 0.0);
}

TEST(TimeValuesTest, DomainsAreChosenByKindOrName) {
    TGTransport transport;
    transport.setSampleRate(48000.0f);
    struct Case {
        const char* text;
        int kind;
        double factor;
    };
    const Case names[] = {
        { "Samples", TTimeDomain::samples, 44100.0 }, { "Samples 96000", TTimeDomain::samples, 96000.0 },
        { "25 fps", TTimeDomain::frames25, 0.0 },     { "Bars+Beats", TTimeDomain::musical, 0.0 },
        { "seconds", TTimeDomain::seconds, 0.0 },  // names are case-sensitive: no match gives seconds
    };
    for (const Case& test : names) {
        SCOPED_TRACE(test.text);
        TTimeDomainValue value(TTimeDomain::frames30, 0.0);
        value.fromString(test.text);
        EXPECT_EQ(value.getValue(), test.kind);
        if (test.kind == TTimeDomain::samples) {
            EXPECT_EQ(value.getDomain().getFactor(), TTimeDomain::factorOf(TTimeDomain::samples, test.factor));
        }
    }
    TTimeDomainValue value;
    value.setValue(TTimeDomain::samples);
    EXPECT_EQ(value.getDomain().getFactor(), TTimeDomain::factorOf(TTimeDomain::samples, 48000.0));
    value.setValue(11);
    EXPECT_EQ(value.getValue(), TTimeDomain::seconds);
    EXPECT_EQ(textOf(value), "Seconds");
}

TEST(TimeValuesTest, SignatureDenominatorsStepBetweenPowersOfTwo) {
    struct Case {
        int from;
        int entered;
        int result;
    };
    const Case cases[] = { { 4, 5, 8 }, { 4, 3, 2 },   { 4, 0, 2 },   { 8, 7, 4 }, { 8, 9, 16 },
                           { 2, 3, 4 }, { 16, 15, 8 }, { 4, 20, 16 }, { 4, 8, 8 } };
    for (const Case& test : cases) {
        TSignatureValue value;
        value.setRational(4, test.from);
        value.setDenominator(test.entered);
        EXPECT_EQ(value.getDenominator(), test.result) << test.from << " then " << test.entered;
    }
    TSignatureValue value;
    value.setRational(0, 4);
    EXPECT_EQ(value.getNumerator(), 1);
}

TEST(TimeValuesTest, ATypedSignatureWithoutItsNoteValueKeepsTheBeat) {
    struct Case {
        int fromDenominator;
        const char* typed;
        int numerator;
        int denominator;
    };
    const Case cases[] = { { 4, "3", 3, 4 },   { 8, "7", 7, 8 }, { 4, "6/8", 6, 8 },
                           { 4, "5/5", 5, 8 }, { 2, "0", 1, 2 }, { 16, " 12 ", 12, 16 } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        TSignatureValue value;
        value.setRational(4, test.fromDenominator);
        CountingClient client;
        value.setClient(&client, 1);
        value.fromString(test.typed);
        EXPECT_EQ(value.getNumerator(), test.numerator);
        EXPECT_EQ(value.getDenominator(), test.denominator);
        EXPECT_EQ(client.updates, 1) << "one user change";
    }
}

TEST(TimeValuesTest, TemposRunFromOneToThreeHundred) {
    TTempoValue tempo;
    EXPECT_EQ(tempo.getFloat(), 120.0f);
    tempo.setFloat(500.0f);
    EXPECT_EQ(tempo.getFloat(), 300.0f);
    tempo.setFloat(0.0f);
    EXPECT_EQ(tempo.getFloat(), 1.0f);
}

TEST(TimeValuesTest, LengthsReadAsTheDifferenceOfTwoTimes) {
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    FSharedHolder<TSignatureTrack> signature(new TSignatureTrack(4, 4));
    const TTimeDomain bars(tempo.get(), signature.get());
    struct Case {
        TTimeDomain domain;
        double start;
        double end;
        const char* text;
    };
    const Case cases[] = {
        { TTimeDomain(), 10.0, 12.5, "00:00:02.500" },
        { TTimeDomain(), 12.5, 10.0, "-00:00:02.500" },
        { bars, 0.0, 2400.0, "0001.01.00.000" },
        { bars, 2400.0, 0.0, "-0001.01.00.000" },
        { bars, 1920.0 + 480.0 + 240.0 + 30.0, 2 * 1920.0 + 120.0, "0000.02.02.090" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        TDiffTimeValue length(test.domain, test.start, test.end);
        EXPECT_EQ(length.getText(), test.text);
    }
    TDiffTimeValue musical(bars, 0.0, 0.0);
    musical.parse("1.0.0.0");
    TTime start;
    TTime end;
    musical.getTimes(start, end);
    EXPECT_EQ(end.getValueIn(bars), 1920.0);
    musical.parse("1");
    musical.getTimes(start, end);
    EXPECT_NEAR(end.getValueIn(bars), 1.0, 1e-9) << "a single number is ticks";

    TDiffTimeValue linear(TTimeDomain(), 10.0, 10.0);
    linear.parse("00:00:02.500");
    linear.getTimes(start, end);
    EXPECT_DOUBLE_EQ(end.getValue(), 12.5);
    EXPECT_EQ(linear.getCompactText(), "2.500");
}

}  // namespace
