#include "collect/FMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

int liveTokens = 0;

class Token : public CmObject {
public:
    Token() { ++liveTokens; }
    ~Token() override { --liveTokens; }
};

}  // namespace

// Expected ids worked out independently (python3: h = (c + 4 * h + 5000) mod 2^32
// with c a signed byte), including names whose hash wraps past 32 bits.
TEST(FMessage, NameHashes) {
    const struct {
        const char* name;
        std::int32_t id;
    } cases[] = {
        { nullptr, 0 },
        { "", 0 },
        { "A", 5065 },
        { "AB", 25326 },
        { "Edit", 431552 },
        { "Timer", 1735486 },
        { "ThreadWork", 1778875147 },
        { "CommandLine", -1490605099 },
        { "ResetEditControl", -820566928 },
        { "\xff", 4999 },
        { "\xe9t\xe9", 105073 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name ? row.name : "(null)");
        EXPECT_EQ(FMessage::hashName(row.name), row.id);
        const FMessage named(row.name);
        EXPECT_EQ(named.getId(), row.id);
        EXPECT_TRUE(named.isNamed(row.name));
        EXPECT_TRUE(named.isId(row.id));
    }
    EXPECT_FALSE(FMessage("Edit").isNamed("edit"));
    EXPECT_EQ(FMessage(1001).getId(), 1001);
    EXPECT_EQ(FMessage().getId(), 0);
}

TEST(FMessage, AttributesAreFoundByNameAndTheFirstOfANameWins) {
    FMessage message("ThreadWork");
    Token token;
    EXPECT_EQ(message.getIntAttribute("Work"), 0);
    EXPECT_EQ(message.getFloatAttribute("Gain"), 0.0f);
    EXPECT_EQ(message.getObjectAttribute("Token"), nullptr);

    EXPECT_TRUE(message.addIntAttribute("Work", 1));
    EXPECT_TRUE(message.addIntAttribute("Work", 2));
    EXPECT_TRUE(message.addIntAttribute("Negative", -7));
    EXPECT_TRUE(message.addFloatAttribute("Gain", -0.375f));
    EXPECT_TRUE(message.addObjectAttribute("Token", &token, false));
    EXPECT_EQ(message.getIntAttribute("Work"), 1);
    EXPECT_EQ(message.getIntAttribute("Negative"), -7);
    EXPECT_EQ(message.getFloatAttribute("Gain"), -0.375f);
    EXPECT_EQ(message.getObjectAttribute("Token"), &token) << "the whole pointer comes back";

    EXPECT_TRUE(message.removeAttribute("Work"));
    EXPECT_EQ(message.getIntAttribute("Work"), 2);
    EXPECT_TRUE(message.removeAttribute("Work"));
    EXPECT_FALSE(message.removeAttribute("Work"));
    EXPECT_EQ(message.getIntAttribute("Work"), 0);
}

TEST(FMessage, OwnedObjectsGoWithTheirAttribute) {
    liveTokens = 0;
    auto* kept = new Token;
    auto* message = new FMessage("Edit");
    message->addObjectAttribute("Owned", new Token, true);
    message->addObjectAttribute("Removed", new Token, true);
    message->addObjectAttribute("Kept", kept, false);
    EXPECT_EQ(liveTokens, 3);
    EXPECT_TRUE(message->removeAttribute("Removed"));
    EXPECT_EQ(liveTokens, 2);
    message->release();
    EXPECT_EQ(liveTokens, 1);
    delete kept;
}

TEST(FMessage, ACopyRefersToTheSameObjectsWithoutOwningThem) {
    liveTokens = 0;
    auto* original = new FMessage("Edit");
    auto* owned = new Token;
    original->addObjectAttribute("Owned", owned, true);
    original->addIntAttribute("Tag", 12);
    original->addFloatAttribute("Gain", 0.5f);

    auto* copy = static_cast<FMessage*>(original->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_TRUE(copy->isNamed("Edit"));
    EXPECT_EQ(copy->getObjectAttribute("Owned"), owned);
    EXPECT_EQ(copy->getIntAttribute("Tag"), 12);
    EXPECT_EQ(copy->getFloatAttribute("Gain"), 0.5f);
    copy->release();
    EXPECT_EQ(liveTokens, 1) << "the copy owned nothing";
    original->release();
    EXPECT_EQ(liveTokens, 0);
}
