#include "storage/UTranslator.h"
#include "collect/UTranslationRecord.h"
#include "storage/UTranslationParser.h"
#include "storage/tests/BuiltInTranslations.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

const char* const declaredLanguages = "<LanguageTable>\n"
                                      "\t<language key=\"us\">American English</language>\n"
                                      "\t<language key=\"de\">Deutsch</language>\n"
                                      "\t<language key=\"fr\">Fran\xC3\xA7"
                                      "ais</language>\n"
                                      "</LanguageTable>\n";

std::string tableWith(const std::string& strings) {
    return std::string(declaredLanguages) + "<StringTable>\n" + strings + "</StringTable>\n";
}

// A translator for one language with one table read into it.
struct Loaded {
    Loaded(const char* code, const std::string& bytes) : table(bytes) {
        translator.setLanguageCode(code);
        parsed = translator.loadTable(table.data(), static_cast<int>(table.size()));
    }

    std::string table;
    UTranslator translator;
    bool parsed { false };
};

}  // namespace

TEST(UTranslator, TableGivesTheActiveLanguage) {
    Loaded german("de", tableWith("<!-- a comment -->\n"
                                  "<String Key=\"No Title\">\n\t<fr>Sans Titre</fr>\n\t<de>Unbenannt</de>\n</String>\n"
                                  "<String Key=\"OK\"><de>=</de></String>\n"
                                  "<String Key=\"Empty\"><de></de><de/></String>\n"
                                  "<String Key=\"Twice\"><de>first</de><de>second</de></String>\n"
                                  "<String Key=\"Twice\"><de>third</de></String>\n"
                                  "<String Key=\"French only\"><fr>Fran\xC3\xA7"
                                  "ais seulement</fr></String>\n"));
    ASSERT_TRUE(german.parsed);
    UTranslator& translator = german.translator;
    EXPECT_STREQ(translator.translate("No Title"), "Unbenannt");
    EXPECT_STREQ(translator.translate("OK"), "OK");
    EXPECT_STREQ(translator.translate("Empty"), "Empty");
    EXPECT_STREQ(translator.translate("Twice"), "first");
    EXPECT_STREQ(translator.translate("French only"), "French only");
    EXPECT_STREQ(translator.translate("Not in the table"), "Not in the table");
    EXPECT_EQ(translator.lookup("Empty"), nullptr);

    EXPECT_STREQ(translator.findTranslationKey("Unbenannt"), "No Title");
    EXPECT_EQ(translator.findTranslationKey("Sans Titre"), nullptr);

    ASSERT_EQ(translator.getLanguageCount(), 3);
    EXPECT_STREQ(translator.getLanguageCodeAt(2), "fr");
    EXPECT_STREQ(translator.getLanguageNameAt(2), "Fran\xC3\xA7"
                                                  "ais");
    EXPECT_EQ(translator.getLanguageIndex(), 1);
}

TEST(UTranslator, UndeclaredLanguageFallsBackToUs) {
    Loaded japanese("jp", tableWith("<String Key=\"No Title\"><jp>x</jp><de>Unbenannt</de></String>\n"));
    EXPECT_FALSE(japanese.parsed);
    EXPECT_EQ(japanese.translator.lookup("No Title"), nullptr);
    EXPECT_EQ(japanese.translator.getLanguageCount(), 3);
    japanese.translator.validateLanguage();
    EXPECT_STREQ(japanese.translator.getLanguageCode(), "us");
    EXPECT_TRUE(japanese.translator.isCurrentLanguage("us"));
    EXPECT_FALSE(japanese.translator.isCurrentLanguage("u"));
    EXPECT_EQ(japanese.translator.getLanguageIndex(), 0);

    Loaded german("de", tableWith(""));
    german.translator.validateLanguage();
    EXPECT_STREQ(german.translator.getLanguageCode(), "de");
}

