// The coded export engines' texts as the built-in table translates them.

#include "storage/UTranslator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineTexts, TheBuiltInTableTranslatesThem) {
    const struct {
        const char* key;
        const char* fr;
        const char* de;
        const char* es;
    } texts[] = {
        { "PCM / uncompressed Waves", "PCM / Wave non compress\xC3\xA9s", "PCM / unkomprimierte Waves",
          "PCM / Wave sin comprimir" },
        { "Coding:", "Codage :", "Kodierung:", "Codificaci\xC3\xB3n:" },
        { "Windows Media Audio Options", "Options Windows Media Audio", "Windows-Media-Audio-Optionen",
          "Opciones de Windows Media Audio" },
        { "No selected mode.", "Aucun mode choisi.", "Kein Modus gew\xC3\xA4hlt.", "Ning\xC3\xBAn modo seleccionado." },
    };
    for (const char* code : { "fr", "de", "es" }) {
        UTranslator translator;
        translator.setLanguageCode(code);
        ASSERT_TRUE(translator.loadResource(UTranslator::builtInTableId)) << code;
        const std::string language = code;
        for (const auto& text : texts) {
            const char* expected = language == "fr" ? text.fr : language == "de" ? text.de : text.es;
            EXPECT_STREQ(translator.translate(text.key), expected) << code << ": " << text.key;
        }
        for (const char* key :
             { "Windows Media Audio File", "RealAudio File V5", "Real Audio Options", "Author:", "Perfect Play",
               "Mobile Download", "Selective Recording", "-Enables the download of the file with a Web-Browser." })
            EXPECT_STRNE(translator.translate(key), key) << code << ": " << key;
    }
}

}  // namespace
