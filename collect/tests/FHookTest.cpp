#include "collect/FInitializer.h"
#include "collect/FTerminator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Hooks take plain functions: one per letter, each appending its letter.
std::string ran;
char failing = 0;

template <char Letter>
bool hook() {
    ran += Letter;
    return Letter != failing;
}

using Function = bool (*)();

Function hookFor(char letter) {
    switch (letter) {
    case 'A': return &hook<'A'>;
    case 'B': return &hook<'B'>;
    case 'C': return &hook<'C'>;
    case 'X': return &hook<'X'>;
    default: return &hook<'Z'>;
    }
}

// One registration: a hook's name and the name it must follow ("" for none).
struct Declared {
    const char* name;
    const char* after;
};

class FHookTest : public testing::Test {
protected:
    void SetUp() override {
        ran.clear();
        failing = 0;
    }
    // Runs what a test left registered, so that no list outlives its hooks.
    void TearDown() override {
        FInitializer::runInitializers();
        FTerminator::runTerminators();
    }

    void declare(const std::vector<Declared>& hooks) {
        for (const Declared& entry : hooks) {
            initializers.push_back(std::make_unique<FInitializer>(hookFor(entry.name[0]), entry.name,
                                                                  *entry.after ? entry.after : nullptr));
        }
    }

    std::vector<std::unique_ptr<FInitializer>> initializers;
    std::vector<std::unique_ptr<FTerminator>> terminators;
};

}  // namespace

TEST_F(FHookTest, StartUpHooksRunInTheOrderTheirPredecessorsGive) {
    const struct {
        const char* what;
        std::vector<Declared> hooks;
        const char* order;
    } cases[] = {
        { "after a listed hook", { { "A", "" }, { "C", "" }, { "B", "A" } }, "ABC" },
        { "predecessor declared later", { { "B", "X" }, { "X", "" } }, "XB" },
        { "predecessor goes before the first that names it", { { "B", "A" }, { "C", "A" }, { "A", "" } }, "ABC" },
        { "the later of two followers runs first", { { "A", "" }, { "B", "A" }, { "C", "A" } }, "ACB" },
        { "unknown predecessor keeps its place", { { "A", "" }, { "Z", "Missing" }, { "C", "" } }, "AZC" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ran.clear();
        declare(row.hooks);
        EXPECT_TRUE(FInitializer::runInitializers());
        EXPECT_EQ(ran, row.order);
        initializers.clear();
    }
}

TEST_F(FHookTest, AFailingStartUpHookStopsTheRestAndTheListRunsOnce) {
    declare({ { "A", "" }, { "B", "" }, { "C", "" } });
    failing = 'B';
    EXPECT_FALSE(FInitializer::runInitializers());
    EXPECT_EQ(ran, "AB");
    EXPECT_TRUE(FInitializer::runInitializers()) << "nothing is listed any more";
    EXPECT_EQ(ran, "AB");
}

TEST_F(FHookTest, ShutDownHooksAllRunInRegistrationOrderAndAnswerTheLastResult) {
    EXPECT_TRUE(FTerminator::runTerminators()) << "no hooks";
    for (const char* name : { "C", "A", "B" })
        terminators.push_back(std::make_unique<FTerminator>(hookFor(name[0]), name));
    failing = 'A';
    EXPECT_TRUE(FTerminator::runTerminators());
    EXPECT_EQ(ran, "CAB");

    for (const char* name : { "A", "C" }) terminators.push_back(std::make_unique<FTerminator>(hookFor(name[0]), name));
    failing = 'C';
    EXPECT_FALSE(FTerminator::runTerminators());
    EXPECT_EQ(ran, "CABAC");
    EXPECT_TRUE(FTerminator::runTerminators());
    EXPECT_EQ(ran, "CABAC");
}

// compare looks at the predecessor names before the names themselves, byte by
// byte as unsigned characters.
TEST_F(FHookTest, CompareFollowsThePredecessorRelation) {
    declare({ { "A", "" }, { "B", "A" }, { "C", "" }, { "X", "\xe9" } });
    const FInitializer& a = *initializers[0];
    const FInitializer& b = *initializers[1];
    const FInitializer& c = *initializers[2];
    const FInitializer& x = *initializers[3];
    EXPECT_EQ(a.compare(&b), 0) << "B's predecessor against A's name";
    EXPECT_EQ(c.compare(&b), -1) << "\"A\" before \"C\"";
    EXPECT_EQ(b.compare(&c), -1) << "B's predecessor \"A\" against \"C\"";
    EXPECT_EQ(a.compare(&c), 1) << "the other's name first: \"C\" after \"A\"";
    EXPECT_EQ(c.compare(&a), -1);
    EXPECT_EQ(a.compare(&x), 1) << "0xE9 sorts after every ASCII letter";
}