TEST(UTranslator, JapaneseDeclaredOnlyOnAJapaneseSystem) {
    const std::string table = "<LanguageTable><language key=\"us\">English</language>"
                              "<language key=\"jp\">Japanese</language><language key=\"us\">Again</language>"
                              "</LanguageTable>";
    EnvironmentScope all("LC_ALL", "");
    EnvironmentScope messages("LC_MESSAGES", "");
    {
        EnvironmentScope language("LANG", "de_DE.UTF-8");
        Loaded loaded("us", table);
        EXPECT_EQ(loaded.translator.getLanguageCount(), 1);
        EXPECT_STREQ(loaded.translator.getLanguageNameAt(0), "English");
    }
    EnvironmentScope language("LANG", "ja_JP.UTF-8");
    Loaded loaded("us", table);
    ASSERT_EQ(loaded.translator.getLanguageCount(), 2);
    EXPECT_STREQ(loaded.translator.getLanguageCodeAt(1), "jp");
}

TEST(UTranslator, SystemLocaleNamesTheLanguage) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    } cases[] = {
        { "", "", "de_DE.UTF-8", "de" },
        { "", "", "fr_CA", "fr" },
        { "", "", "ja_JP.eucJP", "jp" },
        { "", "", "es_ES@euro", "es" },
        { "", "", "en_GB.UTF-8", "us" },
        { "", "", "C", "us" },
        { "", "", "", "us" },
        { "", "de_AT", "fr_FR", "de" },
        { "es_MX", "de_AT", "fr_FR", "es" },
        { "", "", "dex_DE", "us" },
    };
    for (const auto& locale : cases) {
        EnvironmentScope all("LC_ALL", locale.all);
        EnvironmentScope messages("LC_MESSAGES", locale.messages);
        EnvironmentScope lang("LANG", locale.lang);
        EXPECT_STREQ(UTranslator::systemLanguageCode(), locale.code) << locale.lang;
        UTranslator translator;
        EXPECT_STREQ(translator.getLanguageCode(), locale.code) << locale.lang;
    }
}

TEST(UTranslator, Escapes) {
    Loaded german("de", tableWith("<String Key=\"Say \\\"hi\\\" \\< \\\\ \\x\">"
                                  "<de>Sag \\\"hallo\\\"\\n\\tzu \\< \\\\ \\x</de></String>\n"));
    ASSERT_TRUE(german.parsed);
    EXPECT_STREQ(german.translator.translate("Say \"hi\" < \\ \\x"), "Sag \"hallo\"\n\tzu < \\ \\x");

    const std::string japaneseTable = "<LanguageTable><language key=\"jp\">Nihongo</language></LanguageTable>"
                                      "<StringTable><String Key=\"A\\\\B\"><jp>\x95\\x\\n\\t\\\"\\\\</jp></String>"
                                      "</StringTable>";
    EnvironmentScope all("LC_ALL", "ja_JP");
    Loaded japanese("jp", japaneseTable);
    ASSERT_TRUE(japanese.parsed);
    // Only the newline and tab escapes: a backslash may end a Shift-JIS character.
    EXPECT_STREQ(japanese.translator.translate("A\\B"), "\x95\\x\n\t\\\"\\\\");
}

TEST(UTranslator, TranslationsMustTakeTheKeysArguments) {
    Loaded german("de", tableWith("<String Key=\"Warning: %s\"><de>Achtung: %s</de></String>\n"
                                  "<String Key=\"%d files\"><de>%5d Dateien</de></String>\n"
                                  "<String Key=\"%d of %s\"><de>%d von %s (100%%)</de></String>\n"
                                  "<String Key=\"Copy %s\"><de>Kopie %s %s</de></String>\n"
                                  "<String Key=\"Name %s\"><de>Name %n</de></String>\n"
                                  "<String Key=\"Count %d\"><de>Anzahl %ld</de></String>\n"
                                  "<String Key=\"Width\"><de>Breite %*d</de></String>\n"
                                  "<String Key=\"Plain\"><de>Einfach %s</de></String>\n"
                                  "<String Key=\"%s by %s\"><de>%2$s von %1$s</de></String>\n"
                                  "<String Key=\"100% done\"><de>100% fertig</de></String>\n"));
    ASSERT_TRUE(german.parsed);
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        { "Warning: %s", "Achtung: %s" },
        { "%d files", "%5d Dateien" },
        { "%d of %s", "%d von %s (100%%)" },
        { "Copy %s", "Copy %s" },
        { "Name %s", "Name %s" },
        { "Count %d", "Count %d" },
        { "Width", "Width" },
        { "Plain", "Plain" },
        { "%s by %s", "%s by %s" },
        { "100% done", "100% done" },
    };
    for (const auto& entry : cases) EXPECT_STREQ(german.translator.translate(entry.key), entry.shown) << entry.key;
}

