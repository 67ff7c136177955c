#include "storage/FXmlReader.h"

#include "collect/CmString.h"
#include "collect/CmUtf8.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "storage/FXmlAttribute.h"

#include <cstring>

namespace {

// By error code, from 1.
UTranslationRecord errorTexts[] = {
    { "Xml data malformed!" },     { "Unexpected tag or invalid attributes!" },
    { "Unexpected end of file!" }, { "Not enough actual attributes in tag!" },
    { "Unexpected Tag!" },
};

struct NamedCharacter {
    const char* prefix;
    char32_t code;
};

// References in attribute values; a name that begins with one of these stands for it.
constexpr NamedCharacter valueReferences[] = {
    { "quot", '"' }, { "apos", '\'' }, { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "nbsp", ' ' }, { "copy", 0xA9 },
};

// The character of a numeric reference's digits ("#65", "#x41"), 0 when they name none.
char32_t numericReference(const std::string& body) {
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::size_t first = hex ? 2 : 1;
    if (body.size() <= first) return 0;
    char32_t code = 0;
    for (std::size_t i = first; i < body.size(); ++i) {
        const char c = body[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return 0;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (code > largestCodePoint) return 0;
    }
    return isUnicodeScalar(code) ? code : 0;
}

// Replaces the references of an attribute value; false when an "&" has no ";" after it.
bool decodeReferences(const std::string& raw, std::string& value) {
    value.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            value += raw[i];
            continue;
        }
        const std::size_t end = raw.find(';', i + 1);
        if (end == std::string::npos) return false;
        const std::string body = raw.substr(i + 1, end - i - 1);
        char32_t code = 0;
        if (!body.empty() && body[0] == '#') {
            code = numericReference(body);
        } else {
            for (const NamedCharacter& named : valueReferences) {
                if (body.compare(0, std::strlen(named.prefix), named.prefix) == 0) {
                    code = named.code;
                    break;
                }
            }
        }
        if (code == 0) {
            value.append(raw, i, end - i + 1);
        } else {
            appendUtf8(value, code);
        }
        i = end;
    }
    return true;
}

}  // namespace

FXmlReader::FXmlReader(FStream* source, bool buffered)
    : stream(source), buffer(std::make_unique<char[]>(buffered ? bufferSize : 1)), capacity(buffered ? bufferSize : 1) {
    if (stream != nullptr) stream->retain();
    elements.setOwnership(CmContainer::Ownership::owns);
    attributePool.setOwnership(CmContainer::Ownership::owns);
}

FXmlReader::~FXmlReader() {
    if (stream != nullptr) stream->release();
}

void FXmlReader::restart(FStream* source) {
    if (source != nullptr) source->retain();
    if (stream != nullptr) stream->release();
    stream = source;
    started = false;
    lineCount = 0;
    openBreak = 0;
    fill = 0;
    readPosition = 0;
    pushedBack.clear();
    while (CmObject* open = elements.pop()) open->release();
    errorCode = noError;
    skipMode = 0;
}

bool FXmlReader::startElement(const char*, const CmLinkedList*, bool, void*) {
    return true;
}

bool FXmlReader::endElement(const char*, void*) {
    return true;
}

void FXmlReader::characters(const char*, int, void*) {
}

void FXmlReader::comment(const char*, void*, bool) {
}

const char* FXmlReader::getErrorText() const {
    if (errorCode < 1 || errorCode > static_cast<int>(std::size(errorTexts))) return "";
    return getTranslatedString(&errorTexts[errorCode - 1]);
}

void FXmlReader::fail(int code) {
    if (errorCode == noError) errorCode = code;
}

int FXmlReader::nextByte() {
    if (!pushedBack.empty()) {
        const auto byte = static_cast<unsigned char>(pushedBack.back());
        pushedBack.pop_back();
        return byte;
    }
    if (readPosition == fill) {
        fill = stream != nullptr ? stream->read(buffer.get(), capacity) : 0;
        readPosition = 0;
        if (fill <= 0) {
            fill = 0;
            return -1;
        }
    }
    return static_cast<unsigned char>(buffer[readPosition++]);
}

void FXmlReader::pushBack(int byte) {
    if (byte >= 0) pushedBack += static_cast<char>(byte);
}

bool FXmlReader::lookingAt(const char* bytes) {
    std::string taken;
    bool matches = true;
    for (const char* p = bytes; *p != '\0'; ++p) {
        const int byte = nextByte();
        if (byte < 0) {
            matches = false;
            break;
        }
        taken += static_cast<char>(byte);
        if (byte != static_cast<unsigned char>(*p)) {
            matches = false;
            break;
        }
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) pushBack(static_cast<unsigned char>(*it));
    return matches;
}

void FXmlReader::skip(int count) {
    for (int i = 0; i < count; ++i) nextByte();
}

void FXmlReader::countLineBreak(int first) {
    ++lineCount;
    const int second = nextByte();
    // CR LF and LF CR are one break.
    if (!(isLineBreak(second) && second != first)) pushBack(second);
}

