#include "collect/CmDate.h"
#include "collect/CmCalendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>

namespace {

// Known days, from Python's date.toordinal() + 1721425 and date.isoweekday().
struct KnownDay {
    int year, month, day;
    std::uint32_t julianDay;
    int weekday;
};

constexpr KnownDay knownDays[] = {
    { 1901, 1, 1, 2415386, 2 },   { 1900, 2, 28, 2415079, 3 },  { 1900, 3, 1, 2415080, 4 },
    { 1970, 1, 1, 2440588, 4 },   { 2000, 2, 29, 2451604, 2 },  { 2000, 3, 1, 2451605, 3 },
    { 2037, 2, 7, 2465097, 6 },   { 2038, 1, 19, 2465443, 2 },  { 2100, 3, 1, 2488129, 1 },
    { 1582, 10, 15, 2299161, 5 }, { 9999, 12, 31, 5373484, 5 }, { 1990, 3, 25, 2447976, 7 },
    { 2024, 2, 29, 2460370, 4 },
};

std::string printed(const CmDate& date, int format) {
    std::ostringstream out;
    CmDate::setDateFormat(out, format);
    date.printOn(out);
    return out.str();
}

}  // namespace

TEST(CmCalendar, JulianDaysOfKnownDatesBothWays) {
    for (const KnownDay& known : knownDays) {
        EXPECT_EQ(julianDayOf(known.month, known.day, known.year), known.julianDay) << known.year;
        int month = 0, day = 0, year = 0;
        toMonthDayYear(known.julianDay, &month, &day, &year);
        EXPECT_EQ(year, known.year);
        EXPECT_EQ(month, known.month);
        EXPECT_EQ(day, known.day);
        EXPECT_EQ(CmDate::fromJulianDay(known.julianDay).weekday(), known.weekday) << known.year;
    }
    int month = 0, day = 0, year = 0;
    toMonthDayYear(1721485, &month, &day, &year);
    EXPECT_EQ(year * 10000 + month * 100 + day, 10301) << "1 March of year 1";
}

TEST(CmCalendar, EveryDayOfFourCenturiesRoundTrips) {
    const std::uint32_t first = julianDayOf(1, 1, 1700);
    const std::uint32_t last = julianDayOf(12, 31, 2199);
    for (std::uint32_t julianDay = first; julianDay <= last; ++julianDay) {
        int month = 0, day = 0, year = 0;
        toMonthDayYear(julianDay, &month, &day, &year);
        ASSERT_EQ(julianDayOf(month, day, year), julianDay);
    }
}

TEST(CmCalendar, InvalidDatesHaveNoDay) {
    const struct {
        int month, day, year;
    } invalid[] = {
        { 0, 1, 2000 }, { 13, 1, 2000 }, { 1, 0, 2000 }, { 2, 29, 1900 }, { 4, 31, 2024 }, { 2, 30, 2024 }
    };
    for (const auto& date : invalid) EXPECT_EQ(julianDayOf(date.month, date.day, date.year), 0u) << date.month;
    EXPECT_EQ(julianDayOf(2, 29, 2000), 2451604u);
    EXPECT_EQ(julianDayOf(1, 1, 99), julianDayOf(1, 1, 1999)) << "two-digit years are of the 1900s";
    int month = -1, day = -1, year = -1;
    toMonthDayYear(0, &month, &day, &year);
    EXPECT_EQ(month + day + year, 0);
}

TEST(CmCalendar, NamesOfMonthsAndWeekdays) {
    EXPECT_EQ(monthFromName("march"), 3);
    EXPECT_EQ(monthFromName("DECEMBER"), 12);
    EXPECT_EQ(monthFromName("Sept"), 0);
    EXPECT_EQ(monthFromName(nullptr), 0);
    EXPECT_EQ(weekdayFromName("Sunday"), 7);
    EXPECT_EQ(weekdayFromName("mOnDaY"), 1);
    EXPECT_EQ(weekdayFromName("Sun"), 0);
    EXPECT_STREQ(monthName(1), "January");
    EXPECT_EQ(monthName(13), nullptr);
    EXPECT_STREQ(weekdayName(7), "Sunday");
    EXPECT_EQ(weekdayName(0), nullptr);
    EXPECT_TRUE(isLeapYearOf(2000));
    EXPECT_FALSE(isLeapYearOf(1900));
    EXPECT_TRUE(isLeapYearOf(2024));
    EXPECT_FALSE(isLeapYearOf(2023));
}