TEST(UTranslator, ParserMessages) {
    const std::string languages = declaredLanguages;
    const struct {
        std::string table;
        const char* message;
    } cases[] = {
        { "<LanguageTable><lang key=\"de\">x</lang></LanguageTable>", UTranslationParser::unsupportedTagMessage },
        { "<LanguageTable><language key=\"de\" b=\"x\">x</language></LanguageTable>",
          UTranslationParser::languagePairMessage },
        { "<LanguageTable><language code=\"de\">x</language></LanguageTable>",
          UTranslationParser::languageAttributeMessage },
        { tableWith("<String Key=\"a\"><String Key=\"b\"/></String>"), UTranslationParser::keyAlreadySetMessage },
        { tableWith("<String/>"), UTranslationParser::stringPairMessage },
        { tableWith("<String key=\"a\"/>"), UTranslationParser::stringAttributeMessage },
        { tableWith("<de>x</de>"), UTranslationParser::keyFirstMessage },
        { tableWith("<String Key=\"a\"><de x=\"1\">y</de></String>"),
          UTranslationParser::translationAttributesMessage },
        { tableWith("<String Key=\"a\"><de><fr>y</fr></de></String>"),
          UTranslationParser::unfinishedTranslationMessage },
        { "<LanguageTable x=\"1\"/>", UTranslationParser::topAttributesMessage },
        { "<StringTable/>", UTranslationParser::missingActiveLanguageMessage },
        { "<Dictionary/>", UTranslationParser::unsupportedTagMessage },
        { "<LanguageTable>Deutsch</LanguageTable>", UTranslationParser::languageCodeMessage },
        { tableWith("text"), UTranslationParser::keyNotSetMessage },
        { tableWith("<String Key=\"a\">text</String>"), UTranslationParser::languageNotSetMessage },
        { "loose text", UTranslationParser::rawTextMessage },
        { "<LanguageTable><language key='de'>x</language></LanguageTable>", UTranslationParser::attributeValueMessage },
        { tableWith("<String Key=\"" + std::string(FxmlParser::workBufferSize, 'k') + "\"/>"),
          UTranslationParser::attributeValueMessage },
        { languages + "<StringTable><!DOCTYPE x></StringTable>", FxmlParser::nonSupportedTagMessage },
    };
    for (const auto& bad : cases) {
        UTranslator translator;
        translator.setLanguageCode("de");
        UTranslationParser parser(bad.table.data(), static_cast<int>(bad.table.size()), &translator);
        EXPECT_FALSE(parser.run()) << bad.table.substr(0, 80);
        EXPECT_STREQ(parser.getMessage(), bad.message) << bad.table.substr(0, 80);
    }
    // What came before the error stays.
    Loaded partial("de",
                   tableWith("<String Key=\"a\"><de>A</de></String><String Key=\"b\"><de x=\"1\">B</de></String>"));
    EXPECT_FALSE(partial.parsed);
    EXPECT_STREQ(partial.translator.translate("a"), "A");
}

TEST(UTranslator, KeysHashOverTheirFirstThirtyBytes) {
    EXPECT_EQ(UTranslator::hashKey(""), 0);
    EXPECT_EQ(UTranslator::hashKey("a"), 97);
    EXPECT_EQ(UTranslator::hashKey("ab"), (97 * 63 + 98) % UTranslator::bucketCount);
    // Bytes above 127 count as negative: 0xE9 is -23.
    EXPECT_EQ(UTranslator::hashKey("\xE9"), static_cast<int>(static_cast<std::uint32_t>(-23) % 2048));
    const std::string stem(UTranslator::hashedKeyBytes, 's');
    EXPECT_EQ(UTranslator::hashKey((stem + "one").c_str()), UTranslator::hashKey((stem + "two").c_str()));
    Loaded german("de", tableWith("<String Key=\"" + stem +
                                  "one\"><de>eins</de></String>"
                                  "<String Key=\"" +
                                  stem + "two\"><de>zwei</de></String>"));
    EXPECT_STREQ(german.translator.translate((stem + "one").c_str()), "eins");
    EXPECT_STREQ(german.translator.translate((stem + "two").c_str()), "zwei");
}

