#include "collect/CmTime.h"
#include "collect/CmDate.h"
#include "collect/CmText.h"
#include "testsupport/EnvironmentScope.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

using testsupport::EnvironmentScope;

namespace {

// Runs a test in a time zone of its own (POSIX rules, no zone files needed).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : variable(std::in_place, "TZ", zone) { tzset(); }
    ~ZoneScope() {
        variable.reset();
        tzset();
    }

private:
    std::optional<EnvironmentScope> variable;
};

constexpr const char* centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* usEastern = "EST5EDT,M3.2.0,M11.1.0";
// The United States' rule of 1987 to 2006: first Sunday of April to last Sunday of October.
constexpr const char* usEastern1990 = "EST5EDT,M4.1.0,M10.5.0";

CmTime fromUnix(std::int64_t unixSeconds) {
    return CmTime(unixSeconds + CmTime::unixEpochSeconds);
}

std::string printed(const CmTime& time, int printDate, int clockFormat) {
    std::ostringstream out;
    CmTime::setPrintDate(out, printDate);
    CmTime::setClockFormat(out, clockFormat);
    time.printOn(out);
    return out.str();
}

std::string duration(std::int64_t seconds, bool dropSeconds = false) {
    CmText text;
    CmTime(seconds).describeDuration(&text, dropSeconds);
    return text.getChars();
}

}  // namespace

TEST(CmTime, LocalWallClockOnADateFollowsTheZoneRules) {
    ZoneScope zone(centralEurope);
    const CmDate summerDay(1, 7, 2024);
    const CmTime noon(&summerDay, 12, 0, 0);
    EXPECT_EQ(noon.getSeconds(), fromUnix(1719828000).getSeconds()) << "10:00 universal time";
    EXPECT_TRUE(noon.isDaylightSaving());
    EXPECT_FALSE(noon.isTimeOfDay());
    EXPECT_EQ(noon.hour(), 12);
    EXPECT_EQ(noon.minute(), 0);
    EXPECT_TRUE(noon.date().isEqual(&summerDay));
    EXPECT_EQ(noon.toLocal().getSeconds(), noon.getSeconds() + 7200);

    const CmDate winterDay(15, 1, 2024);
    const CmTime evening(&winterDay, &noon);
    EXPECT_FALSE(evening.isDaylightSaving());
    EXPECT_EQ(evening.hour(), 12);
    EXPECT_EQ(CmTime::getZoneOffset(), -3600);
}

TEST(CmTime, LateEveningWestOfGreenwichKeepsItsDate) {
    ZoneScope zone(usEastern);
    const CmDate day(15, 1, 2024);
    const CmTime late(&day, 22, 30, 15);
    EXPECT_TRUE(late.date().isEqual(&day)) << "03:30 universal time is the next day";
    EXPECT_EQ(late.hour(), 22);
    EXPECT_EQ(late.minute(), 30);
    EXPECT_EQ(late.second(), 15);
}

TEST(CmTime, DaylightSavingPeriodsComeFromTheSystemsRules) {
    {
        ZoneScope zone(usEastern1990);
        const struct {
            std::int64_t unixSeconds;
            bool daylight;
        } instants[] = { { 638953200 - 1, false },
                         { 638953200, true },  // 1 April 1990, 02:00 EST
                         { 657093600 - 1, true },
                         { 657093600, false } };  // 28 October 1990, 02:00 EDT
        for (const auto& instant : instants) {
            EXPECT_EQ(fromUnix(instant.unixSeconds).isDaylightSaving(), instant.daylight) << instant.unixSeconds;
        }
        const CmDate firstOfApril(1, 4, 1990);
        EXPECT_EQ(CmTime(&firstOfApril, 3, 0, 0).getSeconds(), fromUnix(638953200).getSeconds());
    }
    ZoneScope zone(usEastern);
    // Since 2007 daylight saving starts on the second Sunday of March.
    EXPECT_TRUE(fromUnix(1268550000).isDaylightSaving());
    EXPECT_FALSE(fromUnix(1268550000 - 1).isDaylightSaving());
}

TEST(CmTime, InstantsPast2037StayExactAndAreClampedOnlyWhenStored) {
    ZoneScope zone(centralEurope);
    const CmDate newCentury(1, 1, 2100);
    const CmTime time(&newCentury, 0, 30, 0);
    EXPECT_EQ(time.getSeconds(), fromUnix(4102443000).getSeconds());
    EXPECT_TRUE(time.date().isEqual(&newCentury));
    EXPECT_EQ(time.hour(), 0);
    EXPECT_EQ(time.minute(), 30);
    EXPECT_EQ(time.toStoredSeconds(), CmTime::latestStoredSeconds);

    EXPECT_EQ(CmTime::fromStoredSeconds(time.toStoredSeconds()).getSeconds(),
              static_cast<std::int64_t>(CmTime::latestStoredSeconds))
        << "the clamped value reads back as an instant, not as a time of day";

    const CmDate inRange(19, 1, 2037);
    const CmTime stored(&inRange, 4, 0, 0);
    EXPECT_EQ(CmTime::fromStoredSeconds(stored.toStoredSeconds()).getSeconds(), stored.getSeconds());
    EXPECT_EQ(CmTime(-100000).toStoredSeconds(), 0u);
}

