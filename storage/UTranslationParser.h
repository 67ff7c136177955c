#pragma once

// Reads one translation table into the translator: the languages it declares
// and, for the translator's active language, the translation of every English
// key. Every text it keeps is copied into large blocks the parser owns, so
// the parser lives as long as the translator.
//
// Table format: a "LanguageTable" of "language" elements (attribute "key" =
// code, text = the language's own name), then a "StringTable" of "String"
// elements (attribute "Key" = the English text) holding one element per
// language whose text is the translation ("=" stands for the key). Texts and
// attribute values take backslash escapes and no entity references.

#include "storage/FxmlParser.h"

#include <memory>
#include <vector>

class UTranslator;

class UTranslationParser : public FxmlParser {
public:
    static constexpr int firstBlockSize = 81920;
    static constexpr int laterBlockSize = 20480;

    static constexpr const char* languageTableTag = "LanguageTable";
    static constexpr const char* stringTableTag = "StringTable";
    static constexpr const char* languageTag = "language";
    static constexpr const char* languageKeyAttribute = "key";
    static constexpr const char* stringTag = "String";
    static constexpr const char* stringKeyAttribute = "Key";
    static constexpr const char* sameAsKey = "=";
    // Translations of this language take only the newline and tab escapes:
    // its texts were Shift-JIS, where backslash bytes occur inside characters.
    static constexpr const char* japaneseCode = "jp";

    static constexpr const char* unsupportedTagMessage = "This tag is not supported in that context!";
    static constexpr const char* languagePairMessage = "The language tag requires a single key/value pair!";
    static constexpr const char* languageAttributeMessage = "This tag doesnt support this attribute name!";
    static constexpr const char* keyAlreadySetMessage = "The string key is already set!";
    static constexpr const char* stringPairMessage = "The string tag requires a single 'key' attribute with value!";
    static constexpr const char* stringAttributeMessage = "The string tag doesn't support this attribute name!";
    static constexpr const char* keyFirstMessage = "You must set the string key first!";
    static constexpr const char* translationAttributesMessage =
        "Attribute/value pairs are not supported in that context!";
    static constexpr const char* unfinishedTranslationMessage = "You haven't finished the previous translation!";
    static constexpr const char* topAttributesMessage = "This tag doesn't support attributes (or unknown tag)!";
    static constexpr const char* missingActiveLanguageMessage = "This dictionnary doesn't contain the active language!";
    static constexpr const char* languageCodeMessage = "The language code is not set! Can't read a langage name yet!";
    static constexpr const char* keyNotSetMessage = "The key is not set!";
    static constexpr const char* languageNotSetMessage = "The language is not set!";
    static constexpr const char* rawTextMessage = "The context is not valid for raw text yet!";
    static constexpr const char* attributeValueMessage = "Attribute value invalid (or too long)";

    // Reads the bytes (which must outlive run) into the translator, for its
    // active language.
    UTranslationParser(const char* text, int length, UTranslator* translator);

    // Scans the whole table; false at the first error, keeping what came before.
    bool run();

    bool text(const char* chars) override;
    bool startElement(const char* name, bool empty, int count, const char* const* names,
                      const char* const* values) override;
    char* readText(char* position, char* end) override;
    char* readAttributeValue(char* position, char* end) override;

    // A copy of the text in the parser's blocks.
    const char* storeText(const char* text);

private:
    bool startLanguage(const char* name, bool empty, int count, const char* const* names, const char* const* values);
    bool startString(const char* name, bool empty, int count, const char* const* names, const char* const* values);
    bool startTable(const char* name, bool empty, int count);
    bool addLanguage(const char* name);
    bool addString(const char* translation);
    // Copies one character, decoding a backslash escape; all escapes unless
    // only the newline and tab ones apply.
    void copyEscaped(char*& output, bool allEscapes);

    UTranslator* translator { nullptr };
    const char* activeLanguage { nullptr };
    bool inLanguageTable { false };
    bool inStringTable { false };
    bool activeDeclared { false };
    const char* currentLanguage { nullptr };
    const char* currentKey { nullptr };
    std::vector<std::unique_ptr<char[]>> blocks;
    char* blockFree { nullptr };
    int blockRoom { 0 };
};
