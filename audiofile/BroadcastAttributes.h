#pragma once

// The contents of a Broadcast Wave "bext" chunk: description, originator,
// origination stamp, the time reference of the recording's origin and the
// coding history.

#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class CmText;
class FStream;
struct UTranslationRecord;

class BroadcastAttributes : public FShared {
    TARVEX_CLASS(BroadcastAttributes)

    // Field widths of the chunk body, in file order.
    static constexpr int descriptionSize = 256;
    static constexpr int originatorSize = 32;
    static constexpr int referenceSize = 32;
    static constexpr int dateSize = 10;
    static constexpr int timeSize = 8;
    static constexpr int reservedSize = 254;
    // The body without coding history.
    static constexpr std::uint32_t fixedSize = 602;

    // The words that label the lines of the info text.
    static UTranslationRecord descriptionLabel;
    static UTranslationRecord originatorLabel;
    static UTranslationRecord referenceLabel;
    static UTranslationRecord dateLabel;
    static UTranslationRecord timeLabel;
    static UTranslationRecord timecodeLabel;
    // The first values of the program-wide default texts.
    static UTranslationRecord defaultDescription;
    static UTranslationRecord defaultOriginator;
    static UTranslationRecord defaultReference;

    // The default texts, today's date and the current time.
    BroadcastAttributes();
    // The same with given texts.
    BroadcastAttributes(const char* description, const char* originator, const char* reference);
    BroadcastAttributes(const BroadcastAttributes& other) = default;

    CmObject* clone() const override { return new BroadcastAttributes(*this); }

    // Reads a body of that size at the stream's position. False without a
    // stream, and when the coding history would reach past the stream's end.
    bool readChunk(FStream* stream, std::uint32_t size);
    // Writes the whole body; false without a stream.
    bool writeChunk(FStream* stream) const;
    // Writes the fields before the coding history.
    bool writeFixedPart(FStream* stream) const;
    std::uint32_t getChunkSize() const { return fixedSize + static_cast<std::uint32_t>(codingHistory.size()); }

    // The texts, without the zeros that fill their fields.
    CmText getDescription() const;
    CmText getOriginator() const;
    CmText getOriginatorReference() const;
    CmText getOriginationDate() const;
    CmText getOriginationTime() const;
    void setDescription(const char* text);
    void setOriginator(const char* text);
    void setOriginatorReference(const char* text);
    // "yyyy:mm:dd" and "hh:mm:ss", as recorded files are stamped.
    void setOriginationDate(int year, int month, int day);
    void setOriginationTime(int hours, int minutes, int seconds);

    std::uint64_t getTimeReference() const {
        return static_cast<std::uint64_t>(timeReferenceHigh) << 32 | timeReferenceLow;
    }
    void setTimeReference(std::uint64_t samples);
    std::uint16_t getVersion() const { return version; }
    // Through the project's sample rate (AudioProjectClock), not the file's.
    void setOriginSeconds(double seconds);
    double getOriginSeconds() const;

    const std::vector<char>& getCodingHistory() const { return codingHistory; }
    bool setCodingHistory(const char* bytes, int length);

    // Six labelled lines: description, originator, reference, date, time, time code.
    void makeInfoText(CmText& text) const;

    // The program-wide texts of new attributes.
    static void setDefaultTexts(const char* description, const char* originator, const char* reference);
    static void getDefaultTexts(CmText& description, CmText& originator, CmText& reference);

private:
    void stampNow();

    char description[descriptionSize] {};
    char originator[originatorSize] {};
    char originatorReference[referenceSize] {};
    char originationDate[dateSize] {};
    char originationTime[timeSize] {};
    std::uint32_t timeReferenceLow { 0 };
    std::uint32_t timeReferenceHigh { 0 };
    std::uint16_t version { 0 };
    unsigned char reserved[reservedSize] {};
    std::vector<char> codingHistory;
};
