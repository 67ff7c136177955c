// Extended attributes of native files, as the system keeps them: values with
// any bytes, missing ones, and what python's os module sees of ours.

#include "storage/FExtendedAttribute.h"
#include "storage/FNPath.h"
#include "storage/tests/FileTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FExtendedAttributeTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile(folder.file("f"), "data");
        if (!FExtendedAttribute::write(&path, "user.tarvex.probe", "", 0))
            GTEST_SKIP() << "this file system keeps no extended attributes";
    }

    testsupport::TemporaryFolder folder;
    FNPath path { folder.file("f").c_str(), FNPath::fileKind };
};

TEST_F(FExtendedAttributeTest, ValuesOfAnyBytesComeBackWhole) {
    for (const std::string& value : { std::string("\0\x01\xff\0", 4), std::string(2000, 'x'), std::string() }) {
        ASSERT_TRUE(
            FExtendedAttribute::write(&path, "user.tarvex.value", value.data(), static_cast<int>(value.size())));
        std::string back = "stale";
        ASSERT_TRUE(FExtendedAttribute::read(&path, "user.tarvex.value", back));
        EXPECT_EQ(back, value);
    }
}

TEST_F(FExtendedAttributeTest, MissingAttributesAndFilesAreNotRead) {
    std::string back = "stale";
    EXPECT_FALSE(FExtendedAttribute::read(&path, "user.tarvex.none", back));
    EXPECT_TRUE(back.empty());
    FNPath missing(folder.file("missing").c_str(), FNPath::fileKind);
    EXPECT_FALSE(FExtendedAttribute::read(&missing, "user.tarvex.probe", back));
    EXPECT_FALSE(FExtendedAttribute::write(&missing, "user.tarvex.probe", "1", 1));
    EXPECT_TRUE(FExtendedAttribute::remove(&path, "user.tarvex.none"));
    EXPECT_TRUE(FExtendedAttribute::remove(&path, "user.tarvex.probe"));
    EXPECT_FALSE(FExtendedAttribute::read(&path, "user.tarvex.probe", back));
    const std::string tooLarge(FExtendedAttribute::largestValue + 1, 'x');
    EXPECT_FALSE(
        FExtendedAttribute::write(&path, "user.tarvex.big", tooLarge.data(), static_cast<int>(tooLarge.size())));
}

TEST_F(FExtendedAttributeTest, PeerPythonSeesTheAttributeWeWrote) {
    ASSERT_TRUE(FExtendedAttribute::write(&path, "user.tarvex.seen", "a\0b", 3));
    const std::string seen = testsupport::runCommand(
        "python3 -c \"import os, sys; print(os.getxattr(sys.argv[1], 'user.tarvex.seen').hex())\" '" +
        folder.file("f") + "' 2>&1");
    EXPECT_EQ(seen, "610062\n");
}

}  // namespace
