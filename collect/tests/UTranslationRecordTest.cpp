#include "collect/UTranslationRecord.h"
#include "collect/CmString.h"
#include "collect/CmText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int lookups = 0;

const char* toGerman(const char* key) {
    ++lookups;
    if (std::strcmp(key, "No Title") == 0) return "Unbenannt";
    return key;
}

// Installs the test's table for one test and takes it away again.
class TranslationRecordTest : public testing::Test {
protected:
    void SetUp() override {
        lookups = 0;
        previous = setTranslateFunction(&toGerman);
    }
    void TearDown() override { setTranslateFunction(previous); }

    UTranslateFunction previous { nullptr };
};

}  // namespace

TEST_F(TranslationRecordTest, TranslatedOnceThenKept) {
    UTranslationRecord title { "No Title" };
    UTranslationRecord untranslated { "Gold" };
    EXPECT_STREQ(getTranslatedString(&title), "Unbenannt");
    EXPECT_STREQ(getTranslatedString(&title), "Unbenannt");
    EXPECT_STREQ(getTranslatedString(&untranslated), "Gold");
    EXPECT_EQ(lookups, 2);
    EXPECT_TRUE(title.translated);
}

TEST_F(TranslationRecordTest, EmptyAndMissingKeysGiveEmptyText) {
    UTranslationRecord empty { "" };
    UTranslationRecord missing {};
    EXPECT_STREQ(getTranslatedString(&empty), "");
    EXPECT_STREQ(getTranslatedString(&missing), "");
    EXPECT_EQ(lookups, 0);
}

TEST_F(TranslationRecordTest, UsedBeforeTheTableKeepsTheKey) {
    UTranslationRecord early { "No Title" };
    setTranslateFunction(nullptr);
    EXPECT_STREQ(getTranslatedString(&early), "No Title");
    setTranslateFunction(&toGerman);
    EXPECT_STREQ(getTranslatedString(&early), "No Title");
}

TEST_F(TranslationRecordTest, TextsAssignTheTranslation) {
    UTranslationRecord title { "No Title" };
    CmText text("old");
    text.assignTranslation(&title);
    EXPECT_STREQ(text.getChars(), "Unbenannt");
    CmString shared("old");
    shared.assignTranslation(&title);
    EXPECT_STREQ(shared.getChars(), "Unbenannt");
}
