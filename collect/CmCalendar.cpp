#include "collect/CmCalendar.h"

#include <strings.h>

namespace {

constexpr const char* monthNames[12] = { "January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December" };
constexpr const char* weekdayNames[7] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"
};
constexpr int monthLengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// Julian day of 1 March of year 0 minus one: the formula counts years from March.
constexpr std::int64_t marchEpoch = 1721119;

// Floor division, so that dates before the epoch come out right too.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}

int indexOfName(const char* name, const char* const* names, int count) {
    if (name == nullptr) return 0;
    for (int index = 0; index < count; ++index) {
        if (strcasecmp(name, names[index]) == 0) return index + 1;
    }
    return 0;
}

int daysInMonth(int month, int year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYearOf(year) ? 29 : monthLengths[month - 1];
}

}  // namespace

bool isLeapYearOf(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t julianDayOf(int month, int day, int year) {
    if (year < 100) year += 1900;
    if (day < 1 || day > daysInMonth(month, year)) return 0;
    // Years counted from March put the leap day at the end of the counted year.
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    const std::int64_t shiftedYear = month > 2 ? year : year - 1;
    const std::int64_t century = floorDivide(shiftedYear, 100);
    const std::int64_t yearInCentury = shiftedYear - 100 * century;
    const std::int64_t julianDay =
        floorDivide(146097 * century, 4) + (1461 * yearInCentury) / 4 + (153 * shiftedMonth + 2) / 5 + day + marchEpoch;
    return julianDay > 0 ? static_cast<std::uint32_t>(julianDay) : 0;
}

void toMonthDayYear(std::uint32_t julianDay, int* month, int* day, int* year) {
    int m = 0, d = 0, y = 0;
    if (julianDay != 0) {
        std::int64_t days = 4 * (static_cast<std::int64_t>(julianDay) - marchEpoch) - 1;
        const std::int64_t century = floorDivide(days, 146097);
        days = floorDivide(days - 146097 * century, 4);
        std::int64_t work = 4 * days + 3;
        const std::int64_t yearInCentury = work / 1461;
        days = (work - 1461 * yearInCentury + 4) / 4;
        work = 5 * days - 3;
        std::int64_t shiftedMonth = work / 153;
        d = static_cast<int>((work - 153 * shiftedMonth + 5) / 5);
        y = static_cast<int>(100 * century + yearInCentury);
        if (shiftedMonth < 10) {
            m = static_cast<int>(shiftedMonth + 3);
        } else {
            m = static_cast<int>(shiftedMonth - 9);
            ++y;
        }
    }
    if (month) *month = m;
    if (day) *day = d;
    if (year) *year = y;
}

int monthFromName(const char* name) {
    return indexOfName(name, monthNames, 12);
}

int weekdayFromName(const char* name) {
    return indexOfName(name, weekdayNames, 7);
}

const char* monthName(int month) {
    return month >= 1 && month <= 12 ? monthNames[month - 1] : nullptr;
}

const char* weekdayName(int weekday) {
    return weekday >= 1 && weekday <= 7 ? weekdayNames[weekday - 1] : nullptr;
}
