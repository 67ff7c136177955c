#include "collect/CmDate.h"

#include "collect/CmCalendar.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <ctime>
#include <ostream>

TARVEX_DEFINE_CLASS(CmDate, CmObject, 0)

namespace {

// Day of a common year on which each month begins.
constexpr int monthStarts[12] = { 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 };

int dateFormatIndex() {
    static const int index = std::ios_base::xalloc();
    return index;
}

}  // namespace

CmDate::CmDate(int daysAfter1901) : julianDay(static_cast<std::uint32_t>(julianDayOf1901 + daysAfter1901)) {
}

CmDate::CmDate(int day, int month, int year) : julianDay(julianDayOf(month, day, year)) {
}

CmDate::CmDate(int day, const char* month, int year) : julianDay(julianDayOf(monthFromName(month), day, year)) {
}

CmDate CmDate::fromJulianDay(std::uint32_t julianDay) {
    CmDate date;
    date.julianDay = julianDay;
    return date;
}

int CmDate::getDay() const {
    int day = 0;
    toMonthDayYear(julianDay, nullptr, &day, nullptr);
    return day;
}

int CmDate::getMonth() const {
    int month = 0;
    toMonthDayYear(julianDay, &month, nullptr, nullptr);
    return month;
}

int CmDate::getYear() const {
    int year = 0;
    toMonthDayYear(julianDay, nullptr, nullptr, &year);
    return year;
}

int CmDate::dayOfYear() const {
    int month = 0, day = 0;
    toMonthDayYear(julianDay, &month, &day, nullptr);
    const int first = firstDayOfMonth(month);
    return first == 0 ? 0 : first + day - 1;
}

bool CmDate::isLeapYear() const {
    return isLeapYearOf(getYear());
}

int CmDate::firstDayOfMonth(int month) const {
    if (month < 1 || month > 12) return 0;
    return monthStarts[month - 1] + (month > 2 && isLeapYear() ? 1 : 0);
}

CmDate CmDate::previous(int wantedWeekday) const {
    if (julianDay == 0 || wantedWeekday < 1 || wantedWeekday > 7) return CmDate();
    const int back = (weekday() - wantedWeekday + 6) % 7 + 1;
    return fromJulianDay(julianDay - static_cast<std::uint32_t>(back));
}

CmDate CmDate::previous(const char* wantedWeekday) const {
    return previous(weekdayFromName(wantedWeekday));
}

CmDate CmDate::addDays(int days) const {
    if (julianDay == 0) return CmDate();
    const std::int64_t moved = static_cast<std::int64_t>(julianDay) + days;
    return fromJulianDay(moved > 0 ? static_cast<std::uint32_t>(moved) : 0);
}

int CmDate::daysBetween(const CmDate* other) const {
    return static_cast<int>(static_cast<std::int64_t>(julianDay) - static_cast<std::int64_t>(other->julianDay));
}

void CmDate::setToday() {
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local {};
    if (localtime_r(&now, &local) == nullptr) {
        now = 1;
        gmtime_r(&now, &local);
    }
    julianDay = julianDayOf(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

void CmDate::setDateFormat(std::ostream& out, int format) {
    out.iword(dateFormatIndex()) = format;
}

CmObject* CmDate::clone() const {
    return new CmDate(*this);
}

bool CmDate::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("CmDate")) return CmObject::isEqual(other);
    return static_cast<const CmDate*>(other)->julianDay == julianDay;
}

int CmDate::compare(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("CmDate")) return CmObject::compare(other);
    const std::uint32_t theirs = static_cast<const CmDate*>(other)->julianDay;
    return (julianDay > theirs) - (julianDay < theirs);
}

int CmDate::hash(int modulus) const {
    if (modulus <= 0) return 0;
    return static_cast<int>(julianDay % static_cast<unsigned>(modulus));
}

void CmDate::printOn(std::ostream& out) const {
    if (julianDay == 0) return;
    int month = 0, day = 0, year = 0;
    toMonthDayYear(julianDay, &month, &day, &year);
    switch (out.iword(dateFormatIndex())) {
    case 0: out << monthName(month) << ' ' << day << ", " << year; break;
    case 1: {
        const int shortYear = ((year % 100) + 100) % 100;
        out << month << '/' << day << '/' << (shortYear < 10 ? "0" : "") << shortYear;
        break;
    }
    default: break;
    }
}

bool CmDate::readFrom(FArchive* archive) {
    return archive->getStream()->readUInt32(julianDay);
}

bool CmDate::writeTo(FArchive* archive) const {
    return archive->getStream()->writeUInt32(julianDay);
}
