#include "collect/CmText.h"
#include "storage/FRegistry.h"
#include "storage/FRegistryAddress.h"
#include "storage/FSpecialFolders.h"
#include "storage/UTranslator.h"
#include "storage/tests/MemoryRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testsupport::EnvironmentScope;
using testsupport::TemporaryFolder;

namespace {

const char* const applicationName = "TranslatorTest";

// A user with an empty registry, an application folder of their own and a
// system locale; tables go into the application folder by name.
class TranslatorLanguage : public testing::Test {
protected:
    TranslatorLanguage() {
        FSpecialFolders::setApplicationName(applicationName);
        notices.clear();
        UTranslator::setRestartNotice([](const char* text) { notices.emplace_back(text); });
    }
    ~TranslatorLanguage() override {
        FSpecialFolders::setApplicationName(FSpecialFolders::defaultApplicationName);
        UTranslator::setRestartNotice(nullptr);
    }

    void storeLanguage(const char* code) {
        writeRegistryString(HKEY_CURRENT_USER, FRegistryAddress(UTranslator::registryKey(), CmText("Language")), code);
    }
    std::string storedLanguage() {
        CmText code;
        readRegistryString(HKEY_CURRENT_USER, FRegistryAddress(UTranslator::registryKey(), CmText("Language")), code);
        return code.getChars();
    }
    void writeExternalTable(const std::string& bytes) {
        CmText folder;
        ASSERT_TRUE(FSpecialFolders::getFolder(FSpecialFolders::applicationFolder, folder));
        std::filesystem::create_directories(folder.getChars());
        std::ofstream(std::string(folder.getChars()) + "/" + applicationName + ".xml", std::ios::binary) << bytes;
    }

    static inline std::vector<std::string> notices;

    MemoryRegistry registry;
    TemporaryFolder home;
    EnvironmentScope dataHome { "XDG_DATA_HOME", home.getPath().c_str() };
    EnvironmentScope all { "LC_ALL", nullptr };
    EnvironmentScope messages { "LC_MESSAGES", nullptr };
    EnvironmentScope lang { "LANG", "fr_FR.UTF-8" };
    UTranslator translator;
};

const char* const germanRestart =
    "Um die Sprach\xC3\xA4nderung zu bewirken, m\xC3\xBCssen Sie das Programm beenden und neu starten.";

}  // namespace

TEST_F(TranslatorLanguage, ChosenFromTheRegistryElseTheLocale) {
    const struct {
        const char* stored;
        const char* code;
        const char* noTitle;
    } cases[] = {
        { "de", "de", "Unbenannt" }, { "deu", "fr", "Sans Titre" },  // three letters: the locale decides
        { "", "fr", "Sans Titre" },  { "es", "es", "Sin T\xC3\xADtulo" },
        { "jp", "us", "No Title" },  // no table declares it
        { "xx", "us", "No Title" },
    };
    for (const auto& choice : cases) {
        storeLanguage(choice.stored);
        UTranslator fresh;
        fresh.loadTranslations();
        EXPECT_STREQ(fresh.getLanguageCode(), choice.code) << choice.stored;
        EXPECT_STREQ(fresh.translate("No Title"), choice.noTitle) << choice.stored;
    }
}

TEST_F(TranslatorLanguage, ExternalTableComesFirst) {
    storeLanguage("de");
    writeExternalTable("<LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>"
                       "<StringTable><String Key=\"No Title\"><de>Ohne Titel</de></String>"
                       "<String Key=\"Greeting\"><de>Gr\xFC\xDF"
                       "e</de></String></StringTable>");
    translator.loadTranslations();
    EXPECT_STREQ(translator.translate("No Title"), "Ohne Titel");
    // Written in the Windows Latin-1 code page, read as UTF-8.
    EXPECT_STREQ(translator.translate("Greeting"), "Gr\xC3\xBC\xC3\x9F"
                                                   "e");
    // The built-in table is not read once the external one parsed.
    EXPECT_STREQ(translator.translate("Cancel"), "Cancel");
}

TEST_F(TranslatorLanguage, ExternalTableThatFailsLeavesWhatItAdded) {
    storeLanguage("de");
    writeExternalTable("<LanguageTable><language key=\"de\">Deutsch (extern)</language>"
                       "<language key=\"it\">Italiano</language></LanguageTable>"
                       "<StringTable><String Key=\"No Title\"><de>Ohne Titel</de></String><Broken x=\"1\"/>");
    translator.loadTranslations();
    EXPECT_STREQ(translator.translate("No Title"), "Ohne Titel");
    EXPECT_STREQ(translator.translate("Cancel"), "Abbrechen");
    ASSERT_EQ(translator.getLanguageCount(), 5);
    EXPECT_STREQ(translator.getLanguageNameAt(0), "Deutsch (extern)");
    EXPECT_STREQ(translator.getLanguageCodeAt(1), "it");
}

TEST_F(TranslatorLanguage, SwitchIsStoredAndAnnouncedInTheNewLanguage) {
    storeLanguage("fr");
    translator.loadTranslations();
    const int german = translator.findLanguage("de");
    ASSERT_GE(german, 0);

    translator.setLanguage(translator.getLanguageIndex());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(storedLanguage(), "fr");

    translator.setLanguage(german);
    EXPECT_EQ(storedLanguage(), "de");
    EXPECT_TRUE(translator.isCurrentLanguage("de"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], germanRestart);
    // Texts already looked up keep the language they were shown in.
    EXPECT_STREQ(translator.translate("No Title"), "Sans Titre");

    translator.setLanguage(translator.getLanguageCount());
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(TranslatorLanguage, SwitchWithoutAWarningOfItsOwnShowsTheRestartText) {
    storeLanguage("de");
    writeExternalTable("<LanguageTable><language key=\"de\">Deutsch</language><language key=\"it\">Italiano</language>"
                       "</LanguageTable><StringTable><String Key=\"You must restart the application for the language "
                       "switch to take effect.\"><de>Neu starten!</de></String></StringTable>");
    translator.loadTranslations();
    translator.setLanguage(translator.findLanguage("it"));
    EXPECT_EQ(storedLanguage(), "it");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Neu starten!");
}
