#include "collect/CmText.h"

#include "collect/CmTextView.h"
#include "collect/FArchive.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <strings.h>
#include <utility>

namespace {

// File-name code switches comparisons to ignore case for a moment; doing that
// per thread keeps worker threads from changing each other's comparisons.
thread_local bool caseSensitive = true;

// Characters to take from a source: all up to its NUL for -1, never past its NUL.
int sourceLength(const char* source, int length) {
    if (source == nullptr || length == 0) return 0;
    if (length < 0) return static_cast<int>(std::strlen(source));
    return static_cast<int>(strnlen(source, static_cast<std::size_t>(length)));
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

bool sameChar(char a, char b) {
    if (caseSensitive) return a == b;
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

int compareBytesN(const char* a, const char* b, int n) {
    if (n <= 0) return 0;
    const auto count = static_cast<std::size_t>(n);
    return sign(caseSensitive ? std::strncmp(a, b, count) : strncasecmp(a, b, count));
}

bool isBlank(const char* text) {
    return text == nullptr || text[0] == '\0';
}

}  // namespace

bool CmText::isCaseSensitive() {
    return caseSensitive;
}

void CmText::setCaseSensitive(bool sensitive) {
    caseSensitive = sensitive;
}

CmText::CmText(const char* source, int length) {
    assign(source, length);
}

CmText::CmText(const CmText& other, int length) {
    assign(other.chars, length);
}

CmText::CmText(const CmTextView& view) {
    assign(view.getChars(), view.getCount());
}

CmText::CmText(const CmText& other) {
    assign(other.chars, -1);
}

CmText::CmText(CmText&& other) noexcept : chars(std::exchange(other.chars, nullptr)) {
}

CmText::~CmText() {
    std::free(chars);
}

CmText CmText::filled(char character, int count) {
    CmText text;
    text.assignFilled(character, count);
    return text;
}

CmText& CmText::operator=(const CmText& other) {
    return assignCopy(other, -1);
}

CmText& CmText::operator=(CmText&& other) noexcept {
    if (this != &other) {
        std::free(chars);
        chars = std::exchange(other.chars, nullptr);
    }
    return *this;
}

int CmText::getLength() const {
    return chars ? static_cast<int>(std::strlen(chars)) : 0;
}

bool CmText::resize(int newLength) {
    if (newLength == 0) {
        std::free(chars);
        chars = nullptr;
        return true;
    }
    auto* grown = static_cast<char*>(std::realloc(chars, static_cast<std::size_t>(newLength) + 1));
    if (grown == nullptr) return false;
    chars = grown;
    return true;
}

bool CmText::overlaps(const char* source) const {
    if (chars == nullptr || source == nullptr) return false;
    return std::less_equal<const char*>()(chars, source) &&
           std::less_equal<const char*>()(source, chars + std::strlen(chars));
}

CmText& CmText::assign(const char* source, int length) {
    if (source != nullptr && source == chars) return *this;
    const int count = sourceLength(source, length);
    if (count == 0) {
        resize(0);
        return *this;
    }
    if (overlaps(source)) {
        // A part of the own block: move it to the front before the block shrinks.
        std::memmove(chars, source, static_cast<std::size_t>(count));
        chars[count] = '\0';
        resize(count);
        return *this;
    }
    if (count != getLength() && !resize(count)) return *this;
    std::memcpy(chars, source, static_cast<std::size_t>(count));
    chars[count] = '\0';
    return *this;
}

CmText& CmText::assignCopy(const CmText& source, int length) {
    if (&source == this) return *this;
    return assign(source.chars, length);
}

CmText& CmText::assignTranslation(UTranslationRecord* record) {
    return assign(getTranslatedString(record));
}

CmText& CmText::assignFilled(char character, int count) {
    if (count <= 0 || character == '\0') return assign(nullptr, 0);
    if (count != getLength() && !resize(count)) return *this;
    std::memset(chars, character, static_cast<std::size_t>(count));
    chars[count] = '\0';
    return *this;
}

CmText& CmText::append(const char* source, int length) {
    return insert(getLength(), source, length);
}

CmText& CmText::appendCopy(const CmText& source, int length) {
    if (&source == this) return *this;
    return append(source.chars, length);
}

CmText& CmText::appendFilled(char character, int count) {
    return insertFilled(getLength(), character, count);
}

CmText& CmText::insert(int position, const char* source, int length) {
    if (source != nullptr && source == chars) return *this;  // the text's own characters
    return replace(position, 0, source, length);
}

CmText& CmText::insertCopy(int position, const CmText& source, int length) {
    if (&source == this) return *this;
    return insert(position, source.chars, length);
}

CmText& CmText::insertFilled(int position, char character, int count) {
    return replaceFilled(position, 0, character, count);
}

CmText& CmText::replace(int position, int count, const char* source, int length) {
    const int oldLength = getLength();
    if (position < 0 || position > oldLength) return *this;
    const int insertCount = sourceLength(source, length);
    if (insertCount > 0 && overlaps(source)) {
        const CmText copy(source, insertCount);
        return replace(position, count, copy.chars, insertCount);
    }
    count = std::clamp(count, 0, oldLength - position);
    if (count == 0 && insertCount == 0) return *this;
    const int newLength = oldLength - count + insertCount;
    const int tail = oldLength - position - count;
    if (insertCount > count) {
        if (!resize(newLength)) return *this;
        std::memmove(chars + position + insertCount, chars + position + count, static_cast<std::size_t>(tail));
    } else {
        std::memmove(chars + position + insertCount, chars + position + count, static_cast<std::size_t>(tail));
        if (newLength == 0) {
            resize(0);
            return *this;
        }
        chars[newLength] = '\0';
        resize(newLength);
    }
    if (insertCount > 0) std::memcpy(chars + position, source, static_cast<std::size_t>(insertCount));
    chars[newLength] = '\0';
    return *this;
}

CmText& CmText::replaceWithCopy(int position, int count, const CmText& source, int length) {
    if (&source == this) {
        const CmText copy(source);
        return replace(position, count, copy.chars, length);
    }
    return replace(position, count, source.chars, length);
}

CmText& CmText::replaceFilled(int position, int count, char character, int fillCount) {
    if (fillCount < 0 || character == '\0') fillCount = 0;
    const CmText fill = filled(character, fillCount);
    return replace(position, count, fill.chars, fillCount);
}

CmText& CmText::erase(int start, int count) {
    const int length = getLength();
    if (count == -1) count = length - start;
    if (start < 0 || count <= 0 || start + count > length) return *this;
    return replace(start, count, nullptr, 0);
}

CmText CmText::substring(int start, int count) const {
    const int length = getLength();
    if (start < 0 || start >= length) return CmText();
    if (count == -1 || count > length - start) count = length - start;
    if (count <= 0) return CmText();
    return CmText(chars + start, count);
}

CmTextView CmText::view(int start, int count) {
    const int length = getLength();
    if (length == 0) return CmTextView(nullptr, 0, this);
    start = std::clamp(start, 0, length - 1);
    count = std::clamp(count, 0, length - start);
    return CmTextView(chars + start, count, this);
}

int CmText::copyOut(char* buffer, int start, int count) const {
    const int length = getLength();
    if (buffer == nullptr || start < 0 || start > length) return 0;
    if (count == -1) count = length - start;
    if (count < 0 || start + count > length) return 0;
    if (count > 0) std::memcpy(buffer, chars + start, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

int CmText::find(const char* pattern, int n) const {
    const int patternLength = sourceLength(pattern, -1);
    if (n < 0 || n > patternLength) n = patternLength;
    const int length = getLength();
    if (n == 0 || length == 0) return -1;
    for (int position = 0; position + n <= length; ++position)
        if (compareBytesN(chars + position, pattern, n) == 0) return position;
    return -1;
}

int CmText::findText(const CmText& pattern, int n) const {
    return find(pattern.chars, n);
}

int CmText::findChar(char character) const {
    if (character == '\0') return -1;
    const int length = getLength();
    for (int position = 0; position < length; ++position)
        if (sameChar(chars[position], character)) return position;
    return -1;
}

int CmText::rfind(const char* pattern, int n) const {
    const int patternLength = sourceLength(pattern, -1);
    if (n < 0 || n > patternLength) n = patternLength;
    const int length = getLength();
    if (n == 0 || length == 0) return -1;
    for (int position = length - n; position >= 0; --position)
        if (compareBytesN(chars + position, pattern, n) == 0) return position;
    return -1;
}

int CmText::rfindText(const CmText& pattern, int n) const {
    return rfind(pattern.chars, n);
}

int CmText::rfindChar(char character) const {
    if (character == '\0') return -1;
    for (int position = getLength() - 1; position >= 0; --position)
        if (sameChar(chars[position], character)) return position;
    return -1;
}

int CmText::compare(const CmText& other) const {
    return compareChars(other.chars);
}

// An empty text, whether it has no block or a block holding only the NUL,
// sorts after every non-empty text.
int CmText::compareChars(const char* other) const {
    const bool ownEmpty = isBlank(chars);
    const bool otherEmpty = isBlank(other);
    if (otherEmpty) return ownEmpty ? 0 : -1;
    if (ownEmpty) return 1;
    return sign(caseSensitive ? std::strcmp(chars, other) : strcasecmp(chars, other));
}

int CmText::compareN(const CmText& other, int n) const {
    return compareN(other.chars, n);
}

int CmText::compareN(const char* other, int n) const {
    const bool explicitCount = n != -1;
    if (!explicitCount) n = sourceLength(other, -1);
    const int ownLength = getLength();
    const int result = compareBytesN(getChars(), other ? other : "", std::min(ownLength, n));
    if (result != 0 || explicitCount || ownLength == n) return result;
    return ownLength > n ? 1 : -1;
}

void CmText::toLower() {
    for (char* c = chars; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

void CmText::toUpper() {
    for (char* c = chars; c && *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

void CmText::trim() {
    const int length = getLength();
    int begin = 0;
    int end = length;
    while (begin < end && std::isspace(static_cast<unsigned char>(chars[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(chars[end - 1]))) --end;
    if (begin == 0 && end == length) return;
    replace(end, length - end, nullptr, 0);
    replace(0, begin, nullptr, 0);
}

void CmText::swap(CmText& other) noexcept {
    std::swap(chars, other.chars);
}

void CmText::printOn(std::ostream& out) const {
    if (chars) out.write(chars, static_cast<std::streamsize>(std::strlen(chars)));
}

bool CmText::writeToArchive(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (chars == nullptr) return stream->writeInt32(0);
    const int length = getLength();
    const int kept = std::min(length, maxArchivedCount - 1);
    return stream->writeInt32(kept + 1) && stream->writeBytes(chars, kept) && stream->writeChar('\0') && kept == length;
}

// The block is exactly the stored count, whatever it holds, and always ends in
// a NUL; a count of 1 gives a one-byte block holding only the NUL.
bool CmText::readFromArchive(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count > maxArchivedCount) return false;
    resize(0);
    if (count == 0) return true;
    const std::int64_t available = stream->remaining();
    if (count < 0 || available < 0 || count > available) return false;
    auto* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(count), 1));
    if (block == nullptr) return false;
    const bool complete = stream->readBytes(block, count);
    block[count - 1] = '\0';
    chars = block;
    return complete;
}

std::ostream& operator<<(std::ostream& out, const CmText& text) {
    text.printOn(out);
    return out;
}

CmText operator+(const CmText& left, const CmText& right) {
    CmText result(left);
    result.append(right.getBlock(), -1);
    return result;
}

CmText operator+(const CmText& left, const char* right) {
    CmText result(left);
    result.append(right, -1);
    return result;
}

CmText operator+(const char* left, const CmText& right) {
    CmText result(left);
    result.append(right.getBlock(), -1);
    return result;
}

CmText operator+(const CmText& left, char right) {
    CmText result(left);
    result.appendFilled(right, 1);
    return result;
}

CmText operator+(char left, const CmText& right) {
    CmText result = CmText::filled(left, 1);
    result.append(right.getBlock(), -1);
    return result;
}
