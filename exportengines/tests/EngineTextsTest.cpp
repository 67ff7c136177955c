// The coded export engines' texts as the built-in table translates them.

#include "storage/UTranslator.h"
#include "storage/tests/BuiltInTranslations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineTexts, TheBuiltInTableTranslatesThem) {
    testsupport::expectBuiltInTranslations(
        {
            { "PCM / uncompressed Waves", "PCM / Wave non compress\xC3\xA9s", "PCM / unkomprimierte Waves",
              "PCM / Wave sin comprimir" },
            { "Coding:", "Codage :", "Kodierung:", "Codificaci\xC3\xB3n:" },
            { "Windows Media Audio Options", "Options Windows Media Audio", "Windows-Media-Audio-Optionen",
              "Opciones de Windows Media Audio" },
            { "No selected mode.", "Aucun mode choisi.", "Kein Modus gew\xC3\xA4hlt.",
              "Ning\xC3\xBAn modo seleccionado." },
        },
        { "Windows Media Audio File", "RealAudio File V5", "Real Audio Options", "Author:", "Perfect Play",
          "Mobile Download", "Selective Recording", "-Enables the download of the file with a Web-Browser." });
}

}  // namespace
