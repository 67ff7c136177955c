#pragma once

// Calendar arithmetic on Julian day numbers (the count of days from
// 1 January 4713 BC), month and weekday names. Months are 1 to 12, weekdays
// 1 Monday to 7 Sunday; 1 January 1901 is day 2415386.

#include <cstdint>

// The Julian day of a calendar date; a year below 100 has 1900 added. 0 for
// a month outside 1 to 12, a day 0 or a day past the month's end.
std::uint32_t julianDayOf(int month, int day, int year);
// The calendar date of a Julian day; all 0 for day 0 (no date).
void toMonthDayYear(std::uint32_t julianDay, int* month, int* day, int* year);
bool isLeapYearOf(int year);

// 1 to 12 for a full English month name in any case; 0 when none matches.
int monthFromName(const char* name);
// 1 to 7 for a full English weekday name in any case; 0 when none matches.
int weekdayFromName(const char* name);
// "January" to "December"; null outside 1 to 12.
const char* monthName(int month);
// "Monday" to "Sunday"; null outside 1 to 7.
const char* weekdayName(int weekday);
