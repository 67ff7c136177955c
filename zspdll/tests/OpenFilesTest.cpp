#include "zspdll/OpenFiles.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

// The first byte read through the descriptor the set gives for path.
char firstByte(OpenFiles& files, const std::string& path) {
    const int fd = files.get(path);
    char byte = 0;
    return fd >= 0 && pread(fd, &byte, 1, 0) == 1 ? byte : '?';
}

class OpenFilesTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i) {
            paths.push_back(folder.file("take" + std::to_string(i)));
            std::ofstream(paths.back()) << i;
        }
    }

    testsupport::TemporaryFolder folder;
    std::vector<std::string> paths;
};

}  // namespace

TEST_F(OpenFilesTest, KeepsFilesOpenAndClosesTheLeastRecentlyUsedAtTheLimit) {
    OpenFiles files(3);
    const int first = files.get(paths[0]);
    ASSERT_GE(first, 0);
    EXPECT_EQ(files.get(paths[0]), first) << "an open file is not opened again";
    files.get(paths[1]);
    files.get(paths[2]);
    files.get(paths[0]);
    files.get(paths[3]);
    EXPECT_EQ(files.size(), 3u);
    EXPECT_FALSE(files.holds(paths[1])) << "the least recently used went";
    EXPECT_TRUE(files.holds(paths[0]));
    EXPECT_TRUE(files.holds(paths[2]));
    EXPECT_TRUE(files.holds(paths[3]));
    for (int i : { 1, 0, 3, 2 }) EXPECT_EQ(firstByte(files, paths[i]), '0' + i);
    files.closeAll();
    EXPECT_EQ(files.size(), 0u);
}

TEST_F(OpenFilesTest, RoundRobinWithinTheLimitOpensEachFileOnce) {
    OpenFiles files(paths.size());
    std::vector<int> descriptors;
    for (const std::string& path : paths) descriptors.push_back(files.get(path));
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(files.get(paths[i]), descriptors[i]);
}

TEST_F(OpenFilesTest, MissingFileAnswersMinusOneAndKeepsTheOthers) {
    OpenFiles files(4);
    files.get(paths[0]);
    EXPECT_EQ(files.get(folder.file("missing")), -1);
    EXPECT_TRUE(files.holds(paths[0]));
    EXPECT_EQ(files.size(), 1u);
}

// Out of descriptors (the rest of the program took them), the set gives back its own
// least recently used one rather than failing.
TEST_F(OpenFilesTest, OutOfDescriptorsClosesItsOwnLeastRecentlyUsed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Only free functions from here: the sanitizers' own checks may need
            // descriptors too.
            OpenFiles files(100);
            for (int i = 0; i < 3; ++i) files.get(paths[i]);
            // No descriptor left beyond those open now.
            const int highest = dup(0);
            close(highest);
            rlimit limit {};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(highest);
            setrlimit(RLIMIT_NOFILE, &limit);
            const bool opened = files.get(paths[5]) >= 0 && firstByte(files, paths[5]) == '5';
            _exit(opened && !files.holds(paths[0]) && files.holds(paths[2]) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace zsp::test