TEST(CmTime, TimeOfDayWithoutDate) {
    for (const char* zoneRule : { centralEurope, usEastern, "UTC0" }) {
        ZoneScope zone(zoneRule);
        const CmTime time(14, 5, 9);
        EXPECT_TRUE(time.isTimeOfDay()) << zoneRule;
        EXPECT_EQ(time.getSeconds(), CmTime::getZoneOffset() + 14 * 3600 + 5 * 60 + 9);
        EXPECT_EQ(time.hour(), 14);
        EXPECT_EQ(time.minute(), 5);
        EXPECT_EQ(time.second(), 9);
        EXPECT_FALSE(time.isDaylightSaving());
        EXPECT_EQ(time.date().getJulianDay(), CmDate::julianDayOf1901);
        EXPECT_EQ(CmTime::fromStoredSeconds(time.toStoredSeconds()).getSeconds(), time.getSeconds())
            << "the stored form keeps a time of day, east of Greenwich too";
        EXPECT_EQ(CmTime(nullptr, 14, 5, 9).getSeconds(), time.getSeconds());
    }
}

TEST(CmTime, CurrentTimeIsTheLocalTimeOfDay) {
    CmTime time;
    time.setToCurrentTime();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    EXPECT_TRUE(time.isTimeOfDay());
    const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const int seen = time.hour() * 3600 + time.minute() * 60 + time.second();
    EXPECT_LE(std::abs(expected - seen), 2);
}

TEST(CmTime, DurationTexts) {
    const struct {
        std::int64_t seconds;
        bool dropSeconds;
        const char* text;
    } cases[] = {
        { 1, false, "1 second" },           { 60, false, "60 seconds" },
        { 0, false, "0 seconds" },          { 61, false, "1 minute, 1 second" },
        { 3600, false, "1 hour" },          { 7322, false, "2 hours, 2 minutes, 2 seconds" },
        { 3661, true, "1 hour, 1 minute" }, { 125, true, "2 minutes, 5 seconds" },
        { 90000, false, "1 hour" },
    };
    for (const auto& row : cases) EXPECT_EQ(duration(row.seconds, row.dropSeconds), row.text) << row.seconds;
}

TEST(CmTime, DurationQueriesReadTheValueItself) {
    ZoneScope zone(centralEurope);
    const CmTime value(3 * 3600 + 25 * 60);
    EXPECT_EQ(value.hourOfValue(), 3);
    EXPECT_EQ(value.minuteOfValue(), 25);
}

TEST(CmTime, PrintsByTheStreamsClockSettings) {
    ZoneScope zone("UTC0");
    const CmDate day(25, 3, 1990);
    EXPECT_EQ(printed(CmTime(&day, 14, 5, 9), 0, 0), "2:05:09 pm");
    EXPECT_EQ(printed(CmTime(&day, 14, 5, 9), 0, 1), "14:05:09 ");
    EXPECT_EQ(printed(CmTime(&day, 9, 30, 0), 1, 0), "March 25, 1990 9:30:00 am");
    EXPECT_EQ(printed(CmTime(&day, 0, 15, 0), 0, 0), "12:15:00 am");
    EXPECT_EQ(printed(CmTime(&day, 12, 0, 0), 0, 0), "12:00:00 pm");
    EXPECT_EQ(printed(CmTime(&day, 12, 0, 0), 1, 2), "March 25, 1990 ");
}

TEST(CmTime, FormatsInTheLocalesTimeFormat) {
    ZoneScope zone("UTC0");
    const EnvironmentScope locale("LC_ALL", "C");
    CmText text;
    const CmTime time(14, 5, 9);
    time.formatTime(&text, true);
    EXPECT_EQ(text, "14:05:09");
    time.formatTime(&text, false);
    EXPECT_EQ(text, "14:05");
}

TEST(CmTime, ComparesAndHashesBySeconds) {
    const CmTime early(100);
    const CmTime late(5000000000);
    EXPECT_EQ(late.compare(&early), 1);
    EXPECT_EQ(early.compare(&late), -1);
    std::unique_ptr<CmObject> copy(late.clone());
    EXPECT_TRUE(copy->isEqual(&late));
    EXPECT_EQ(copy->compare(&late), 0);
    EXPECT_FALSE(early.isEqual(&late));
    const CmDate notATime(0);
    EXPECT_FALSE(early.isEqual(&notATime));
    EXPECT_EQ(late.hash(1000), 0);
    EXPECT_EQ(CmTime(-7).hash(10), 3);
}
