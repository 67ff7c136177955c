#include "collect/FException.h"

#include <gtest/gtest.h>

#include <string>

TEST(FException, KeepsCodeAndAtMost254CharactersOfTheMessage) {
    const std::string longMessage(300, 'x');
    const FException longOne(-1, longMessage.c_str());
    EXPECT_EQ(longOne.getCode(), -1);
    EXPECT_EQ(std::string(longOne.getMessage()), std::string(254, 'x'));

    try {
        throw FException(-1, "UDrawPort could not get DrawDevice");
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "UDrawPort could not get DrawDevice");
    }
    EXPECT_STREQ(FException(3, nullptr).getMessage(), "");
}
