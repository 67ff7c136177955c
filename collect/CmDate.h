#pragma once

// A calendar date as a Julian day number; day 0 is no date.

#include "collect/CmObject.h"

#include <cstdint>
#include <iosfwd>

class CmDate : public CmObject {
    TARVEX_CLASS(CmDate)

    CmDate() = default;
    // The date that many days after 1 January 1901.
    explicit CmDate(int daysAfter1901);
    // The date of a calendar day (month 1 to 12); no date when it does not exist.
    CmDate(int day, int month, int year);
    // The same with a full English month name in any case.
    CmDate(int day, const char* month, int year);
    static CmDate fromJulianDay(std::uint32_t julianDay);

    std::uint32_t getJulianDay() const { return julianDay; }
    bool hasDate() const { return julianDay != 0; }
    int getDay() const;
    int getMonth() const;
    int getYear() const;
    // 1 for 1 January.
    int dayOfYear() const;
    // 1 Monday to 7 Sunday.
    int weekday() const { return static_cast<int>(julianDay % 7) + 1; }
    bool isLeapYear() const;
    // The day of this date's year on which the month begins; 0 for a month outside 1 to 12.
    int firstDayOfMonth(int month) const;

    // The last date with that weekday strictly before this one; no date for
    // a weekday outside 1 to 7 or an unknown name.
    CmDate previous(int wantedWeekday) const;
    CmDate previous(const char* wantedWeekday) const;
    CmDate addDays(int days) const;
    // This date's day number minus the other's.
    int daysBetween(const CmDate* other) const;
    // Today in local time.
    void setToday();

    // How printOn writes dates to that stream: 0 (the default) "January 5,
    // 1990", 1 "1/5/90"; other values print nothing.
    static void setDateFormat(std::ostream& out, int format);

    CmObject* clone() const override;
    bool isEqual(const CmObject* other) const override;
    int compare(const CmObject* other) const override;
    int hash(int modulus) const override;
    void printOn(std::ostream& out) const override;
    // The Julian day number as a uint32 in the stream's byte order.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    static constexpr std::uint32_t julianDayOf1901 = 2415386;

private:
    std::uint32_t julianDay { 0 };
};
