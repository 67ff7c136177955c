#include "storage/UTranslator.h"

#include "collect/CmText.h"
#include "collect/CmUtf8.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "storage/FRegistryAddress.h"
#include "storage/FSpecialFolders.h"
#include "storage/UTranslationParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern const unsigned char tarvexTranslationTable[];
extern const std::size_t tarvexTranslationTableSize;

TARVEX_DEFINE_CLASS(UTranslator, CmObject, 0)

UTranslationRecord UTranslator::restartText { restartMessage };
UTranslationRecord UTranslator::languageText { "Language" };
UTranslationRecord UTranslator::userInterfaceText { "User Interface" };
UTranslationRecord UTranslator::noTitleText { "No Title" };
UTranslationRecord UTranslator::noText { "No" };
UTranslationRecord UTranslator::cancelText { "Cancel" };
UTranslationRecord UTranslator::okText { "OK" };
UTranslationRecord UTranslator::continueText { "Continue" };
UTranslationRecord UTranslator::saveText { "Save" };
UTranslationRecord UTranslator::applyText { "Apply" };
UTranslationRecord UTranslator::resetText { "Reset" };
UTranslationRecord UTranslator::replaceText { "Replace" };
UTranslationRecord UTranslator::deleteText { "Delete" };
UTranslationRecord UTranslator::removeText { "Remove" };

namespace {

struct LocaleLanguage {
    const char* locale;
    const char* code;
};

// The system's language names (ISO 639) and the table's codes for them.
constexpr LocaleLanguage localeLanguages[] = {
    { "de", "de" },
    { "fr", "fr" },
    { "ja", "jp" },
    { "es", "es" },
};

const char* translateWithGlobal(const char* key) {
    const UTranslator* translator = UTranslator::get();
    return translator != nullptr ? translator->translate(key) : key;
}

// Records translate through the global translator from the moment the program is loaded.
[[maybe_unused]] const bool lookupInstalled = (setTranslateFunction(&translateWithGlobal), true);

constexpr int warningKeyCapacity = 32;

UTranslator::Notice restartNotice = nullptr;

bool isTwoLetterCode(const char* code) {
    return code != nullptr && std::strlen(code) == 2;
}

}  // namespace

UTranslator::UTranslator() : buckets(bucketCount) {
}

UTranslator::~UTranslator() = default;

UTranslator* UTranslator::get() {
    return FGlobalInstance<UTranslator>::get();
}

int UTranslator::hashKey(const char* key) {
    std::uint32_t hash = 0;
    for (int i = 0; i < hashedKeyBytes && key[i] != '\0'; ++i) {
        hash = hash * 63 + static_cast<std::uint32_t>(static_cast<signed char>(key[i]));
    }
    return static_cast<int>(hash % bucketCount);
}

const char* UTranslator::lookup(const char* key) const {
    for (const Entry& entry : buckets[static_cast<std::size_t>(hashKey(key))]) {
        if (std::strcmp(entry.first, key) == 0) return entry.second;
    }
    return nullptr;
}

void UTranslator::insertString(const char* key, const char* translation) {
    buckets[static_cast<std::size_t>(hashKey(key))].emplace_back(key, translation);
}

const char* UTranslator::translate(const char* key) const {
    if (key == nullptr) return key;
    const char* translation = lookup(key);
    return translation != nullptr ? translation : key;
}

const char* UTranslator::findTranslationKey(const char* text) const {
    for (const std::vector<Entry>& bucket : buckets) {
        for (const Entry& entry : bucket) {
            if (std::strcmp(entry.second, text) == 0) return entry.first;
        }
    }
    return nullptr;
}

const char* UTranslator::getLanguageCode() {
    if (currentLanguage == nullptr) setLanguageCode(systemLanguageCode());
    return currentLanguage;
}

bool UTranslator::isCurrentLanguage(const char* code) {
    return code != nullptr && std::strcmp(getLanguageCode(), code) == 0;
}

void UTranslator::setLanguageCode(const char* code) {
    std::memset(codeBuffer, 0, sizeof codeBuffer);
    if (isTwoLetterCode(code)) std::memcpy(codeBuffer, code, 2);
    currentLanguage = codeBuffer;
}

int UTranslator::findLanguage(const char* code) const {
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (std::strcmp(languages[i].first, code) == 0) return static_cast<int>(i);
    }
    return -1;
}

