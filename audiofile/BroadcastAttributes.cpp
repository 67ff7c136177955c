#include "audiofile/BroadcastAttributes.h"

#include "audiofile/AudioProjectClock.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

TARVEX_DEFINE_CLASS(BroadcastAttributes, FShared, 0)

UTranslationRecord BroadcastAttributes::descriptionLabel { "Description:" };
UTranslationRecord BroadcastAttributes::originatorLabel { "Originator:" };
UTranslationRecord BroadcastAttributes::referenceLabel { "Reference:" };
UTranslationRecord BroadcastAttributes::dateLabel { "Date:" };
UTranslationRecord BroadcastAttributes::timeLabel { "Time:" };
UTranslationRecord BroadcastAttributes::timecodeLabel { "Timecode:" };
UTranslationRecord BroadcastAttributes::defaultDescription { "Description" };
UTranslationRecord BroadcastAttributes::defaultOriginator { "Author" };
UTranslationRecord BroadcastAttributes::defaultReference { "Reference" };

namespace {

struct DefaultTexts {
    std::mutex lock;
    CmText description;
    CmText originator;
    CmText reference;
    bool set { false };
};

DefaultTexts& defaults() {
    static DefaultTexts texts;
    return texts;
}

// Zero-filled after the text; no terminator when the text fills the field.
void putField(char* field, int width, const char* text) {
    std::memset(field, 0, static_cast<std::size_t>(width));
    if (text) std::memcpy(field, text, strnlen(text, static_cast<std::size_t>(width)));
}

CmText fieldText(const char* field, int width) {
    const void* end = std::memchr(field, 0, static_cast<std::size_t>(width));
    return CmText(field, end ? static_cast<int>(static_cast<const char*>(end) - field) : width);
}

// Two digits for numbers below 10 and the number as it is above.
void twoDigits(char* buffer, std::size_t size, int value) {
    std::snprintf(buffer, size, value > 9 ? "%d" : "0%d", value);
}

void appendLine(CmText& text, UTranslationRecord* label, const CmText& value) {
    if (!text.isEmpty()) text.append("\n");
    text.append(getTranslatedString(label));
    text.append(" ");
    text.appendCopy(value);
}

}  // namespace

BroadcastAttributes::BroadcastAttributes() {
    CmText texts[3];
    getDefaultTexts(texts[0], texts[1], texts[2]);
    setDescription(texts[0].getChars());
    setOriginator(texts[1].getChars());
    setOriginatorReference(texts[2].getChars());
    stampNow();
}

BroadcastAttributes::BroadcastAttributes(const char* description, const char* originator, const char* reference) {
    setDescription(description);
    setOriginator(originator);
    setOriginatorReference(reference);
    stampNow();
}

void BroadcastAttributes::stampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char month[4], day[4], hours[4], minutes[4], seconds[4];
    twoDigits(month, sizeof month, local.tm_mon + 1);
    twoDigits(day, sizeof day, local.tm_mday);
    twoDigits(hours, sizeof hours, local.tm_hour);
    twoDigits(minutes, sizeof minutes, local.tm_min);
    twoDigits(seconds, sizeof seconds, local.tm_sec);
    char date[32];
    std::snprintf(date, sizeof date, "%d-%s-%s", local.tm_year + 1900, month, day);
    putField(originationDate, dateSize, date);
    char time[32];
    std::snprintf(time, sizeof time, "%s:%s:%s", hours, minutes, seconds);
    putField(originationTime, timeSize, time);
}

bool BroadcastAttributes::readChunk(FStream* stream, std::uint32_t size) {
    if (stream == nullptr) return false;
    stream->readBytes(description, descriptionSize);
    stream->readBytes(originator, originatorSize);
    stream->readBytes(originatorReference, referenceSize);
    stream->readBytes(originationDate, dateSize);
    stream->readBytes(originationTime, timeSize);
    stream->readUInt32(timeReferenceLow);
    stream->readUInt32(timeReferenceHigh);
    stream->readUInt16(version);
    stream->readBytes(reserved, reservedSize);
    if (size <= fixedSize) return true;
    const std::int64_t historyLength = static_cast<std::int64_t>(size) - fixedSize;
    const std::int64_t available = stream->remaining();
    if (available < historyLength) return false;
    std::vector<char> history(static_cast<std::size_t>(historyLength));
    if (!stream->readBytes(history.data(), static_cast<int>(historyLength))) return false;
    codingHistory = std::move(history);
    return true;
}

