#include "collect/CmTime.h"

#include "collect/CmCalendar.h"
#include "collect/CmDate.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <cstdio>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <ostream>
#include <string>

TARVEX_DEFINE_CLASS(CmTime, CmObject, 0)

UTranslationRecord CmTime::secondUnit { "second" };
UTranslationRecord CmTime::secondsUnit { "seconds" };
UTranslationRecord CmTime::minuteUnit { "minute" };
UTranslationRecord CmTime::minutesUnit { "minutes" };
UTranslationRecord CmTime::hourUnit { "hour" };
UTranslationRecord CmTime::hoursUnit { "hours" };

namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t storedRange = std::int64_t { 1 } << 32;

std::int64_t floorModulo(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    return (value - floorModulo(value, divisor)) / divisor;
}

std::int64_t timeOfDaySeconds(int hour, int minute, int second) {
    return static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
}

// The broken-down local time of an instant, under the time-zone rules in force now.
bool localCalendar(std::int64_t secondsFrom1901, std::tm* local) {
    tzset();
    const auto unixTime = static_cast<std::time_t>(secondsFrom1901 - CmTime::unixEpochSeconds);
    return localtime_r(&unixTime, local) != nullptr;
}

int printDateIndex() {
    static const int index = std::ios_base::xalloc();
    return index;
}

int clockFormatIndex() {
    static const int index = std::ios_base::xalloc();
    return index;
}

// The locale's time format, with the shorthand conversions spelt out and,
// unless wanted, the seconds and the separator before them taken out.
std::string timeFormatOf(locale_t locale, bool withSeconds) {
    std::string format = nl_langinfo_l(T_FMT, locale);
    const std::pair<const char*, const char*> shorthands[] = { { "%T", "%H:%M:%S" },
                                                               { "%r", "%I:%M:%S %p" },
                                                               { "%R", "%H:%M" } };
    for (const auto& [shorthand, spelt] : shorthands) {
        for (std::size_t at = format.find(shorthand); at != std::string::npos; at = format.find(shorthand, at)) {
            format.replace(at, 2, spelt);
        }
    }
    if (format.empty()) format = "%H:%M:%S";
    if (!withSeconds) {
        for (const char* seconds : { "%OS", "%ES", "%S" }) {
            const std::size_t at = format.find(seconds);
            if (at == std::string::npos) continue;
            std::size_t start = at;
            if (start > 0 && format[start - 1] != '%' && format[start - 1] != ' ') --start;
            format.erase(start, at - start + std::char_traits<char>::length(seconds));
            break;
        }
    }
    return format;
}

void appendDurationPart(CmText* text, std::int64_t count, UTranslationRecord* one, UTranslationRecord* many) {
    char part[256];
    std::snprintf(part, sizeof part, CmTime::durationPartFormat, static_cast<int>(count),
                  getTranslatedString(count == 1 ? one : many));
    if (!text->isEmpty()) text->append(CmTime::durationSeparator);
    text->append(part);
}

}  // namespace

CmTime::CmTime(int hour, int minute, int second) : seconds(getZoneOffset() + timeOfDaySeconds(hour, minute, second)) {
}

CmTime::CmTime(const CmDate* date, int hour, int minute, int second) {
    if (date == nullptr || !date->hasDate()) {
        seconds = getZoneOffset() + timeOfDaySeconds(hour, minute, second);
        return;
    }
    int month = 0, day = 0, year = 0;
    toMonthDayYear(date->getJulianDay(), &month, &day, &year);
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // the zone's rules decide
    local.tm_wday = -1;  // set by a successful conversion; -1 is also a valid result
    const std::time_t unixTime = std::mktime(&local);
    if (local.tm_wday < 0) {
        // Beyond what the system converts: standard time, without daylight saving.
        const std::int64_t days = static_cast<std::int64_t>(date->getJulianDay()) - CmDate::julianDayOf1901;
        seconds = days * secondsPerDay + timeOfDaySeconds(hour, minute, second) + getZoneOffset();
        return;
    }
    seconds = static_cast<std::int64_t>(unixTime) + unixEpochSeconds;
}

CmTime::CmTime(const CmDate* date, const CmTime* timeOfDay)
    : CmTime(date, timeOfDay->hour(), timeOfDay->minute(), timeOfDay->second()) {
}

int CmTime::getZoneOffset() {
    tzset();
    return static_cast<int>(timezone);
}

bool CmTime::isTimeOfDay() const {
    const std::int64_t offset = getZoneOffset();
    return seconds >= offset && seconds < offset + secondsPerDay;
}

std::uint32_t CmTime::toStoredSeconds() const {
    if (isTimeOfDay()) return static_cast<std::uint32_t>(seconds);
    if (seconds < 0) return 0;
    if (seconds > latestStoredSeconds) return latestStoredSeconds;
    return static_cast<std::uint32_t>(seconds);
}