int UTranslator::getLanguageIndex() {
    const int index = findLanguage(getLanguageCode());
    return index < 0 ? 0 : index;
}

CmText UTranslator::registryKey() {
    CmText key(registryKeyPrefix);
    key.append(FSpecialFolders::getApplicationName());
    return key;
}

void UTranslator::setRestartNotice(Notice notice) {
    restartNotice = notice;
}

void UTranslator::chooseLanguage() {
    CmText stored;
    setLanguageCode(nullptr);
    if (readRegistryString(HKEY_CURRENT_USER, FRegistryAddress(registryKey(), CmText(languageValueName)), stored)) {
        setLanguageCode(stored.getChars());
    }
    if (codeBuffer[0] == '\0') setLanguageCode(systemLanguageCode());
}

void UTranslator::setLanguage(int index) {
    if (index < 0 || index >= getLanguageCount()) return;
    const char* code = getLanguageCodeAt(index);
    if (isCurrentLanguage(code)) return;
    setLanguageCode(code);
    writeRegistryString(HKEY_CURRENT_USER, FRegistryAddress(registryKey(), CmText(languageValueName)), code);
    if (restartNotice == nullptr) return;
    char warningKey[warningKeyCapacity];
    std::snprintf(warningKey, sizeof warningKey, restartWarningFormat, code);
    const char* warning = lookup(warningKey);
    restartNotice(warning != nullptr ? warning : translate(restartMessage));
}

void UTranslator::loadTranslations() {
    chooseLanguage();
    CmText name(FSpecialFolders::getApplicationName());
    name.append(tableExtension);
    FNPath path(name.getChars(), FSpecialFolders::applicationFolder, FNPath::fileKind, nullptr, false);
    if (!loadFile(&path)) loadResource(builtInTableId);
    validateLanguage();
}

bool UTranslator::loadFile(FNPath* path) {
    FFileSystem* files = FFileSystem::getCurrent();
    if (files == nullptr) return false;
    const std::int64_t size = files->getFileSize(path);
    if (size <= 0 || size > maxTableFileSize) return false;
    FFileStream* stream = files->openFile(path, FFileStream::readAccess | FFileStream::shareRead);
    if (stream == nullptr) return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int read = stream->read(bytes.data(), static_cast<int>(size));
    files->closeFile(stream);
    if (read <= 0) return false;
    bytes.resize(static_cast<std::size_t>(read));
    if (!isValidUtf8(bytes.data(), bytes.size())) bytes = windows1252ToUtf8(bytes.data(), bytes.size());
    return loadTable(bytes.data(), static_cast<int>(bytes.size()));
}

bool UTranslator::loadTable(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) return false;
    parsers.push_back(std::make_unique<UTranslationParser>(bytes, length, this));
    return parsers.back()->run();
}

bool UTranslator::loadResource(int id) {
    if (id != builtInTableId) return false;
    return loadTable(reinterpret_cast<const char*>(tarvexTranslationTable),
                     static_cast<int>(tarvexTranslationTableSize));
}

void UTranslator::validateLanguage() {
    const char* code = getLanguageCode();
    for (const auto& [declared, name] : languages) {
        if (std::strncmp(declared, code, 2) == 0) return;
    }
    setLanguageCode(fallbackLanguage);
}

const char* UTranslator::systemLanguageCode() {
    const char* locale = nullptr;
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        locale = std::getenv(variable);
        if (locale != nullptr && locale[0] != '\0') break;
    }
    if (locale == nullptr) return fallbackLanguage;
    const std::size_t length = std::strcspn(locale, "_.@");
    for (const LocaleLanguage& language : localeLanguages) {
        if (std::strlen(language.locale) == length && std::strncmp(locale, language.locale, length) == 0) {
            return language.code;
        }
    }
    return fallbackLanguage;
}

bool UTranslator::isSystemJapanese() {
    return std::strcmp(systemLanguageCode(), "jp") == 0;
}

const char* findTranslationKey(const char* text) {
    const UTranslator* translator = UTranslator::get();
    return translator != nullptr ? translator->findTranslationKey(text) : nullptr;
}

const char* getLanguageCode() {
    UTranslator* translator = UTranslator::get();
    return translator != nullptr ? translator->getLanguageCode() : UTranslator::fallbackLanguage;
}

bool isCurrentLanguage(const char* code) {
    UTranslator* translator = UTranslator::get();
    return translator != nullptr && translator->isCurrentLanguage(code);
}
