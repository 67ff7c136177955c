#include "collect/CmRegularExpression.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <string>

TEST(CmRegularExpression, WildcardTable) {
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        { "*abc*", false, "xabcx", true },
        { "*abc*", false, "abc", true },
        { "*abc*", false, "ABC", true },
        { "*abc*", true, "ABC", false },
        { "a?c", true, "ac", true },
        { "a?c", true, "abc", true },
        { "a?c", true, "abbc", false },
        { "a*", true, "a", true },
        { "a*?", true, "a", false },
        { "*", true, "", true },
        { "\\*", true, "*", true },
        { "\\*", true, "a", false },
        { "\\*", true, "**", false },
        { "\\**", true, "*", true },
        { "\\**", true, "*wav", true },
        { "\\**", true, "wav*", false },
        { "**.wav*", true, "take.wav", false },
        { "**.wav*", true, "**.wav*", true },
        { "**.WAV*", false, "**.wav*", true },
        { "*Take.wav*", false, "Take.wav.bak", true },
        { "*Take.wav*", false, "Old Take.wav", true },
        { "*Take.wav*", false, "Take.aif", false },
        { "", true, "", true },
        { "", true, "x", false },
        { "*a*a*a*b", true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false },
        { "*a*a*a*b", true, "xaxaxab", true },
        { "a\\?c", true, "a?c", true },
        { "a\\?c", true, "abc", false },
    };
    for (const Case& item : cases) {
        const CmRegularExpression expression(item.pattern, item.caseSensitive);
        EXPECT_EQ(expression.match(item.text), item.matches) << item.pattern << " / " << item.text;
        EXPECT_EQ(std::string(expression.getPattern().getChars()), item.pattern);
    }
}

// Without '?', and away from the end-of-text rule, the dialect is the shell's.
TEST(CmRegularExpression, AgreesWithFnmatchOnStarsAndLetters) {
    const char* patterns[] = { "*", "a*", "*a", "*a*", "a*b*c", "*.wav", "ab", "*b*b*" };
    const char* texts[] = { "", "a", "b", "ab", "abc", "aXbYc", "take.wav", "bb", "abba", "cab" };
    for (const char* pattern : patterns) {
        const CmRegularExpression expression(pattern, true);
        for (const char* text : texts)
            EXPECT_EQ(expression.match(text), fnmatch(pattern, text, 0) == 0) << pattern << " / " << text;
    }
}

TEST(CmRegularExpression, StoredFormKeepsPatternAndCase) {
    FSharedHolder<CmRegularExpression> original(new CmRegularExpression("*Vox?*", false));
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeSharedObject(original.get()));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmRegularExpression> read(
        static_cast<CmRegularExpression*>(reader.readSharedObject("CmRegularExpression")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getPattern(), "*Vox?*");
    EXPECT_FALSE(read->isCaseSensitive());
    EXPECT_TRUE(read->match("old VOX1.wav"));
}
