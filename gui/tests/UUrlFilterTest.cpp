// The two object filters between native paths and "file" URLs, as the
// program's converter runs them after its start-up hooks.

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FUrl.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UNativePathToUrlFilter.h"
#include "gui/dragdrop/UUrlToNativePathFilter.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UUrlFilterTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        converter = UConverter::getCurrent();
        ASSERT_NE(converter, nullptr);
    }

    std::string urlOf(const char* nativePath) const {
        const FNPath path(nativePath, FNPath::fileKind);
        const FSharedHolder<CmObject> url(converter->convert(&path, "FUrl"));
        if (!url) return "(none)";
        EXPECT_TRUE(url->isKindOf("FUrl"));
        return static_cast<FUrl*>(url.get())->getNameText().getChars();
    }

    std::string pathOf(const char* urlText) const {
        const FUrl url(urlText);
        const FSharedHolder<CmObject> path(converter->convert(&url, "FNPath"));
        if (!path) return "(none)";
        EXPECT_TRUE(static_cast<FNPath*>(path.get())->isFile());
        return static_cast<FNPath*>(path.get())->fullPath().getChars();
    }

    UConverter* converter { nullptr };
};

}  // namespace

TEST_F(UUrlFilterTest, NativePathsBecomeFileUrls) {
    EXPECT_EQ(urlOf("C:/a b/c.wav"), "file:///C%3a/a%20b/c.wav");
    EXPECT_EQ(urlOf("/home/ann/Take 1 (50%).wav"), "file:///home/ann/Take%201%20%2850%25%29.wav");
    EXPECT_EQ(urlOf("/back\\slash/x.wav"), "file:///back%5cslash/x.wav") << "a '\\' is part of a name here";
    EXPECT_EQ(urlOf("relative/x.wav"), "(none)");
    const FNPath path("/a/b.wav", FNPath::fileKind);
    const FSharedHolder<CmObject> url(converter->convert(&path, "FUrl"));
    ASSERT_TRUE(url);
    EXPECT_STREQ(static_cast<FUrl*>(url.get())->getScheme().getChars(), "file");
    EXPECT_TRUE(static_cast<FUrl*>(url.get())->getHost().isEmpty());
    EXPECT_STREQ(static_cast<FUrl*>(url.get())->getPath().getChars(), "a/b.wav");
}

TEST_F(UUrlFilterTest, FileUrlsOfThisMachineBecomeNativePaths) {
    EXPECT_EQ(pathOf("file:///C:/x%20y.wav"), "C:/x y.wav");
    EXPECT_EQ(pathOf("file:///home/ann/Take%201.wav"), "/home/ann/Take 1.wav");
    EXPECT_EQ(pathOf("file://localhost/etc/x%4a%4A"), "/etc/xJJ");
    EXPECT_EQ(pathOf("file://LocalHost/x"), "/x");
    EXPECT_EQ(pathOf("file://server/share/x.wav"), "(none)") << "a file on another machine";
    EXPECT_EQ(pathOf("http:///x.wav"), "(none)");
    EXPECT_EQ(pathOf("FILE:///x.wav"), "(none)") << "the scheme by the text comparison";
    EXPECT_EQ(pathOf("file:///bad%zzescape"), "(none)");
    EXPECT_EQ(pathOf("file:///cut%00short"), "(none)");
}

TEST_F(UUrlFilterTest, NativePathsGoThereAndBack) {
    for (const char* native :
         { "/home/ann/Ünïcødé/Take #1 & 2.wav", "C:/Audio/x.wav", "//server/share/y.wav", "/back\\slash/z.wav" }) {
        const FNPath path(native, FNPath::fileKind);
        const FSharedHolder<CmObject> url(converter->convert(&path, "FUrl"));
        ASSERT_TRUE(url) << native;
        const FSharedHolder<CmObject> back(converter->convert(url.get(), "FNPath"));
        ASSERT_TRUE(back) << native;
        EXPECT_TRUE(back->isEqual(&path)) << native;
    }
}
