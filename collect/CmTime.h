#pragma once

// A point in time or a time of day, as seconds from 1 January 1901, 00:00:00
// universal time, 64 bits wide. Local times follow the system's time-zone
// rules. A value within one day from the zone's standard offset
// (getZoneOffset() to getZoneOffset() + 86399) is a time of day without a
// date; durations are plain second counts read with the ...OfValue queries.

#include "collect/CmObject.h"

#include <cstdint>
#include <iosfwd>

class CmDate;
class CmText;
struct UTranslationRecord;

class CmTime : public CmObject {
    TARVEX_CLASS(CmTime)

    CmTime() = default;
    explicit CmTime(std::int64_t seconds) : seconds(seconds) { }
    // A local time of day without a date.
    CmTime(int hour, int minute, int second);
    // The local wall-clock time on that date; a time of day when there is no date.
    CmTime(const CmDate* date, int hour, int minute, int second);
    CmTime(const CmDate* date, const CmTime* timeOfDay);

    // The standard time's offset from universal time, in seconds west of Greenwich.
    static int getZoneOffset();

    std::int64_t getSeconds() const { return seconds; }
    void setSeconds(std::int64_t value) { seconds = value; }
    bool isTimeOfDay() const;
    // The unsigned 32-bit form files keep (1901 to February 2037): an instant
    // outside it is clamped to 0 or latestStoredSeconds; a time of day keeps
    // its bits, as that form always wrapped the times of day of zones east of
    // Greenwich just below 2^32, which is why the last day of the range is
    // left to them.
    std::uint32_t toStoredSeconds() const;
    static CmTime fromStoredSeconds(std::uint32_t stored);

    // The local time of day now, without a date.
    void setToCurrentTime();
    bool isDaylightSaving() const;
    // Local wall-clock seconds from 1 January 1901.
    CmTime toLocal() const;
    int hour() const;
    int minute() const;
    int second() const;
    // Hours and minutes of the value itself, within its day, for durations.
    int hourOfValue() const;
    int minuteOfValue() const;
    // The local date; 1 January 1901 for a time of day.
    CmDate date() const;

    // The local time in the user's locale's time format, with or without seconds.
    void formatTime(CmText* text, bool withSeconds) const;
    // The value read as a duration: "1 hour, 1 minute, 5 seconds" (whole days are not counted).
    void describeDuration(CmText* text, bool dropSeconds) const;

    // How printOn writes times to that stream (both 0 by default): printDate
    // 1 puts the date first; clockFormat 0 is the 12-hour clock with am/pm,
    // 1 the 24-hour clock, other values print no time.
    static void setPrintDate(std::ostream& out, int printDate);
    static void setClockFormat(std::ostream& out, int clockFormat);

    CmObject* clone() const override;
    bool isEqual(const CmObject* other) const override;
    int compare(const CmObject* other) const override;
    int hash(int modulus) const override;
    void printOn(std::ostream& out) const override;
    // The stored seconds (toStoredSeconds) as a uint32 in the stream's byte order.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Seconds from 1 January 1901 to 1 January 1970, the system clock's origin.
    static constexpr std::int64_t unixEpochSeconds = 2177452800;
    static constexpr std::uint32_t latestStoredSeconds = 0xFFFFFFFFu - 86400;

    // Unit words of durations, in the user's language.
    static UTranslationRecord secondUnit;
    static UTranslationRecord secondsUnit;
    static UTranslationRecord minuteUnit;
    static UTranslationRecord minutesUnit;
    static UTranslationRecord hourUnit;
    static UTranslationRecord hoursUnit;
    static constexpr const char* durationPartFormat = "%d %s";
    static constexpr const char* durationSeparator = ", ";

private:
    std::int64_t localSeconds() const;

    std::int64_t seconds { 0 };
};
