// Time texts: the format of each kind, the display origin, compacting, and
// reading absolute, relative and negative entries back.

#include "transport/TTimeText.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Sets the option word for one test and restores it.
class SubframesScope {
public:
    explicit SubframesScope(bool on) : saved(TTimeText::getOptions()) {
        TTimeText::setOptions(on ? TTimeText::subframesOption : 0);
    }
    ~SubframesScope() { TTimeText::setOptions(saved); }

private:
    std::uint32_t saved;
};

class TTimeTextTest : public testing::Test {
protected:
    TTime musical(double ticks) const { return TTime(tempo.get(), signature.get(), ticks); }
    TTime read(const char* text, const TTime& current, std::uint32_t flags = 0, const TTime& origin = TTime()) {
        TTime result;
        EXPECT_TRUE(TTimeText::parse(text, current, flags, origin, result)) << text;
        return result;
    }

    FSharedHolder<TTempoTrack> tempo { new TTempoTrack(120.0f) };
    FSharedHolder<TSignatureTrack> signature { new TSignatureTrack(4, 4) };
};

TEST_F(TTimeTextTest, EachKindShowsItsFormat) {
    SubframesScope subframes(false);
    struct Case {
        TTime time;
        std::uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        { TTime(TTimeDomain::seconds, 0.0, 1.5), 0, "00:00:01.500" },
        { TTime(TTimeDomain::frames25, 0.0, TTime(TTimeDomain::seconds, 0.0, 1.52)), 0, "00:00:01:13" },
        { TTime(TTimeDomain::samples, 48000.0, 48000.0), 0, "00048000" },
        { TTime(TTimeDomain::samples, 48000.0, -48000.0), TTimeText::absoluteFlag, "-00048000" },
        { musical(0.0), 0, "0001.01.01.000" },
        { musical(0.0), TTimeText::lengthFlag, "0000.00.00.000" },
        { musical(2.0 * 1920 + 480 + 120 + 7), 0, "0003.02.02.007" },
        { musical(-2400.0), TTimeText::lengthFlag, "-0001.01.00.000" },
        { TTime(TTimeDomain::seconds, 0.0, -1.0), TTimeText::absoluteFlag, "-00:00:01.000" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(TTimeText::format(test.time, test.flags, TTime()), test.text);
    }
}

TEST_F(TTimeTextTest, SubframesAreShownOnlyWhenAsked) {
    SubframesScope subframes(true);
    const TTime frames(TTimeDomain::frames30, 0.0, 90.0);
    EXPECT_EQ(TTimeText::format(frames, 0, TTime()), "00:00:03:00:00");
    EXPECT_EQ(read("00:00:03:00:40", frames).getValue(), 90.5);
}

TEST_F(TTimeTextTest, DropFrameLabelsSkipTwoAtTheMinute) {
    SubframesScope subframes(false);
    const TTime zero(TTimeDomain::dropFrames2997, 0.0, 0.0);
    const TTime last = read("00:00:59;29", zero);
    EXPECT_EQ(TTimeText::format(last, 0, TTime()), "00:00:59;29");
    EXPECT_EQ(TTimeText::format(TTime(zero.getDomain(), last.getValue() + 1.0), 0, TTime()), "00:01:00;02");
}

TEST_F(TTimeTextTest, CompactTextsDropLeadingAndTrailingZeros) {
    struct Case {
        TTime time;
        const char* full;
        const char* compacted;
    };
    const Case cases[] = {
        { TTime(), "00:01:23.456", "1:23.456" },
        { TTime(), "00:00:05.000", "5.000" },
        { TTime(), "00:00:00.000", "0.000" },
        { TTime(TTimeDomain::seconds, 0.0, -5.0), "-00:00:05.000", "-5.000" },
        { musical(0.0), "0003.02.01.000", "3.2.1" },
        { musical(0.0), "0002.01.01.000", "2.1.1" },
        { musical(0.0), "0001.00.00.000", "1" },
        { musical(0.0), "0003.02.01.005", "3.2.1.5" },
    };
    for (const Case& test : cases) {
        std::string text = test.full;
        TTimeText::compact(text, test.time);
        EXPECT_EQ(text, test.compacted) << test.full;
    }
    EXPECT_EQ(TTimeText::format(TTime(TTimeDomain::seconds, 0.0, 83.456), TTimeText::compactFlag, TTime()), "1:23.456");
}

TEST_F(TTimeTextTest, TypedTextsReadBack) {
    SubframesScope subframes(false);
    const TTime hundred(TTimeDomain::seconds, 0.0, 100.0);
    const TTime frames(TTimeDomain::frames25, 0.0, 0.0);
    struct Case {
        const char* text;
        TTime current;
        std::uint32_t flags;
        double seconds;
    };
    const Case cases[] = {
        { "-00:00:01.000", TTime(), 0, 86399.0 },  // a negative time of day wraps a day back
        { "0:00:10.000+", hundred, 0, 110.0 },
        { "0:00:10.000-", hundred, 0, 90.0 },
        { "5", TTime(), 0, 0.5 },  // the smallest components fill first
        { "5.0", TTime(), 0, 5.0 },
        { "1:5", TTime(), 0, 1.5 },
        { "01:02:03.004", TTime(), 0, 3723.004 },
        { "-00:00:01.000", TTime(), TTimeText::absoluteFlag, -1.0 },
        { "00:00:01:13", frames, 0, 1.52 },
        { "2", musical(0.0), 0, 1.0 * 4 * 0.5 },  // bar 2 at 120 BPM
        { "0001.01.00.000", musical(0.0), TTimeText::lengthFlag, 2.5 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_NEAR(read(test.text, test.current, test.flags).getValueIn(TTimeDomain::secondsDomain), test.seconds,
                    1e-9);
    }
    TTime untouched;
    EXPECT_FALSE(TTimeText::parse("", hundred, 0, TTime(), untouched));
}

TEST_F(TTimeTextTest, MusicalEntriesCountFromOne) {
    EXPECT_EQ(read("2", musical(0.0)).getValue(), 1920.0);
    EXPECT_EQ(read("0003.02.02.007", musical(0.0)).getValue(), 2.0 * 1920 + 480 + 120 + 7);
}

TEST_F(TTimeTextTest, TheDisplayOriginShiftsLinearTimes) {
    const TTime origin(TTimeDomain::seconds, 0.0, 3600.0);
    EXPECT_EQ(TTimeText::format(TTime(), 0, origin), "01:00:00.000");
    EXPECT_EQ(TTimeText::format(TTime(), TTimeText::absoluteFlag, origin), "00:00:00.000");
    EXPECT_EQ(read("01:00:01.000", TTime(), 0, origin).getValue(), 1.0);
    EXPECT_EQ(TTimeText::format(musical(0.0), 0, origin), "0001.01.01.000") << "musical times are never shifted";
}

TEST_F(TTimeTextTest, TimesFormatAndParseThemselves) {
    TTime time(TTimeDomain::seconds, 0.0, 0.0);
    EXPECT_EQ(time.parse("00:00:02.250"), 2);
    EXPECT_EQ(time.getValue(), 2.25);
    CmText text;
    time.format(text);
    EXPECT_STREQ(text.getChars(), "00:00:02.250");
    std::ostringstream out;
    time.printOn(out);
    EXPECT_EQ(out.str(), "TTime 00:00:02.250\n");
    EXPECT_EQ(time.parse(""), 2) << "an empty text changes nothing";
    time.setValue(TTime::textUpperBoundSeconds - 10.0);
    time.parse("00:01:00.000+");
    EXPECT_EQ(time.getValue(), TTime::textUpperBoundSeconds) << "365 days at most";
}

}  // namespace
