#include "program/texts/PStdString.h"

#include "collect/UTranslationRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* germanZoom(const char* key) {
    return std::strcmp(key, "Zoom to Event") == 0 ? "Auf Event zoomen" : key;
}

TEST(PStdString, TheEnglishNoteNamesFillTwelveSlots) {
    ASSERT_TRUE(PStdString::startUp());
    const char* expected[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    for (int note = 0; note < PStdString::noteCount; ++note)
        EXPECT_STREQ(PStdString::getNoteName(note), expected[note]) << note;
    EXPECT_EQ(PStdString::getNoteName(12), nullptr);
    EXPECT_EQ(PStdString::getNoteName(-1), nullptr);
}

TEST(PStdString, TranslatedNamesRunOnAndShortListsKeepTheRest) {
    ASSERT_TRUE(PStdString::startUp());
    PStdString::fillNoteNames("  Do  Dodiese");
    EXPECT_STREQ(PStdString::getNoteName(0), "Do");
    EXPECT_STREQ(PStdString::getNoteName(1), "Dodi") << "at most four characters";
    EXPECT_STREQ(PStdString::getNoteName(2), "ese") << "the rest starts the next name";
    EXPECT_STREQ(PStdString::getNoteName(3), "D#") << "slots past the names stay";
    EXPECT_STREQ(PStdString::getNoteName(11), "B");
    ASSERT_TRUE(PStdString::startUp());
}

TEST(PStdString, StandardTextsAreTranslatedOnceAndOthersAreNotStandard) {
    const UTranslateFunction previous = setTranslateFunction(&germanZoom);
    EXPECT_STREQ(PStdString::get("Zoom to Event"), "Auf Event zoomen");
    setTranslateFunction(previous);
    EXPECT_STREQ(PStdString::get("Zoom to Event"), "Auf Event zoomen") << "the translation is kept";
    EXPECT_STREQ(PStdString::get("Templates:"), "Templates:");
    EXPECT_STREQ(PStdString::get("The directory you specified is read only!\n\nPlease make a new selection!"),
                 "The directory you specified is read only!\n\nPlease make a new selection!");
    EXPECT_EQ(PStdString::get("Zoom to Everything"), nullptr);
    EXPECT_EQ(PStdString::get(nullptr), nullptr);
}

}  // namespace
