#include "platform/win/AtomTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace win {

namespace {

TEST(AtomTable, NamesAreFoundWithoutRegardToCaseAndLiveWhileReferenced) {
    AtomTable atoms;
    const std::uint16_t atom = atoms.add("/home/user/Song.tvx");
    ASSERT_GE(atom, AtomTable::firstAtom);
    EXPECT_EQ(atoms.add("/HOME/USER/song.tvx"), atom);
    EXPECT_EQ(atoms.find("/home/user/song.TVX"), atom);
    std::string name;
    ASSERT_TRUE(atoms.getName(atom, name));
    EXPECT_EQ(name, "/home/user/Song.tvx") << "the first spelling is kept";
    EXPECT_TRUE(atoms.remove(atom));
    EXPECT_TRUE(atoms.getName(atom, name)) << "one reference is left";
    EXPECT_TRUE(atoms.remove(atom));
    EXPECT_FALSE(atoms.getName(atom, name));
    EXPECT_FALSE(atoms.remove(atom));
    EXPECT_EQ(atoms.find("/home/user/Song.tvx"), 0);
}

TEST(AtomTable, EmptyAndLongNames) {
    AtomTable atoms;
    const std::uint16_t empty = atoms.add("");
    std::string name = "x";
    ASSERT_TRUE(atoms.getName(empty, name));
    EXPECT_EQ(name, "");
    EXPECT_NE(atoms.add(std::string(AtomTable::maxNameLength, 'a')), 0);
    EXPECT_EQ(atoms.add(std::string(AtomTable::maxNameLength + 1, 'a')), 0);
    EXPECT_FALSE(atoms.getName(0x1234, name));
    EXPECT_FALSE(atoms.remove(0xFFFF));
}

TEST(AtomTable, ThreadsShareTheTable) {
    AtomTable atoms;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&atoms] {
            for (int i = 0; i < 200; ++i) {
                const std::uint16_t atom = atoms.add("shared");
                atoms.remove(atom);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(atoms.find("shared"), 0);
}

}  // namespace

}  // namespace win
