#pragma once

// The character string value of the framework: one pointer to a NUL-terminated
// heap block of exactly length + 1 bytes, or null for an empty text.
//
// A length of -1 means "up to the NUL of the source"; positions are 0-based.
// Comparisons and searches follow the case switch of the calling thread.

#include <iosfwd>

class CmTextView;
class FArchive;
struct UTranslationRecord;

class CmText {
public:
    // The largest stored count (characters + NUL) an archive accepts.
    static constexpr int maxArchivedCount = 10000;

    CmText() = default;
    // The first `length` characters of chars (-1: all of them).
    CmText(const char* chars, int length = -1);  // NOLINT(google-explicit-constructor): texts mix with literals
    // The first `length` characters of another text.
    CmText(const CmText& other, int length);
    explicit CmText(const CmTextView& view);
    CmText(const CmText& other);
    CmText(CmText&& other) noexcept;
    ~CmText();

    static CmText filled(char character, int count);

    CmText& operator=(const CmText& other);
    CmText& operator=(CmText&& other) noexcept;
    CmText& operator=(const char* chars) { return assign(chars, -1); }

    // The case switch of the calling thread; every thread starts case-sensitive.
    static bool isCaseSensitive();
    static void setCaseSensitive(bool sensitive);

    const char* getChars() const { return chars ? chars : ""; }
    // The block itself; null for a text without one.
    const char* getBlock() const { return chars; }
    int getLength() const;
    bool isEmpty() const { return chars == nullptr || chars[0] == '\0'; }

    CmText& assign(const char* source, int length = -1);
    CmText& assignCopy(const CmText& source, int length = -1);
    CmText& assignFilled(char character, int count);
    // The record's user-interface text in the user's language.
    CmText& assignTranslation(UTranslationRecord* record);

    CmText& append(const char* source, int length = -1);
    CmText& appendCopy(const CmText& source, int length = -1);
    CmText& appendFilled(char character, int count);

    CmText& insert(int position, const char* source, int length = -1);
    CmText& insertCopy(int position, const CmText& source, int length = -1);
    CmText& insertFilled(int position, char character, int count);

    CmText& replace(int position, int count, const char* source, int length = -1);
    CmText& replaceWithCopy(int position, int count, const CmText& source, int length = -1);
    CmText& replaceFilled(int position, int count, char character, int fillCount);

    CmText& erase(int start, int count = -1);
    CmText substring(int start, int count = -1) const;
    CmTextView view(int start, int count);
    // Copies count characters (-1: all) from start and a NUL into buffer; answers the count.
    int copyOut(char* buffer, int start = 0, int count = -1) const;

    int find(const char* pattern, int n = -1) const;
    int findText(const CmText& pattern, int n = -1) const;
    int findChar(char character) const;
    int rfind(const char* pattern, int n = -1) const;
    int rfindText(const CmText& pattern, int n = -1) const;
    int rfindChar(char character) const;

    // -1, 0 or 1; an empty text sorts after every non-empty one.
    int compare(const CmText& other) const;
    int compareChars(const char* other) const;
    int compareN(const CmText& other, int n = -1) const;
    int compareN(const char* other, int n = -1) const;

    void toLower();
    void toUpper();
    void trim();
    void swap(CmText& other) noexcept;
    void printOn(std::ostream& out) const;

    // The stored form: int32 count of the characters + NUL (0 without a block),
    // then the characters and the NUL. A text the reader would refuse is
    // written cut to its first maxArchivedCount - 1 characters, answering false.
    bool writeToArchive(FArchive* archive) const;
    // False for a count above maxArchivedCount (text unchanged), or a negative
    // count, one beyond the stream's end or a short read (text empty).
    bool readFromArchive(FArchive* archive);

    bool operator==(const CmText& other) const { return compare(other) == 0; }
    bool operator==(const char* other) const { return compareChars(other) == 0; }

private:
    // Sets the block to newLength + 1 bytes; false (text unchanged) when the heap refuses.
    bool resize(int newLength);
    bool overlaps(const char* source) const;

    char* chars { nullptr };
};

CmText operator+(const CmText& left, const CmText& right);
CmText operator+(const CmText& left, const char* right);
CmText operator+(const char* left, const CmText& right);
CmText operator+(const CmText& left, char right);
CmText operator+(char left, const CmText& right);
std::ostream& operator<<(std::ostream& out, const CmText& text);
