#include "storage/UTranslationParser.h"

#include "storage/UTranslator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

bool same(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool isFlag(char c) {
    return c != '\0' && std::strchr("-+ #0'I", c) != nullptr;
}
bool isLengthModifier(char c) {
    return c != '\0' && std::strchr("hlLqjzt", c) != nullptr;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What a printf format takes from its arguments, in order: each conversion
// as its argument position, '*' for widths and precisions given as
// arguments, its length modifiers and its letter. Flags and literal widths do
// not change what is taken, so they are left out.
std::string conversionsOf(const char* format) {
    std::string conversions;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        const char* digits = p;
        while (isDigit(*digits)) ++digits;
        if (*digits == '$') {
            conversions.append(p, static_cast<std::size_t>(digits + 1 - p));
            p = digits + 1;
        }
        while (isFlag(*p)) ++p;
        while (isDigit(*p) || *p == '*' || *p == '.' || *p == '$') {
            if (*p == '*' || *p == '$') conversions += *p;
            ++p;
        }
        while (isLengthModifier(*p)) conversions += *p++;
        if (*p == '\0') {
            conversions += '%';
            break;
        }
        conversions += *p;
        conversions += ' ';
    }
    return conversions;
}

}  // namespace

UTranslationParser::UTranslationParser(const char* text, int length, UTranslator* target)
    : FxmlParser(text, length), translator(target) {
}

bool UTranslationParser::run() {
    activeLanguage = translator->getActiveLanguage();
    return scan(nullptr);
}

bool UTranslationParser::startElement(const char* name, bool empty, int count, const char* const* names,
                                      const char* const* values) {
    if (inLanguageTable) return startLanguage(name, empty, count, names, values);
    if (inStringTable) return startString(name, empty, count, names, values);
    return startTable(name, empty, count);
}

bool UTranslationParser::startTable(const char* name, bool empty, int count) {
    if (count > 0) return fail(topAttributesMessage);
    bool* context = nullptr;
    if (same(name, languageTableTag)) {
        context = &inLanguageTable;
    } else if (same(name, stringTableTag)) {
        if (!activeDeclared) return fail(missingActiveLanguageMessage);
        context = &inStringTable;
    } else {
        return fail(unsupportedTagMessage);
    }
    if (empty) return true;
    *context = true;
    const bool read = scan(name);
    *context = false;
    return read;
}

bool UTranslationParser::startLanguage(const char* name, bool empty, int count, const char* const* names,
                                       const char* const* values) {
    if (!same(name, languageTag)) return fail(unsupportedTagMessage);
    if (count != 1) return fail(languagePairMessage);
    if (!same(names[0], languageKeyAttribute)) return fail(languageAttributeMessage);
    if (same(values[0], activeLanguage)) activeDeclared = true;
    if (empty) return true;
    currentLanguage = values[0];
    const bool read = scan(name);
    currentLanguage = nullptr;
    return read;
}

bool UTranslationParser::startString(const char* name, bool empty, int count, const char* const* names,
                                     const char* const* values) {
    if (same(name, stringTag)) {
        if (currentKey != nullptr) return fail(keyAlreadySetMessage);
        if (count != 1) return fail(stringPairMessage);
        if (!same(names[0], stringKeyAttribute)) return fail(stringAttributeMessage);
        if (empty) return true;
        currentKey = values[0];
        const bool read = scan(name);
        currentKey = nullptr;
        return read;
    }
    if (currentKey == nullptr) return fail(keyFirstMessage);
    if (count > 0) return fail(translationAttributesMessage);
    if (currentLanguage != nullptr) return fail(unfinishedTranslationMessage);
    if (empty) return true;
    currentLanguage = name;
    const bool read = scan(name);
    currentLanguage = nullptr;
    return read;
}

bool UTranslationParser::text(const char* chars) {
    if (inLanguageTable) {
        if (currentLanguage == nullptr) return fail(languageCodeMessage);
        return addLanguage(chars);
    }
    if (inStringTable) {
        if (currentKey == nullptr) return fail(keyNotSetMessage);
        if (currentLanguage == nullptr) return fail(languageNotSetMessage);
        return addString(chars);
    }
    return fail(rawTextMessage);
}

bool UTranslationParser::addLanguage(const char* name) {
    if (same(currentLanguage, japaneseCode) && !translator->isSystemJapanese()) return true;
    if (translator->findLanguage(currentLanguage) >= 0) return true;
    translator->appendLanguage(storeText(currentLanguage), storeText(name));
    return true;
}

bool UTranslationParser::addString(const char* translation) {
    if (!same(currentLanguage, activeLanguage)) return true;
    if (same(translation, sameAsKey)) translation = currentKey;
    if (translator->lookup(currentKey) != nullptr) return true;
    // The program formats with translations: one that asks for other
    // arguments than its key would read what the caller never passed.
    if (conversionsOf(translation) != conversionsOf(currentKey)) return true;
    const char* key = storeText(currentKey);
    translator->insertString(key, translation == currentKey ? key : storeText(translation));
    return true;
}

const char* UTranslationParser::storeText(const char* text) {
    const int size = static_cast<int>(std::strlen(text)) + 1;
    if (size > blockRoom) {
        const int blockSize = std::max(size, blocks.empty() ? firstBlockSize : laterBlockSize);
        blocks.push_back(std::make_unique<char[]>(static_cast<std::size_t>(blockSize)));
        blockFree = blocks.back().get();
        blockRoom = blockSize;
    }
    char* stored = blockFree;
    std::memcpy(stored, text, static_cast<std::size_t>(size));
    blockFree += size;
    blockRoom -= size;
    return stored;
}

void UTranslationParser::copyEscaped(char*& output, bool allEscapes) {
    if (currentChar != '\\') {
        *output++ = static_cast<char>(currentChar);
        nextChar();
        return;
    }
    const int escaped = peekChar();
    char decoded = '\0';
    if (escaped == 'n')
        decoded = '\n';
    else if (escaped == 't')
        decoded = '\t';
    else if (allEscapes && (escaped == '"' || escaped == '<' || escaped == '\\'))
        decoded = static_cast<char>(escaped);
    if (decoded == '\0') {
        *output++ = '\\';
        nextChar();
        return;
    }
    *output++ = decoded;
    nextChar();
    nextChar();
}

char* UTranslationParser::readText(char* output, char* end) {
    const bool allEscapes = !(inStringTable && same(currentLanguage, japaneseCode));
    // A text longer than the buffer arrives in pieces, as with the default reader.
    while (!atEnd() && currentChar != '<' && end - output > 1) copyEscaped(output, allEscapes);
    *output++ = '\0';
    return output;
}

char* UTranslationParser::readAttributeValue(char* output, char* end) {
    if (currentChar != '"') {
        fail(attributeValueMessage);
        return nullptr;
    }
    nextChar();
    while (!atEnd() && currentChar != '"') {
        if (end - output <= 1) {
            fail(attributeValueMessage);
            return nullptr;
        }
        copyEscaped(output, true);
    }
    *output++ = '\0';
    nextChar();
    return output;
}
