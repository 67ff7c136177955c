#include "collect/CmText.h"
#include "collect/CmTextView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

namespace {

std::string str(const CmText& text) {
    return text.getChars();
}

// Restores case-sensitive comparisons when a test ends.
struct CaseInsensitive {
    CaseInsensitive() { CmText::setCaseSensitive(false); }
    ~CaseInsensitive() { CmText::setCaseSensitive(true); }
};

}  // namespace

TEST(CmText, EmptyTextsHaveNoBlock) {
    CmText empty;
    EXPECT_EQ(empty.getBlock(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);
    CmText text("abc");
    text.erase(0, 3);
    EXPECT_EQ(text.getBlock(), nullptr);
    text.assign("xyz", 0);
    EXPECT_EQ(text.getBlock(), nullptr);
    EXPECT_EQ(CmText(nullptr, -1).getBlock(), nullptr);
}

TEST(CmText, ConstructionTakesTheGivenLength) {
    EXPECT_EQ(str(CmText("abcdef", 3)), "abc");
    EXPECT_EQ(str(CmText("ab", 10)), "ab");  // never reads past the source's NUL
    EXPECT_EQ(str(CmText(CmText("abcdef"), 2)), "ab");
    EXPECT_EQ(str(CmText::filled('x', 3)), "xxx");
    EXPECT_EQ(str(CmText::filled('x', 0)), "");
}

TEST(CmText, FindAndReverseFind) {
    const CmText text("abcabc");
    struct Case {
        const char* pattern;
        int n;
        int first;
        int last;
    };
    const Case cases[] = {
        { "bc", -1, 1, 4 },   { "abc", -1, 0, 3 }, { "abcabcabc", -1, -1, -1 },  // longer than the text
        { "bc", 0, -1, -1 },  { "", -1, -1, -1 },  { "cx", 1, 2, 5 },  // only the first n characters count
        { "zz", -1, -1, -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.find(c.pattern, c.n), c.first) << c.pattern << " n=" << c.n;
        EXPECT_EQ(text.rfind(c.pattern, c.n), c.last) << c.pattern << " n=" << c.n;
    }
    EXPECT_EQ(CmText().find("a"), -1);
    EXPECT_EQ(CmText("abcd").rfindText(CmText("ab")), 0);  // the search reaches position 0
    EXPECT_EQ(text.findChar('c'), 2);
    EXPECT_EQ(text.rfindChar('a'), 3);
    EXPECT_EQ(text.findChar('C'), -1);
}

TEST(CmText, CompareSortsEmptyTextsLast) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        { "abc", "", -1 },   { "", "abc", 1 },    { "", "", 0 },       { nullptr, "", 0 }, { "abc", "abd", -1 },
        { "abd", "abc", 1 }, { "abc", "abc", 0 }, { "ab", "abc", -1 }, { "\xe4", "a", 1 },  // bytes compare unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmText(c.a).compare(CmText(c.b)), c.expected) << (c.a ? c.a : "null") << " vs " << c.b;
    EXPECT_EQ(CmText("abc").compareChars(nullptr), -1);
    EXPECT_EQ(CmText().compareChars("x"), 1);
}

