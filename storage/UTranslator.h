#pragma once

// The translator of user-interface texts: the languages the translation tables
// declare and, for the current language, the translation of every English key.
// One global translator is filled once at start-up from the external table
// named after the application in its folder, else from the built-in table;
// translation records (collect/UTranslationRecord) ask it on first use.

#include "collect/CmObject.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CmText;
class FNPath;
class UTranslationParser;
struct UTranslationRecord;

class UTranslator : public CmObject {
    TARVEX_CLASS(UTranslator)

    static constexpr int bucketCount = 2048;
    // Bytes of a key that take part in its hash.
    static constexpr int hashedKeyBytes = 30;
    static constexpr int builtInTableId = 1;
    static constexpr const char* fallbackLanguage = "us";
    static constexpr const char* languageValueName = "Language";
    static constexpr const char* registryKeyPrefix = "Software\\Velmorant\\";
    static constexpr const char* tableExtension = ".xml";
    // Formatted with the chosen code, the key of the restart message in that language.
    static constexpr const char* restartWarningFormat = "Warning: %s";
    static constexpr const char* restartMessage =
        "You must restart the application for the language switch to take effect.";
    static constexpr int codeCapacity = 4;
    // The largest table file read: a table is a few hundred kilobytes.
    static constexpr std::int64_t maxTableFileSize = 16 * 1024 * 1024;

    // The translator's own texts.
    static UTranslationRecord restartText;
    static UTranslationRecord languageText;
    static UTranslationRecord userInterfaceText;
    // Texts used throughout the program.
    static UTranslationRecord noTitleText;
    static UTranslationRecord noText;
    static UTranslationRecord cancelText;
    static UTranslationRecord okText;
    static UTranslationRecord continueText;
    static UTranslationRecord saveText;
    static UTranslationRecord applyText;
    static UTranslationRecord resetText;
    static UTranslationRecord replaceText;
    static UTranslationRecord deleteText;
    static UTranslationRecord removeText;

    UTranslator();
    UTranslator(const UTranslator&) = delete;
    UTranslator& operator=(const UTranslator&) = delete;
    ~UTranslator() override;

    // The program's translator; null once the program is ending.
    static UTranslator* get();

    // The translation of the key in the current language, or the key itself.
    const char* translate(const char* key) const;
    // The English key whose translation is exactly the text, or null.
    const char* findTranslationKey(const char* text) const;
    // The current code; when none is set yet, the system locale's, which becomes current.
    const char* getLanguageCode();
    bool isCurrentLanguage(const char* code);
    // Sets the current code (two letters) directly; tests and the language choice use it.
    void setLanguageCode(const char* code);

    // Chooses the language, reads the external table named after the
    // application in its folder or, when that is missing or does not parse,
    // the built-in one (what the external table added stays), and falls back
    // to "us" when no table declares the chosen language. The first step of
    // the application's run.
    void loadTranslations();
    // A table file, read whole; text that is not UTF-8 is read as Windows
    // Latin-1, the code page older tables were written in. False for a
    // missing, empty or oversized file or one that does not parse.
    bool loadFile(FNPath* path);
    // Runs a parser over a table in memory (bytes of that length); the parser
    // is kept, as it holds the texts. False when the table does not parse;
    // what it added before the error stays.
    bool loadTable(const char* bytes, int length);
    // The registry value "Language" when it holds two letters, else the system locale's code.
    void chooseLanguage();
    // The table built into the program; false for any id but builtInTableId.
    bool loadResource(int id);
    // Keeps the current code when a table declares it, else falls back to "us".
    void validateLanguage();

    int getLanguageCount() const { return static_cast<int>(languages.size()); }
    const char* getLanguageCodeAt(int index) const { return languages[static_cast<std::size_t>(index)].first; }
    const char* getLanguageNameAt(int index) const { return languages[static_cast<std::size_t>(index)].second; }
    // The index of the current code among the declared languages, 0 when it is not there.
    int getLanguageIndex();
    // Makes the declared language at the index the current one when it is
    // another, stores it in the registry for the next start and tells the
    // user, in the new language where the table has the words, that the
    // switch takes effect after a restart. Texts already shown keep their language.
    void setLanguage(int index);

    // Shows the restart notice; the user interface's alert installs it.
    using Notice = void (*)(const char* text);
    static void setRestartNotice(Notice notice);
    // The key under which the current user's settings of the application live.
    static CmText registryKey();

    // The code the system locale names: "de", "fr", "jp", "es", else "us".
    static const char* systemLanguageCode();
    static bool isSystemJapanese();

    // For the table parser.
    const char* getActiveLanguage() { return getLanguageCode(); }
    int findLanguage(const char* code) const;
    void appendLanguage(const char* code, const char* name) { languages.emplace_back(code, name); }
    // The translation stored for the key; null when there is none.
    const char* lookup(const char* key) const;
    void insertString(const char* key, const char* translation);
    static int hashKey(const char* key);

private:
    using Entry = std::pair<const char*, const char*>;

    std::vector<std::pair<const char*, const char*>> languages;
    std::vector<std::vector<Entry>> buckets;
    std::vector<std::unique_ptr<UTranslationParser>> parsers;
    const char* currentLanguage { nullptr };
    char codeBuffer[codeCapacity] {};
};

// The global translator's answers (keys themselves once it is gone).
const char* findTranslationKey(const char* text);
const char* getLanguageCode();
bool isCurrentLanguage(const char* code);
