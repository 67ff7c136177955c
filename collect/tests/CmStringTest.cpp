#include "collect/CmString.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(CmString, HashFollowsTheTextFormula) {
    EXPECT_EQ(CmString("").hash(1000), 0);
    EXPECT_EQ(CmString("A").hash(1000), 65);
    // ('A' * 64 + 'B') mod 1000 = (4160 + 66) mod 1000
    EXPECT_EQ(CmString("AB").hash(1000), 226);
    // High bytes count as negative numbers; the result still lands in 0..n-1.
    const int high = CmString("\xff").hash(7);
    EXPECT_EQ(high, 6);
}

TEST(CmString, EqualityAndOrderByContent) {
    CmString a("Audio");
    CmString b("Audio");
    CmString c("Bus");
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(a.compare(&c), -1);
    EXPECT_EQ(c.compare(&a), 1);
    EXPECT_EQ(a.compare(&b), 0);

    CmObject plain;
    EXPECT_FALSE(a.isEqual(&plain));

    CmString lower("audio");
    EXPECT_FALSE(a.isEqual(&lower));
    CmText::setCaseSensitive(false);
    EXPECT_TRUE(a.isEqual(&lower));
    CmText::setCaseSensitive(true);
}

TEST(CmString, CloneCopiesTheTextAndPrintsIt) {
    CmString original("Take");
    CmObject* cloned = original.clone();
    original.getText().assign("Other");
    std::ostringstream out;
    cloned->printOn(out);
    EXPECT_EQ(out.str(), "Take");
    EXPECT_EQ(cloned->getRefCount(), 1);
    cloned->release();
    EXPECT_STREQ(CmString('z', 3).getChars(), "zzz");
}