TEST(CmDate, DayZeroIsTuesdayFirstOfJanuary1901) {
    const CmDate date(0);
    EXPECT_EQ(date.getJulianDay(), 2415386u);
    EXPECT_EQ(date.getDay(), 1);
    EXPECT_EQ(date.getMonth(), 1);
    EXPECT_EQ(date.getYear(), 1901);
    EXPECT_EQ(date.weekday(), 2);
    EXPECT_STREQ(weekdayName(date.weekday()), "Tuesday");
    EXPECT_EQ(CmDate(365).getYear(), 1902);
    EXPECT_FALSE(CmDate().hasDate());
    EXPECT_FALSE(CmDate(30, 2, 2024).hasDate());
    EXPECT_EQ(CmDate(25, "march", 1990).getJulianDay(), 2447976u);
}

TEST(CmDate, PreviousWeekdayIsStrictlyEarlier) {
    const CmDate sunday(25, 3, 1990);
    ASSERT_EQ(sunday.weekday(), 7);
    const CmDate weekBefore(18, 3, 1990);
    EXPECT_TRUE(sunday.previous("Sunday").isEqual(&weekBefore));
    EXPECT_EQ(sunday.previous(1).getDay(), 19) << "Monday before";
    EXPECT_EQ(sunday.previous(6).getDay(), 24) << "Saturday before";
    EXPECT_FALSE(sunday.previous(8).hasDate());
    EXPECT_FALSE(sunday.previous("Someday").hasDate());
    EXPECT_EQ(CmDate(0).previous("Wednesday").getJulianDay(), julianDayOf(12, 26, 1900));
}

TEST(CmDate, DayOfYearAndMonthStarts) {
    EXPECT_EQ(CmDate(1, 1, 2023).dayOfYear(), 1);
    EXPECT_EQ(CmDate(31, 12, 2000).dayOfYear(), 366);
    EXPECT_EQ(CmDate(1, 3, 2023).dayOfYear(), 60);
    EXPECT_EQ(CmDate(1, 3, 2024).dayOfYear(), 61);
    const CmDate leap(1, 1, 2024);
    EXPECT_TRUE(leap.isLeapYear());
    EXPECT_EQ(leap.firstDayOfMonth(2), 32);
    EXPECT_EQ(leap.firstDayOfMonth(3), 61);
    EXPECT_EQ(CmDate(1, 1, 2023).firstDayOfMonth(12), 335);
    EXPECT_EQ(leap.firstDayOfMonth(0), 0);
    EXPECT_EQ(leap.firstDayOfMonth(13), 0);
}

TEST(CmDate, ArithmeticAndComparison) {
    const CmDate start(28, 2, 2024);
    const CmDate later = start.addDays(2);
    EXPECT_EQ(later.getMonth(), 3);
    EXPECT_EQ(later.getDay(), 1);
    EXPECT_EQ(later.daysBetween(&start), 2);
    EXPECT_EQ(start.daysBetween(&later), -2);
    EXPECT_EQ(later.compare(&start), 1);
    EXPECT_EQ(start.compare(&later), -1);
    EXPECT_EQ(start.compare(&start), 0);
    std::unique_ptr<CmObject> copy(start.clone());
    EXPECT_TRUE(copy->isEqual(&start));
    EXPECT_FALSE(later.isEqual(&start));
    EXPECT_EQ(start.hash(7), static_cast<int>(start.getJulianDay() % 7));
    EXPECT_EQ(start.hash(0), 0);
}

TEST(CmDate, PrintsByTheStreamsDateFormat) {
    EXPECT_EQ(printed(CmDate(25, 3, 1990), 0), "March 25, 1990");
    EXPECT_EQ(printed(CmDate(25, 3, 1990), 1), "3/25/90");
    EXPECT_EQ(printed(CmDate(5, 1, 2005), 1), "1/5/05");
    EXPECT_EQ(printed(CmDate(5, 1, 2005), 2), "");
    EXPECT_EQ(printed(CmDate(), 0), "") << "no date prints nothing";
}

TEST(CmDate, TodayIsTheLocalDate) {
    CmDate today;
    today.setToday();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    EXPECT_EQ(today.getYear(), local.tm_year + 1900);
    EXPECT_EQ(today.dayOfYear(), local.tm_yday + 1);
}
