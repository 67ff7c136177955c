#include "storage/FGuid.h"
#include "collect/CmText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(FGuid, FreshVersionFourIdentifiersInBothForms) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const FGuid guid = FGuid::generate();
        const std::string hex = guid.toHex().getChars();
        const std::string text = guid.toGroupedHex().getChars();
        ASSERT_EQ(text.size(), 36U);
        for (const std::size_t dash : { 8, 13, 18, 23 }) EXPECT_EQ(text[dash], '-') << text;
        std::string joined = text;
        std::erase(joined, '-');
        EXPECT_EQ(joined, hex);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        EXPECT_EQ(hex[12], '4') << "version 4";
        EXPECT_NE(std::string("89AB").find(hex[16]), std::string::npos) << "RFC 4122 variant";
        EXPECT_TRUE(seen.insert(hex).second) << "repeated " << hex;
    }
}
