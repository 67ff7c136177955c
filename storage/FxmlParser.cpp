#include "storage/FxmlParser.h"

#include "collect/CmText.h"
#include "collect/CmUtf8.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"

#include <algorithm>
#include <cstring>

namespace {

struct Entity {
    const char* name;
    char32_t code;
};

// Looked up in this order; the first match wins. The punctuation names are the
// table's own (hyphen, circ, horbar and tilde name the ASCII characters).
constexpr Entity entities[] = {
    { "excl", 0x21 },   { "quot", 0x22 },   { "num", 0x23 },    { "dollar", 0x24 }, { "percnt", 0x25 },
    { "amp", 0x26 },    { "apos", 0x27 },   { "lpar", 0x28 },   { "rpar", 0x29 },   { "ast", 0x2A },
    { "plus", 0x2B },   { "comma", 0x2C },  { "hyphen", 0x2D }, { "period", 0x2E }, { "sol", 0x2F },
    { "colon", 0x3A },  { "semi", 0x3B },   { "lt", 0x3C },     { "equals", 0x3D }, { "gt", 0x3E },
    { "quest", 0x3F },  { "commat", 0x40 }, { "lsqb", 0x5B },   { "bsol", 0x5C },   { "rsqb", 0x5D },
    { "circ", 0x5E },   { "horbar", 0x5F }, { "grave", 0x60 },  { "lcub", 0x7B },   { "verbar", 0x7C },
    { "rcub", 0x7D },   { "tilde", 0x7E },

    { "nbsp", 0xA0 },   { "iexcl", 0xA1 },  { "cent", 0xA2 },   { "pound", 0xA3 },  { "curren", 0xA4 },
    { "yen", 0xA5 },    { "brvbar", 0xA6 }, { "sect", 0xA7 },   { "uml", 0xA8 },    { "copy", 0xA9 },
    { "ordf", 0xAA },   { "laquo", 0xAB },  { "not", 0xAC },    { "reg", 0xAE },    { "macr", 0xAF },
    { "deg", 0xB0 },    { "plusmn", 0xB1 }, { "sup2", 0xB2 },   { "sup3", 0xB3 },   { "acute", 0xB4 },
    { "micro", 0xB5 },  { "para", 0xB6 },   { "middot", 0xB7 }, { "cedil", 0xB8 },  { "sup1", 0xB9 },
    { "ordm", 0xBA },   { "raquo", 0xBB },  { "frac14", 0xBC }, { "frac12", 0xBD }, { "half", 0xBD },
    { "frac34", 0xBE }, { "iquest", 0xBF },

    { "Agrave", 0xC0 }, { "Aacute", 0xC1 }, { "Atilde", 0xC3 }, { "Auml", 0xC4 },   { "Aring", 0xC5 },
    { "AElig", 0xC6 },  { "Ccedil", 0xC7 }, { "Egrave", 0xC8 }, { "Eacute", 0xC9 }, { "Ecirc", 0xCA },
    { "Euml", 0xCB },   { "Igrave", 0xCC }, { "Iacute", 0xCD }, { "Icirc", 0xCE },  { "Iuml", 0xCF },
    { "ETH", 0xD0 },    { "Ntilde", 0xD1 }, { "Ograve", 0xD2 }, { "Oacute", 0xD3 }, { "Ocirc", 0xD4 },
    { "Otilde", 0xD5 }, { "Ouml", 0xD6 },   { "times", 0xD7 },  { "Oslash", 0xD8 }, { "Ugrave", 0xD9 },
    { "Uacute", 0xDA }, { "Ucirc", 0xDB },  { "Uuml", 0xDC },   { "Yacute", 0xDD }, { "THORN", 0xDE },
    { "szlig", 0xDF },  { "agrave", 0xE0 }, { "aacute", 0xE1 }, { "acirc", 0xE2 },  { "atilde", 0xE3 },
    { "auml", 0xE4 },   { "aring", 0xE5 },  { "aelig", 0xE6 },  { "ccedil", 0xE7 }, { "egrave", 0xE8 },
    { "eacute", 0xE9 }, { "ecirc", 0xEA },  { "euml", 0xEB },   { "igrave", 0xEC }, { "iacute", 0xED },
    { "icirc", 0xEE },  { "iuml", 0xEF },   { "eth", 0xF0 },    { "ntilde", 0xF1 }, { "ograve", 0xF2 },
    { "oacute", 0xF3 }, { "ocirc", 0xF4 },  { "otilde", 0xF5 }, { "ouml", 0xF6 },   { "divide", 0xF7 },
    { "oslash", 0xF8 }, { "ugrave", 0xF9 }, { "uacute", 0xFA }, { "ucirc", 0xFB },  { "uuml", 0xFC },
    { "yacute", 0xFD }, { "thorn", 0xFE },  { "yuml", 0xFF },
};

constexpr char unknownEntityText = '?';
constexpr std::size_t byteOrderMarkLength = sizeof utf8ByteOrderMark - 1;
constexpr int excerptLines = 3;
constexpr int excerptMinimum = 30;
constexpr int excerptBackLimit = 300;
constexpr int excerptAfter = 200;

bool registerXmlFileType() {
    const FFileType type(FxmlParser::fileTypeDescription, FxmlParser::fileTypeCode, FxmlParser::fileExtension,
                         FxmlParser::fileExtension, FxmlParser::mimeType);
    return FFileType::registerType(&type);
}

const FInitializer xmlFileTypeHook(&registerXmlFileType, "FxmlParser");

bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
// Bytes of 128 or more, seen through the signed current character.
bool isHighByte(int c) {
    return c < 0;
}

bool isNameStart(int c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == ':' || isHighByte(c);
}
bool isNameChar(int c) {
    return isNameStart(c) || c == '-' || c == '.';
}

int hexValue(int c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The work area of one nesting level: a start tag's name, attribute names and
// values, or a text run, comment or instruction, each stored with its NUL.
struct FxmlParser::Level {
    char buffer[workBufferSize];
    const char* names[maxAttributes];
    const char* values[maxAttributes];

    char* end() { return buffer + workBufferSize; }
};

FxmlParser::FxmlParser(const char* text, int length) : inputStart(text), inputEnd(text), position(text) {
    if (text != nullptr) inputEnd = text + (length > 0 ? static_cast<std::size_t>(length) : std::strlen(text));
    if (static_cast<std::size_t>(inputEnd - inputStart) >= byteOrderMarkLength &&
        std::memcmp(inputStart, utf8ByteOrderMark, byteOrderMarkLength) == 0) {
        inputStart += byteOrderMarkLength;
        position = inputStart;
    }
    currentChar = atEnd() ? 0 : static_cast<signed char>(*position);
}

FxmlParser::~FxmlParser() = default;

bool FxmlParser::processingInstruction(const char*) {
    return true;
}

bool FxmlParser::comment(const char*) {
    return true;
}

void FxmlParser::nextChar() {
    if (position < inputEnd) ++position;
    currentChar = atEnd() ? 0 : static_cast<signed char>(*position);
}

int FxmlParser::peekChar() const {
    return position + 1 < inputEnd ? static_cast<signed char>(position[1]) : 0;
}

void FxmlParser::skipWhiteSpace() {
    while (!atEnd() && isWhiteSpace(currentChar)) nextChar();
}

bool FxmlParser::fail(const char* text) {
    if (message == nullptr) message = text;
    return false;
}

FxmlParser::Level* FxmlParser::levelAt(int levelDepth) {
    while (static_cast<int>(levels.size()) < levelDepth) levels.push_back(std::make_unique<Level>());
    return levels[levelDepth - 1].get();
}

bool FxmlParser::scan(const char* expected) {
    if (depth >= maxDepth) return fail(tooDeepMessage);
    ++depth;
    const bool result = scanElementContent(expected);
    --depth;
    return result;
}

bool FxmlParser::scanElementContent(const char* expected) {
    Level* level = levelAt(depth);
    for (;;) {
        const char* textStart = position;
        skipWhiteSpace();
        if (atEnd()) return expected == nullptr || fail(nonClosedElementMessage);
        if (currentChar != '<') {
            position = textStart;
            currentChar = static_cast<signed char>(*position);
            if (!scanText(level)) return false;
            continue;
        }
        nextChar();
        bool scanned = false;
        switch (currentChar) {
        case '!': scanned = scanComment(level); break;
        case '/': return scanEndTag(level, expected);
        case '?': scanned = scanInstruction(level); break;
        default: scanned = scanStartTag(level); break;
        }
        if (!scanned) return false;
    }
}

bool FxmlParser::scanText(Level* level) {
    const char* start = position;
    if (readText(level->buffer, level->end()) == nullptr) return false;
    // A reader that stops without taking a character (at "]]>") would be
    // asked for the same text for ever.
    if (position == start) return fail(badTokenMessage);
    return text(level->buffer);
}

bool FxmlParser::scanComment(Level* level) {
    nextChar();
    if (currentChar != '-' || peekChar() != '-') return fail(nonSupportedTagMessage);
    nextChar();
    nextChar();
    if (!copyUntil(level, "-->", tooLongCommentMessage, nonClosedCommentMessage)) return false;
    comment(level->buffer);
    return true;
}

bool FxmlParser::scanInstruction(Level* level) {
    nextChar();
    if (!copyUntil(level, "?>", tooLongInstructionMessage, nonClosedInstructionMessage)) return false;
    processingInstruction(level->buffer);
    return true;
}

bool FxmlParser::copyUntil(Level* level, const char* terminator, const char* tooLong, const char* nonClosed) {
    const std::size_t terminatorLength = std::strlen(terminator);
    char* output = level->buffer;
    for (;;) {
        if (static_cast<std::size_t>(inputEnd - position) < terminatorLength) return fail(nonClosed);
        if (std::memcmp(position, terminator, terminatorLength) == 0) break;
        if (output + 1 >= level->end()) return fail(tooLong);
        *output++ = static_cast<char>(currentChar);
        nextChar();
    }
    *output = '\0';
    for (std::size_t i = 0; i < terminatorLength; ++i) nextChar();
    return true;
}

bool FxmlParser::scanEndTag(Level* level, const char* expected) {
    nextChar();
    if (readName(level->buffer, level->end()) == nullptr || expected == nullptr ||
        std::strcmp(level->buffer, expected) != 0) {
        return fail(nonExpectedEndTagMessage);
    }
    skipWhiteSpace();
    if (currentChar != '>') return fail(endTagSyntaxMessage);
    nextChar();
    return true;
}

bool FxmlParser::scanStartTag(Level* level) {
    char* output = readName(level->buffer, level->end());
    if (output == nullptr) return false;
    int count = 0;
    bool empty = false;
    for (;;) {
        skipWhiteSpace();
        if (currentChar == '>') break;
        if (currentChar == '/' && peekChar() == '>') {
            empty = true;
            nextChar();
            break;
        }
        if (count == maxAttributes) return fail(tooManyAttributesMessage);
        level->names[count] = output;
        output = readName(output, level->end());
        if (output == nullptr) return false;
        skipWhiteSpace();
        if (currentChar != '=') return fail(attributeFieldMessage);
        nextChar();
        skipWhiteSpace();
        level->values[count] = output;
        output = readAttributeValue(output, level->end());
        if (output == nullptr) return false;
        ++count;
    }
    nextChar();
    return startElement(level->buffer, empty, count, level->names, level->values);
}

char* FxmlParser::readName(char* buffer, char* end) {
    if (atEnd() || !isNameStart(currentChar)) {
        fail(illegalNameMessage);
        return nullptr;
    }
    char* output = buffer;
    while (!atEnd() && isNameChar(currentChar)) {
        if (output + 1 >= end) {
            fail(nameTooLongMessage);
            return nullptr;
        }
        *output++ = static_cast<char>(currentChar);
        nextChar();
    }
    *output++ = '\0';
    return output;
}

char* FxmlParser::readText(char* output, char* end) {
    while (!atEnd() && currentChar != '<' && end - output >= maxReferenceBytes) {
        if (currentChar == ']' && inputEnd - position >= 3 && std::memcmp(position, "]]>", 3) == 0) break;
        if (!readReference(output)) {
            fail(badTokenMessage);
            return nullptr;
        }
    }
    if (output >= end) {
        fail(charDataTooLongMessage);
        return nullptr;
    }
    *output++ = '\0';
    return output;
}

char* FxmlParser::readAttributeValue(char* output, char* end) {
    const int quote = currentChar;
    if (quote != '"' && quote != '\'') {
        fail(attributeValueInvalidMessage);
        return nullptr;
    }
    nextChar();
    while (!atEnd() && currentChar != quote && currentChar != '<') {
        // A value cut at the buffer's end would leave its rest to be read as
        // further attributes.
        if (end - output < maxReferenceBytes + 1) {
            fail(attributeValueTooLongMessage);
            return nullptr;
        }
        if (!readReference(output)) {
            fail(badTokenMessage);
            return nullptr;
        }
    }
    *output++ = '\0';
    nextChar();
    return output;
}

bool FxmlParser::readReference(char*& output) {
    if (currentChar != '&') {
        *output++ = static_cast<char>(currentChar);
        nextChar();
        return true;
    }
    nextChar();
    const bool decoded = currentChar == '#' ? readNumericReference(output) : readEntityReference(output);
    if (!decoded || currentChar != ';') return false;
    nextChar();
    return true;
}

bool FxmlParser::readNumericReference(char*& output) {
    nextChar();
    const bool hex = currentChar == 'x';
    if (hex) nextChar();
    const char32_t base = hex ? 16 : 10;
    char32_t code = 0;
    int digits = 0;
    for (;; ++digits) {
        const int digit = hex ? hexValue(currentChar) : (isDigit(currentChar) ? currentChar - '0' : -1);
        if (digit < 0) break;
        // Saturates above the largest character, so long runs of digits cannot wrap.
        code = std::min<char32_t>(code * base + static_cast<char32_t>(digit), largestCodePoint + 1);
        nextChar();
    }
    // A NUL would cut the stored text short; no digits mean the same.
    if (digits == 0 || code == 0 || !isUnicodeScalar(code)) return false;
    output += encodeUtf8(code, output);
    return true;
}

bool FxmlParser::readEntityReference(char*& output) {
    char name[maxEntityNameLength + 1];
    int length = 0;
    while (isLetter(currentChar) || isDigit(currentChar)) {
        if (length < maxEntityNameLength) name[length++] = static_cast<char>(currentChar);
        nextChar();
    }
    name[length] = '\0';
    for (const Entity& entity : entities) {
        if (std::strcmp(entity.name, name) == 0) {
            output += encodeUtf8(entity.code, output);
            return true;
        }
    }
    *output++ = unknownEntityText;
    return true;
}

void FxmlParser::describeErrorPosition(CmText* out) const {
    const char* here = std::min(position, inputEnd);
    const char* limit = std::max(inputStart, here - excerptBackLimit);
    const char* start = here;
    while (start > limit && start[-1] != '\n') --start;
    int lines = 1;
    while (start > limit && (lines < excerptLines || here - start < excerptMinimum)) {
        --start;
        while (start > limit && start[-1] != '\n') --start;
        ++lines;
    }
    out->append(start, static_cast<int>(here - start));
    out->append(errorMarker);
    out->append(here, static_cast<int>(std::min<std::ptrdiff_t>(excerptAfter, inputEnd - here)));
    out->append("\n");
}