void FXmlReader::noteContentByte(int byte) {
    if (!isLineBreak(byte)) {
        openBreak = 0;
    } else if (openBreak != 0 && byte != openBreak) {
        openBreak = 0;
    } else {
        ++lineCount;
        openBreak = byte;
    }
}

bool FXmlReader::skipCComment() {
    if (!cComments || !lookingAt("/*")) return false;
    skip(2);
    openBreak = 0;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) {
            fail(endOfInputError);
            return true;
        }
        noteContentByte(byte);
        if (byte == '*' && lookingAt("/")) {
            skip(1);
            return true;
        }
    }
}

void FXmlReader::skipByteOrderMark() {
    if (started) return;
    started = true;
    if (lookingAt(utf8ByteOrderMark)) skip(static_cast<int>(std::strlen(utf8ByteOrderMark)));
}

bool FXmlReader::parse(void* clientValue) {
    skipByteOrderMark();
    const int startDepth = elements.getCount();
    while (errorCode == noError) {
        if (skipCComment()) continue;
        const int byte = nextByte();
        if (byte < 0) {
            // An open element at the end means the input was cut short.
            if (elements.getCount() > 0) fail(endOfInputError);
            break;
        }
        if (isBlank(byte)) continue;
        if (isLineBreak(byte)) {
            countLineBreak(byte);
            continue;
        }
        if (byte == '<') {
            readMarkup(clientValue);
            if (elements.getCount() < startDepth) break;
            continue;
        }
        pushBack(byte);
        readText(clientValue);
    }
    return errorCode == noError;
}

void FXmlReader::skipElement() {
    const std::int8_t wasSkipping = skipMode;
    skipMode = 1;
    parse(nullptr);
    skipMode = wasSkipping;
}

void FXmlReader::readMarkup(void* clientValue) {
    const int byte = nextByte();
    switch (byte) {
    case -1: fail(endOfInputError); return;
    case '/': readEndTag(clientValue); return;
    case '?': readInstruction(); return;
    case '!': break;
    default:
        pushBack(byte);
        readStartTag(clientValue);
        return;
    }
    const int kind = nextByte();
    if (kind == '-' && lookingAt("-")) {
        skip(1);
        readComment(clientValue);
    } else if (kind == 'D' || kind == 'd') {
        skipDeclaration();
    } else if (kind == '[') {
        skipCData();
    } else {
        fail(kind < 0 ? endOfInputError : malformedError);
    }
}

void FXmlReader::readStartTag(void* clientValue) {
    std::string name;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        if (isBlank(byte) || isLineBreak(byte) || byte == '/' || byte == '>') {
            pushBack(byte);
            break;
        }
        name += static_cast<char>(byte);
    }
    if (name.empty()) return fail(malformedError);
    // A list of the tag's own: a handler reading the content meets further tags.
    CmLinkedList attributes;
    attributes.setOwnership(CmContainer::Ownership::owns);
    const int closing = readAttributes(attributes);
    if (closing == '>' || closing == '/') {
        const bool empty = closing == '/';
        if (!empty && elements.getCount() >= maxDepth) {
            fail(malformedError);
            returnAttributes(attributes);
            return;
        }
        if (!empty) elements.push(new CmString(name.c_str()));
        if (!skipMode && !startElement(name.c_str(), &attributes, empty, clientValue)) fail(refusedError);
    } else if (closing == '?') {
        fail(malformedError);
    }
    returnAttributes(attributes);
}

int FXmlReader::readAttributes(CmLinkedList& attributes) {
    for (;;) {
        if (skipCComment()) {
            if (errorCode != noError) return 0;
            continue;
        }
        const int byte = nextByte();
        if (byte < 0) {
            fail(endOfInputError);
            return 0;
        }
        if (isBlank(byte)) continue;
        if (isLineBreak(byte)) {
            countLineBreak(byte);
            continue;
        }
        if (byte == '>') return '>';
        if ((byte == '/' || byte == '?') && lookingAt(">")) {
            skip(1);
            return byte;
        }
        pushBack(byte);
        if (!readAttribute(attributes)) return 0;
    }
}

bool FXmlReader::readAttribute(CmLinkedList& attributes) {
    std::string name;
    int byte = nextByte();
    while (byte >= 0 && byte != '=' && !isBlank(byte) && !isLineBreak(byte) && byte != '>' && byte != '/') {
        name += static_cast<char>(byte);
        if (static_cast<int>(name.size()) > maxAttributeNameLength) {
            fail(malformedError);
            return false;
        }
        byte = nextByte();
    }
    while (isBlank(byte) || isLineBreak(byte)) {
        if (isLineBreak(byte)) countLineBreak(byte);
        byte = nextByte();
    }
    if (byte < 0) {
        fail(endOfInputError);
        return false;
    }
    if (name.empty() || byte != '=') {
        fail(malformedError);
        return false;
    }
    std::string value;
    if (!readAttributeValue(value)) return false;
    auto* record = static_cast<FXmlAttribute*>(attributePool.removeFirst());
    if (record == nullptr) record = new FXmlAttribute;
    record->getName().assign(name.c_str(), static_cast<int>(name.size()));
    record->getValue().assign(value.c_str(), static_cast<int>(value.size()));
    attributes.append(record);
    return true;
}