TEST(CmText, CompareNAppliesThePrefixRule) {
    struct Case {
        const char* own;
        const char* other;
        int n;
        int expected;
    };
    const Case cases[] = {
        { "abcd", "ab", -1, 1 },   { "ab", "abcd", -1, -1 },  { "abcd", "ab", 2, 0 }, { "ab", "abcd", 2, 0 },
        { "abcd", "abcd", -1, 0 }, { "abxd", "abcd", -1, 1 }, { "abc", "abd", 2, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmText(c.own).compareN(c.other, c.n), c.expected) << c.own << " vs " << c.other << " n=" << c.n;
}

TEST(CmText, CaseSwitchOffIgnoresLetterCase) {
    CaseInsensitive scope;
    EXPECT_EQ(CmText("Audio").compare(CmText("aUDIO")), 0);
    EXPECT_EQ(CmText("AUDIO").findChar('d'), 2);
    EXPECT_EQ(CmText("Audio").find("DIO"), 2);
    EXPECT_EQ(CmText("Audio").compareN("au", 2), 0);
}

TEST(CmText, CaseSwitchBelongsToTheCallingThread) {
    CaseInsensitive scope;
    bool otherThreadSensitive = false;
    int otherThreadResult = 0;
    std::thread([&] {
        otherThreadSensitive = CmText::isCaseSensitive();
        otherThreadResult = CmText("a").compare(CmText("A"));
    }).join();
    EXPECT_TRUE(otherThreadSensitive);
    EXPECT_EQ(otherThreadResult, 1);
    EXPECT_EQ(CmText("a").compare(CmText("A")), 0);
}

TEST(CmText, EraseAndSubstringClampAsDescribed) {
    const CmText five("hello");
    struct EraseCase {
        int start;
        int count;
        const char* expected;
    };
    const EraseCase erases[] = {
        { 2, -1, "he" }, { 1, 2, "hlo" }, { -1, 2, "hello" }, { 1, 0, "hello" }, { 3, 5, "hello" }, { 0, 5, "" },
    };
    for (const EraseCase& c : erases) {
        CmText text(five);
        text.erase(c.start, c.count);
        EXPECT_EQ(str(text), c.expected) << c.start << "," << c.count;
    }
    struct SubCase {
        int start;
        int count;
        const char* expected;
    };
    const SubCase subs[] = {
        { 1, 100, "ello" }, { 5, 1, "" }, { -1, 2, "" }, { 0, -1, "hello" }, { 3, -1, "lo" }, { 1, 2, "el" },
    };
    for (const SubCase& c : subs)
        EXPECT_EQ(str(five.substring(c.start, c.count)), c.expected) << c.start << "," << c.count;
}

TEST(CmText, InsertReplaceAndAppend) {
    CmText text("hello");
    text.insert(5, " world");
    EXPECT_EQ(str(text), "hello world");
    text.insert(6, "new ", -1);
    EXPECT_EQ(str(text), "hello new world");
    text.insert(-1, "x");
    text.insert(100, "x");
    text.insert(0, "");
    EXPECT_EQ(str(text), "hello new world");
    text.replace(6, 3, "old");
    EXPECT_EQ(str(text), "hello old world");
    text.replace(6, 100, "there");  // a count past the end is cut at the end
    EXPECT_EQ(str(text), "hello there");
    text.replace(0, 5, "hi");  // shrinking replacement
    EXPECT_EQ(str(text), "hi there");
    text.replace(0, 2, "goodbye");  // growing replacement
    EXPECT_EQ(str(text), "goodbye there");
    text.replaceFilled(0, 7, '-', 2);
    EXPECT_EQ(str(text), "-- there");
    text.insertFilled(2, '!', 3);
    EXPECT_EQ(str(text), "--!!! there");
    text.appendFilled('.', 2);
    text.append("xyz", 1);
    EXPECT_EQ(str(text), "--!!! there..x");
    text.replace(0, 100, nullptr, 0);
    EXPECT_EQ(text.getBlock(), nullptr);
}

TEST(CmText, OwnCharactersAsSource) {
    CmText text("abc");
    text.append(text.getBlock());  // appending a text's own characters to itself does nothing
    EXPECT_EQ(str(text), "abc");
    text.appendCopy(text);
    EXPECT_EQ(str(text), "abc");
    text.assign(text.getBlock());
    EXPECT_EQ(str(text), "abc");

    CmText tail("hello world");
    tail.assign(tail.getChars() + 6);  // a part of the own block
    EXPECT_EQ(str(tail), "world");
    CmText doubled("ab");
    doubled.insert(1, doubled.getChars() + 1);
    EXPECT_EQ(str(doubled), "abb");
    CmText self("xy");
    self.replaceWithCopy(1, 1, self);
    EXPECT_EQ(str(self), "xxy");
}

TEST(CmText, CopyOut) {
    const CmText text("hello");
    char buffer[16] = {};
    EXPECT_EQ(text.copyOut(buffer, 1, 3), 3);
    EXPECT_STREQ(buffer, "ell");
    EXPECT_EQ(text.copyOut(buffer), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(text.copyOut(buffer, 3, 5), 0);
    EXPECT_EQ(text.copyOut(buffer, -1, 2), 0);
    EXPECT_EQ(text.copyOut(nullptr, 0, 2), 0);
}

TEST(CmText, CaseConversionAndTrim) {
    CmText text("Mix\xe4 Bus 1");
    text.toUpper();
    EXPECT_EQ(str(text), "MIX\xe4 BUS 1");
    text.toLower();
    EXPECT_EQ(str(text), "mix\xe4 bus 1");

    CmText padded("  two words  ");
    padded.trim();
    EXPECT_EQ(str(padded), "two words");
    CmText blanks(" \t\n ");
    blanks.trim();
    EXPECT_EQ(blanks.getBlock(), nullptr);
}

TEST(CmText, ConcatenationAndSwap) {
    const CmText a("Audio");
    EXPECT_EQ(str(a + CmText(" 01")), "Audio 01");
    EXPECT_EQ(str(a + " 02"), "Audio 02");
    EXPECT_EQ(str("Track " + a), "Track Audio");
    EXPECT_EQ(str(a + '!'), "Audio!");
    EXPECT_EQ(str('[' + a), "[Audio");
    EXPECT_EQ(str(a + a), "AudioAudio");
    CmText b("MIDI");
    CmText c(a);
    c.swap(b);
    EXPECT_EQ(str(c), "MIDI");
    EXPECT_EQ(str(b), "Audio");
    std::ostringstream out;
    out << c;
    EXPECT_EQ(out.str(), "MIDI");
}

TEST(CmTextView, ViewsClampAndWriteInPlace) {
    CmText text("hello world");
    CmTextView v = text.view(-3, 5);
    EXPECT_EQ(v.getCount(), 5);
    EXPECT_EQ(v.getChars(), text.getChars());
    CmTextView end = text.view(50, 4);  // start past the end becomes the last character
    EXPECT_EQ(end.getChars(), text.getChars() + 10);
    EXPECT_EQ(end.getCount(), 1);
    EXPECT_EQ(text.view(2, -4).getCount(), 0);
    EXPECT_EQ(CmText().view(0, 3).getCount(), 0);

    text.view(6, 5).assign("WORLD");
    EXPECT_EQ(str(text), "hello WORLD");
    text.view(0, 5).assign("jello-and-more");  // at most the view's count is copied
    EXPECT_EQ(str(text), "jello WORLD");
    EXPECT_EQ(text.view(0, 5).compare("jellyfish"), -1);
    EXPECT_EQ(text.view(0, 4).compare("jellyfish"), 0);
    std::ostringstream out;
    text.view(6, 3).printOn(out);
    EXPECT_EQ(out.str(), "WOR");
    EXPECT_EQ(str(CmText(text.view(0, 5))), "jello");
}