bool BroadcastAttributes::writeFixedPart(FStream* stream) const {
    if (stream == nullptr) return false;
    stream->writeBytes(description, descriptionSize);
    stream->writeBytes(originator, originatorSize);
    stream->writeBytes(originatorReference, referenceSize);
    stream->writeBytes(originationDate, dateSize);
    stream->writeBytes(originationTime, timeSize);
    stream->writeUInt32(timeReferenceLow);
    stream->writeUInt32(timeReferenceHigh);
    stream->writeUInt16(version);
    stream->writeBytes(reserved, reservedSize);
    return true;
}

bool BroadcastAttributes::writeChunk(FStream* stream) const {
    if (!writeFixedPart(stream)) return false;
    if (!codingHistory.empty()) stream->writeBytes(codingHistory.data(), static_cast<int>(codingHistory.size()));
    return true;
}

CmText BroadcastAttributes::getDescription() const {
    return fieldText(description, descriptionSize);
}
CmText BroadcastAttributes::getOriginator() const {
    return fieldText(originator, originatorSize);
}
CmText BroadcastAttributes::getOriginatorReference() const {
    return fieldText(originatorReference, referenceSize);
}
CmText BroadcastAttributes::getOriginationDate() const {
    return fieldText(originationDate, dateSize);
}
CmText BroadcastAttributes::getOriginationTime() const {
    return fieldText(originationTime, timeSize);
}

void BroadcastAttributes::setDescription(const char* text) {
    putField(description, descriptionSize, text);
}
void BroadcastAttributes::setOriginator(const char* text) {
    putField(originator, originatorSize, text);
}
void BroadcastAttributes::setOriginatorReference(const char* text) {
    putField(originatorReference, referenceSize, text);
}

void BroadcastAttributes::setOriginationDate(int year, int month, int day) {
    char date[48];
    std::snprintf(date, sizeof date, "%04d:%02d:%02d", year, month, day);
    putField(originationDate, dateSize, date);
}

void BroadcastAttributes::setOriginationTime(int hours, int minutes, int seconds) {
    char time[48];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hours, minutes, seconds);
    putField(originationTime, timeSize, time);
}

void BroadcastAttributes::setTimeReference(std::uint64_t samples) {
    timeReferenceLow = static_cast<std::uint32_t>(samples);
    timeReferenceHigh = static_cast<std::uint32_t>(samples >> 32);
}

void BroadcastAttributes::setOriginSeconds(double seconds) {
    const double samples = seconds * AudioProjectClock::current().getSampleRate();
    // A time that no 64-bit count can hold stamps nothing rather than a wrapped value.
    const bool representable = std::isfinite(samples) && std::fabs(samples) < 9.2e18;
    setTimeReference(static_cast<std::uint64_t>(representable ? static_cast<std::int64_t>(samples) : 0));
}

double BroadcastAttributes::getOriginSeconds() const {
    const double rate = AudioProjectClock::current().getSampleRate();
    if (rate <= 0.0) return 0.0;
    return static_cast<double>(static_cast<std::int64_t>(getTimeReference())) / rate;
}

bool BroadcastAttributes::setCodingHistory(const char* bytes, int length) {
    if (bytes == nullptr || length < 0) return false;
    codingHistory.assign(bytes, bytes + length);
    return true;
}

void BroadcastAttributes::makeInfoText(CmText& text) const {
    text = "";
    appendLine(text, &descriptionLabel, getDescription());
    appendLine(text, &originatorLabel, getOriginator());
    appendLine(text, &referenceLabel, getOriginatorReference());
    appendLine(text, &dateLabel, getOriginationDate());
    appendLine(text, &timeLabel, getOriginationTime());
    CmText timecode;
    AudioProjectClock::current().formatTime(getOriginSeconds(), timecode);
    appendLine(text, &timecodeLabel, timecode);
}

void BroadcastAttributes::setDefaultTexts(const char* description, const char* originator, const char* reference) {
    DefaultTexts& texts = defaults();
    std::lock_guard hold(texts.lock);
    texts.description = description;
    texts.originator = originator;
    texts.reference = reference;
    texts.set = true;
}

void BroadcastAttributes::getDefaultTexts(CmText& description, CmText& originator, CmText& reference) {
    DefaultTexts& texts = defaults();
    std::lock_guard hold(texts.lock);
    if (!texts.set) {
        texts.description = getTranslatedString(&defaultDescription);
        texts.originator = getTranslatedString(&defaultOriginator);
        texts.reference = getTranslatedString(&defaultReference);
        texts.set = true;
    }
    description = texts.description;
    originator = texts.originator;
    reference = texts.reference;
}