bool FXmlReader::readAttributeValue(std::string& value) {
    openBreak = 0;
    int quote = nextByte();
    while (isBlank(quote) || isLineBreak(quote)) {
        if (isLineBreak(quote)) countLineBreak(quote);
        quote = nextByte();
    }
    if (quote < 0) {
        fail(endOfInputError);
        return false;
    }
    if (quote != '"' && quote != '\'') {
        fail(malformedError);
        return false;
    }
    std::string raw;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) {
            fail(endOfInputError);
            return false;
        }
        if (byte == quote) break;
        if (static_cast<int>(raw.size()) == maxAttributeValueLength) {
            fail(malformedError);
            return false;
        }
        noteContentByte(byte);
        raw += static_cast<char>(byte);
    }
    if (!decodeReferences(raw, value)) {
        fail(malformedError);
        return false;
    }
    return true;
}

void FXmlReader::returnAttributes(CmLinkedList& attributes) {
    while (CmObject* record = attributes.removeFirst()) attributePool.append(record);
}

void FXmlReader::readEndTag(void* clientValue) {
    std::string name;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        if (byte == '>') break;
        if (isBlank(byte) || isLineBreak(byte)) return fail(malformedError);
        name += static_cast<char>(byte);
    }
    CmObject* open = elements.pop();
    if (open == nullptr) return fail(malformedError);
    const CmText& openName = static_cast<CmString*>(open)->getText();
    // As many characters as the open name has are compared.
    if (name.compare(0, static_cast<std::size_t>(openName.getLength()), openName.getChars()) != 0) {
        open->release();
        return fail(malformedError);
    }
    if (!skipMode && !endElement(openName.getChars(), clientValue)) fail(refusedError);
    open->release();
}

bool FXmlReader::textEndsHere() {
    if (elements.isEmpty()) return true;
    const std::string endTag = "</" + std::string(static_cast<CmString*>(elements.top())->getChars());
    return lookingAt(endTag.c_str());
}

bool FXmlReader::markupStartsHere() {
    const int open = nextByte();
    const int next = nextByte();
    pushBack(next);
    pushBack(open);
    const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next >= 0x80;
    return letter || next == '_' || next == ':' || next == '/' || next == '!' || next == '?';
}

void FXmlReader::readText(void* clientValue) {
    openBreak = 0;
    char piece[textPieceSize];
    int length = 0;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        if (byte == '<') {
            pushBack(byte);
            if (textEndsHere() || ((options & textEndsAtMarkup) != 0 && markupStartsHere())) break;
            nextByte();
        }
        noteContentByte(byte);
        piece[length++] = static_cast<char>(byte);
        if (length == textPieceSize) {
            if (!skipMode) characters(piece, length, clientValue);
            length = 0;
        }
    }
    if (skipMode) return;
    if (length > 0) characters(piece, length, clientValue);
    characters(piece, 0, clientValue);
}

void FXmlReader::readComment(void* clientValue) {
    openBreak = 0;
    const bool passing = (options & passComments) != 0 && !skipMode;
    char piece[commentPieceSize + 1];
    int length = 0;
    auto add = [&](const char* bytes) {
        for (const char* p = bytes; *p != '\0'; ++p) {
            piece[length++] = *p;
            if (length == commentPieceSize) {
                piece[length] = '\0';
                if (passing) comment(piece, clientValue, false);
                length = 0;
            }
        }
    };
    int depth = 1;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        if (byte == '-' && lookingAt("->")) {
            skip(2);
            if (--depth == 0) break;
            add("-->");
            continue;
        }
        if (byte == '<' && lookingAt("!--")) {
            skip(3);
            ++depth;
            add("<!--");
            continue;
        }
        noteContentByte(byte);
        const char single[2] = { static_cast<char>(byte), '\0' };
        add(single);
    }
    if (length > 0 && passing) {
        piece[length] = '\0';
        comment(piece, clientValue, true);
    }
}

void FXmlReader::readInstruction() {
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        if (isBlank(byte) || isLineBreak(byte) || byte == '?') {
            pushBack(byte);
            break;
        }
    }
    CmLinkedList attributes;
    attributes.setOwnership(CmContainer::Ownership::owns);
    if (readAttributes(attributes) != '?') fail(malformedError);
    returnAttributes(attributes);
}

void FXmlReader::skipCData() {
    openBreak = 0;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        noteContentByte(byte);
        if (byte == ']' && lookingAt("]>")) {
            skip(2);
            return;
        }
    }
}

void FXmlReader::skipDeclaration() {
    openBreak = 0;
    bool inQuotes = false;
    int brackets = 0;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) return fail(endOfInputError);
        noteContentByte(byte);
        if (byte == '"') inQuotes = !inQuotes;
        if (inQuotes) continue;
        if (byte == '[') ++brackets;
        if (byte == ']' && brackets > 0) --brackets;
        if (byte == '>' && brackets == 0) return;
    }
}