TEST(UTranslator, BuiltInTable) {
    const struct {
        const char* code;
        const char* noTitle;
        const char* restart;
    } cases[] = {
        { "us", "No Title", "You must restart the application for the language switch to take effect." },
        { "de", "Unbenannt",
          "Um die Sprach\xC3\xA4nderung zu bewirken, m\xC3\xBCssen Sie das Programm beenden und neu starten." },
        { "fr", "Sans Titre", nullptr },
        { "es", "Sin T\xC3\xADtulo", nullptr },
    };
    for (const auto& language : cases) {
        UTranslator translator;
        translator.setLanguageCode(language.code);
        ASSERT_TRUE(translator.loadResource(UTranslator::builtInTableId)) << language.code;
        ASSERT_EQ(translator.getLanguageCount(), 4);
        EXPECT_STREQ(translator.getLanguageNameAt(2), "Deutsch");
        EXPECT_STREQ(translator.translate("No Title"), language.noTitle) << language.code;
        // Every language shows the warning about a switch to German in German.
        if (language.restart != nullptr) {
            EXPECT_STREQ(translator.translate("Warning: de"), cases[1].restart) << language.code;
            EXPECT_STREQ(translator.translate("You must restart the application for the language switch to take "
                                              "effect."),
                         language.restart);
        }
    }
    UTranslator translator;
    EXPECT_FALSE(translator.loadResource(UTranslator::builtInTableId + 1));
}

TEST(UTranslator, BuiltInTableTranslatesThePresetTexts) {
    testsupport::expectBuiltInTranslations({
        { "Presets", "Pr\xC3\xA9r\xC3\xA9glages", "Voreinstellungen", "Preajustes" },
        { "Store", "Enregistrer", "Speichern", "Guardar" },
        { "Remove", "Retirer", "Entfernen", "Quitar" },
        { "Preset %d", "Pr\xC3\xA9r\xC3\xA9glage %d", "Voreinstellung %d", "Preajuste %d" },
        { "Relation", "Rapport", "Verh\xC3\xA4ltnis", "Relaci\xC3\xB3n" },
    });
}

TEST(UTranslator, RecordsTranslateThroughTheGlobalTranslator) {
    // The global translator stays in American English, so that the texts of
    // other tests keep their keys; the table gives words of this test only.
    UTranslator* global = UTranslator::get();
    ASSERT_NE(global, nullptr);
    global->setLanguageCode("us");
    const std::string table = "<LanguageTable><language key=\"us\">American English</language></LanguageTable>"
                              "<StringTable><String Key=\"Record test key\"><us>Record test text</us></String>"
                              "</StringTable>";
    ASSERT_TRUE(global->loadTable(table.data(), static_cast<int>(table.size())));
    UTranslationRecord record { "Record test key" };
    UTranslationRecord missing { "Record test missing" };
    EXPECT_STREQ(getTranslatedString(&record), "Record test text");
    EXPECT_STREQ(getTranslatedString(&missing), "Record test missing");
    EXPECT_TRUE(isCurrentLanguage("us"));
    EXPECT_STREQ(getLanguageCode(), "us");
    EXPECT_STREQ(findTranslationKey("Record test text"), "Record test key");
}

TEST(UTranslatorPeer, BuiltInTableIsWellFormed) {
    // Two top-level elements: one root around them makes it a document.
    std::string table = contentsOf(TARVEX_SOURCE_DIR "/resources/Translations.xml");
    ASSERT_FALSE(table.empty());
    const std::size_t afterDeclaration = table.find("?>") + 2;
    table.insert(table.size(), "</root>\n").insert(afterDeclaration, "\n<root>");
    TemporaryFolder folder;
    const std::string path = folder.file("table.xml");
    std::ofstream(path, std::ios::binary) << table;
    EXPECT_EQ(runCommand("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
    // Each key has a translation for every declared language but us.
    EXPECT_EQ(runCommand("xmllint --xpath 'count(//String[not(fr) or not(de) or not(es)])' " + path), "0\n");
}
