// The coded files' and their export engines' texts as the built-in table translates them.

#include "storage/UTranslator.h"
#include "storage/tests/BuiltInTranslations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodedTexts, TheBuiltInTableTranslatesThem) {
    testsupport::expectBuiltInTranslations(
        {
            { "There are not enough activated output channels!",
              "Il n'y a pas assez de canaux de sortie activ\xC3\xA9s !",
              "Es sind nicht gen\xC3\xBCgend Ausgangskan\xC3\xA4le aktiviert!",
              "\xC2\xA1No hay suficientes canales de salida activados!" },
            { "The Dolby frame %d could not be decoded!\nDo you wish to ignore this frame and continue importing?",
              "La trame Dolby %d n'a pas pu \xC3\xAAtre d\xC3\xA9"
              "cod\xC3\xA9"
              "e !\nVoulez-vous ignorer cette trame et "
              "poursuivre l'importation ?",
              "Der Dolby-Frame %d konnte nicht dekodiert werden!\nM\xC3\xB6"
              "chten Sie diesen Frame \xC3\xBC"
              "berspringen "
              "und den Import fortsetzen?",
              "\xC2\xA1No se pudo decodificar la trama Dolby %d!\n\xC2\xBF"
              "Desea ignorar esta trama y continuar con la "
              "importaci\xC3\xB3n?" },
            { "Dolby Digital File", "Fichier Dolby Digital", "Dolby-Digital-Datei", "Archivo Dolby Digital" },
            { "Room Type: ", "Type de salle : ", "Raumtyp: ", "Tipo de sala: " },
        },
        { "In order to read a Dolby Digital file you need the TarvexDolbyDigitalDecoder plug-in!", "DTS File",
          "Save as DTS Wave File", "Use 44.1Khz Header", "Save Monitor Files", "Save as Dolby Digital Wave File",
          "Dolby Surround Mode: ", "Stream Mode: ", "Associated Service: Voice Over",
          "Start of Frame:", "not indicated" });
}

}  // namespace
