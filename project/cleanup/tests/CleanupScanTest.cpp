// The cleanup's search over a tree made with mktemp -d: what it lists (audio
// nobody uses in the project folders, peak files of no audio, unreadable
// pools), what it keeps off the list (used and fade files, matched peak files,
// the files a partly missing pool still uses), the symbolic link loop, and a
// cancelled scan, which keeps what it found and clears the reading switch.

#include "audioprocess/PReadingDocuments.h"
#include "project/cleanup/PCleanupScan.h"
#include "project/cleanup/tests/CleanupFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class ScanRecorder : public PCleanupScan::Listener {
public:
    void status(const char* text) override {
        statuses.emplace_back(text);
        if (onStatus) onStatus(statuses.back());
    }
    void detail(const char* text) override { details.emplace_back(text); }

    std::vector<std::string> statuses;
    std::vector<std::string> details;
    std::function<void(const std::string&)> onStatus;
};

class CleanupScanTest : public ::testing::Test {
protected:
    CleanupTree tree;
    std::atomic<bool> cancel { false };
};

}  // namespace

TEST_F(CleanupScanTest, TheListingIsTheUnreferencedFilesOfTheTree) {
    const std::set<std::string> expected = tree.makeTree();
    PCleanupScan scan(tree.folderPath("").get(), CleanupTree::projectTypes(), cancel);
    ScanRecorder recorder;
    ASSERT_TRUE(scan.run(recorder));
    EXPECT_EQ(CleanupTree::listed(scan), expected);
    const std::set<std::string> listed = CleanupTree::listed(scan);
    EXPECT_EQ(listed.count(tree.file("Song/Audio/used.wav")), 0u) << "the project's clip";
    EXPECT_EQ(listed.count(tree.file("Song/Edits/fade.wav")), 0u) << "the event's fade file";
    EXPECT_EQ(listed.count(tree.file("Library/kept.wav")), 0u) << "a partly missing pool still uses its clip";
    EXPECT_EQ(listed.count(tree.file("Song/Images/used.peak")), 0u) << "a peak file of an audio file found";
    EXPECT_EQ(listed.count(tree.file("Peaks/twice.peak")), 1u - listed.count(tree.file("Peaks/Older/twice.peak")))
        << "of two peak files of one audio file exactly one is listed";
    EXPECT_EQ(recorder.statuses, (std::vector<std::string> { PCleanupScan::matchingText, PCleanupScan::readingText,
                                                             PCleanupScan::scanningText }));
    EXPECT_FALSE(isReadingDocuments());
    std::set<std::string> work;
    for (const auto& folder : scan.getWorkFolders()) work.insert(folder->fullPath().getChars());
    EXPECT_EQ(work, (std::set<std::string> { tree.file("Library"), tree.file("Song") }));
}

TEST_F(CleanupScanTest, ASearchFolderKeepsTheScanInsideIt) {
    tree.makeTree();
    PCleanupScan scan(tree.folderPath("Library").get(), CleanupTree::projectTypes(), cancel);
    ScanRecorder recorder;
    ASSERT_TRUE(scan.run(recorder));
    EXPECT_EQ(CleanupTree::listed(scan), (std::set<std::string> { tree.file("Library/stray.wav") }));
}

// The cancel flag is read at folders, before each peak file, after each pool,
// around each project and at each entry of the work folders.
TEST_F(CleanupScanTest, ACancelledScanKeepsWhatItFoundAndClearsTheReadingSwitch) {
    tree.makeTree();
    struct Case {
        const char* cancelAt;
        bool orphanListed;
    };
    for (const Case& c : { Case { PCleanupScan::matchingText, false }, Case { PCleanupScan::readingText, true },
                           Case { PCleanupScan::scanningText, true } }) {
        cancel = false;
        PCleanupScan scan(tree.folderPath("").get(), CleanupTree::projectTypes(), cancel);
        ScanRecorder recorder;
        bool switchDuringReading = false;
        recorder.onStatus = [&](const std::string& text) {
            if (text == c.cancelAt) cancel = true;
            if (text == PCleanupScan::readingText) switchDuringReading = isReadingDocuments();
        };
        EXPECT_FALSE(scan.run(recorder)) << c.cancelAt;
        EXPECT_FALSE(isReadingDocuments()) << c.cancelAt;
        EXPECT_EQ(CleanupTree::listed(scan).count(tree.file("Song/Images/orphan.peak")), c.orphanListed ? 1u : 0u)
            << c.cancelAt;
        if (std::string(c.cancelAt) == PCleanupScan::readingText) {
            EXPECT_TRUE(switchDuringReading);
        }
    }
}

// A moved or copied project still names its fade file in the old place: the
// pool's mappers find it in the project's new folder, and it is not listed there.
TEST_F(CleanupScanTest, AMovedOrCopiedProjectsFadeFileIsFoundInItsNewFolder) {
    struct Case {
        const char* how;
        bool copied;
    };
    for (const Case& c : { Case { "moved", false }, Case { "copied", true } }) {
        SCOPED_TRACE(c.how);
        CleanupTree own;
        own.makeProject();
        const std::string unused = own.wave("Song/Audio/unused.wav", 3000);
        std::filesystem::copy(own.file("Song"), own.file("Copy"), std::filesystem::copy_options::recursive);
        if (!c.copied) std::filesystem::remove_all(own.file("Song"));
        PCleanupScan scan(own.folderPath("").get(), CleanupTree::projectTypes(), cancel);
        ScanRecorder recorder;
        ASSERT_TRUE(scan.run(recorder));
        std::set<std::string> expected { own.file("Copy/Audio/unused.wav") };
        if (c.copied) expected.insert(unused);
        EXPECT_EQ(CleanupTree::listed(scan), expected);
        EXPECT_TRUE(std::filesystem::exists(own.file("Copy/Edits/fade.wav"))) << "a relocated file is nobody's own";
    }
}

TEST_F(CleanupScanTest, AnEmptyFolderListsNothing) {
    PCleanupScan scan(tree.folderPath("").get(), CleanupTree::projectTypes(), cancel);
    ScanRecorder recorder;
    EXPECT_TRUE(scan.run(recorder));
    EXPECT_TRUE(scan.getResults().empty());
}