CmTime CmTime::fromStoredSeconds(std::uint32_t stored) {
    const std::int64_t offset = getZoneOffset();
    // A time of day of a zone east of Greenwich was kept wrapped below 2^32.
    if (offset < 0 && static_cast<std::int64_t>(stored) >= storedRange + offset) {
        return CmTime(static_cast<std::int64_t>(stored) - storedRange);
    }
    return CmTime(static_cast<std::int64_t>(stored));
}

void CmTime::setToCurrentTime() {
    std::tm local {};
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr)) + unixEpochSeconds;
    if (!localCalendar(now, &local)) return;
    seconds = getZoneOffset() + timeOfDaySeconds(local.tm_hour, local.tm_min, local.tm_sec);
}

bool CmTime::isDaylightSaving() const {
    std::tm local {};
    return !isTimeOfDay() && localCalendar(seconds, &local) && local.tm_isdst > 0;
}

std::int64_t CmTime::localSeconds() const {
    std::tm local {};
    if (isTimeOfDay() || !localCalendar(seconds, &local)) return seconds - getZoneOffset();
    return seconds + local.tm_gmtoff;
}

CmTime CmTime::toLocal() const {
    return CmTime(localSeconds());
}

int CmTime::hour() const {
    return static_cast<int>(floorModulo(localSeconds(), secondsPerDay) / 3600);
}

int CmTime::minute() const {
    return static_cast<int>(floorModulo(localSeconds(), 3600) / 60);
}

int CmTime::second() const {
    return static_cast<int>(floorModulo(localSeconds(), 60));
}

int CmTime::hourOfValue() const {
    return static_cast<int>(floorModulo(seconds, secondsPerDay) / 3600);
}

int CmTime::minuteOfValue() const {
    return static_cast<int>(floorModulo(seconds, 3600) / 60);
}

CmDate CmTime::date() const {
    const std::int64_t julianDay = floorDivide(localSeconds(), secondsPerDay) + CmDate::julianDayOf1901;
    return CmDate::fromJulianDay(julianDay > 0 ? static_cast<std::uint32_t>(julianDay) : 0);
}

void CmTime::formatTime(CmText* text, bool withSeconds) const {
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    std::tm local {};
    local.tm_hour = hour();
    local.tm_min = minute();
    local.tm_sec = second();
    char formatted[128] = "";
    strftime_l(formatted, sizeof formatted, timeFormatOf(locale, withSeconds).c_str(), &local, locale);
    freelocale(locale);
    text->assign(formatted);
}

void CmTime::describeDuration(CmText* text, bool dropSeconds) const {
    text->assign("");
    if (seconds <= 60) {
        appendDurationPart(text, seconds, &secondUnit, &secondsUnit);
        return;
    }
    const int hours = hourOfValue();
    const int minutes = minuteOfValue();
    std::int64_t rest = floorModulo(seconds, 60);
    if (hours != 0 && dropSeconds) rest = 0;
    if (hours != 0) appendDurationPart(text, hours, &hourUnit, &hoursUnit);
    if (minutes != 0) appendDurationPart(text, minutes, &minuteUnit, &minutesUnit);
    if (rest != 0) appendDurationPart(text, rest, &secondUnit, &secondsUnit);
}

void CmTime::setPrintDate(std::ostream& out, int printDate) {
    out.iword(printDateIndex()) = printDate;
}

void CmTime::setClockFormat(std::ostream& out, int clockFormat) {
    out.iword(clockFormatIndex()) = clockFormat;
}

CmObject* CmTime::clone() const {
    return new CmTime(*this);
}

bool CmTime::isEqual(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("CmTime")) return CmObject::isEqual(other);
    return static_cast<const CmTime*>(other)->seconds == seconds;
}

int CmTime::compare(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("CmTime")) return CmObject::compare(other);
    const std::int64_t theirs = static_cast<const CmTime*>(other)->seconds;
    return (seconds > theirs) - (seconds < theirs);
}

int CmTime::hash(int modulus) const {
    if (modulus <= 0) return 0;
    return static_cast<int>(floorModulo(seconds, modulus));
}

void CmTime::printOn(std::ostream& out) const {
    if (out.iword(printDateIndex()) == 1) {
        date().printOn(out);
        out << ' ';
    }
    const long clockFormat = out.iword(clockFormatIndex());
    if (clockFormat != 0 && clockFormat != 1) return;
    const int localHour = hour();
    int shownHour = localHour;
    // The 12-hour clock shows midnight and noon as 12.
    if (clockFormat == 0) shownHour = localHour % 12 == 0 ? 12 : localHour % 12;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%u:%02u:%02u ", static_cast<unsigned>(shownHour),
                  static_cast<unsigned>(minute()), static_cast<unsigned>(second()));
    out << clock;
    if (clockFormat == 0) out << (localHour < 12 ? "am" : "pm");
}

bool CmTime::readFrom(FArchive* archive) {
    std::uint32_t stored = 0;
    if (!archive->getStream()->readUInt32(stored)) return false;
    seconds = fromStoredSeconds(stored).seconds;
    return true;
}

bool CmTime::writeTo(FArchive* archive) const {
    return archive->getStream()->writeUInt32(toStoredSeconds());
}
