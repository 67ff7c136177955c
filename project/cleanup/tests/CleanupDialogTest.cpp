// "Cleanup Tarvex Project Folders" on the headless window system: a scan on
// its thread over a mktemp -d tree fills the list and shows the disk space of
// every listed file; Cancel during the reading of a pool (a pool file under
// another process's lease, whose open waits until the test lets it go) keeps
// what was found; the search folder choice; deleting after the one question.

#include "audioprocess/PReadingDocuments.h"
#include "collect/CmText.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "project/cleanup/PCleanupDialog.h"
#include "project/cleanup/PCleanupScan.h"
#include "project/cleanup/tests/CleanupFixture.h"
#include "storage/FNFileSystem.h"
#include "storage/UTranslator.h"
#include "testsupport/LeasedFile.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The translation table of this run gives two of the scan's phases words of
// their own (texts keep the first translation they get, so the table is
// there from the start): the dialog shows the phases the thread posts translated.
constexpr const char* cleanupReadingShown { "Reading the projects found..." };
constexpr const char* cleanupFinishedShown { "Files nobody uses:" };

class CleanupTranslations : public testing::Environment {
public:
    void SetUp() override {
        UTranslator* translator = UTranslator::get();
        ASSERT_NE(translator, nullptr);
        translator->setLanguageCode("us");
        const std::string table = std::string("<LanguageTable><language key=\"us\">American English</language>"
                                              "</LanguageTable><StringTable><String Key=\"") +
                                  PCleanupScan::readingText + "\"><us>" + cleanupReadingShown +
                                  "</us></String><String Key=\"" + PCleanupScan::finishedText + "\"><us>" +
                                  cleanupFinishedShown + "</us></String></StringTable>";
        ASSERT_TRUE(translator->loadTable(table.data(), static_cast<int>(table.size())));
    }
};

[[maybe_unused]] testing::Environment* const cleanupTranslations =
    testing::AddGlobalTestEnvironment(new CleanupTranslations);

class CleanupDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        tree = std::make_unique<CleanupTree>();
    }
    void TearDown() override {
        dialog.reset();
        tree.reset();
        WindowTest::TearDown();
    }
    PCleanupDialog* open() {
        dialog.reset(new PCleanupDialog(CleanupTree::projectTypes()));
        dialog->setSearchFolder(tree->folderPath("").get());
        return dialog.get();
    }
    void press(std::int32_t tag) {
        dialog->getButton(tag)->getValueObject()->userSetValue(1);
        pump();
    }
    // Runs the loop until the scan has posted its end.
    bool scanEnds() {
        return testsupport::waitUntil(
            [&] {
                pump();
                return !dialog->isScanning();
            },
            20s, 5ms);
    }
    static std::string text(ULabel* label) { return label->getTitle().getChars(); }
    static std::string diskSpace(double bytes) {
        CmText size;
        FNFileSystem::formatByteSize(bytes, size);
        return std::string(PCleanupDialog::diskSpaceText) + size.getChars();
    }

    std::unique_ptr<CleanupTree> tree;
    FSharedHolder<PCleanupDialog> dialog;
};

}  // namespace

TEST_F(CleanupDialogTest, TheDialogStartsIdleOverAllDrives) {
    FSharedHolder<PCleanupDialog> fresh(new PCleanupDialog(CleanupTree::projectTypes()));
    EXPECT_EQ(fresh->getTitle(), PCleanupDialog::titleText);
    EXPECT_EQ(fresh->getWidth(), PCleanupDialog::dialogWidth);
    EXPECT_EQ(text(fresh->getFolderLabel()), "All");
    EXPECT_EQ(text(fresh->getStatusLine()), PCleanupScan::idleText);
    EXPECT_FALSE(fresh->getButton(PCleanupDialog::selectAllTag)->isEnabled());
    EXPECT_FALSE(fresh->getButton(PCleanupDialog::deleteTag)->isEnabled());
    EXPECT_TRUE(fresh->getButton(PCleanupDialog::startTag)->isEnabled());
    EXPECT_TRUE(fresh->canClose());
}

TEST_F(CleanupDialogTest, AScanListsTheTreeAndTheDiskSpaceOfEveryListedFile) {
    const std::set<std::string> expected = tree->makeTree();
    open();
    press(PCleanupDialog::startTag);
    ASSERT_TRUE(scanEnds());
    EXPECT_EQ(text(dialog->getStatusLine()), cleanupFinishedShown) << "the posted phase, translated";
    std::set<std::string> rows;
    double bytes = 0.0;
    for (const auto& path : dialog->getResults()) {
        rows.insert(path->fullPath().getChars());
        bytes += static_cast<double>(std::filesystem::file_size(path->fullPath().getChars()));
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(dialog->getFileList()->getRowCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(text(dialog->getDetailLine()), diskSpace(bytes));
    EXPECT_TRUE(dialog->getButton(PCleanupDialog::selectAllTag)->isEnabled());
    EXPECT_FALSE(dialog->getButton(PCleanupDialog::deleteTag)->isEnabled()) << "nothing selected yet";
    dialog->getFileList()->selectRow(0);
    press(PCleanupDialog::selectAllTag);
    EXPECT_TRUE(dialog->getButton(PCleanupDialog::deleteTag)->isEnabled());
    EXPECT_EQ(text(dialog->getDetailLine()), diskSpace(bytes)) << "all listed files, whatever the selection";
    EXPECT_EQ(dialog->getButton(PCleanupDialog::closeTag)->getTitle(), "Close");
    EXPECT_FALSE(isReadingDocuments());
}

// A pool file under another process's write lease holds the scan in its opening until the
// test lets the lease go, as a file server's file would.
TEST_F(CleanupDialogTest, CancelDuringTheReadingKeepsWhatWasFoundAndClearsTheSwitch) {
    tree->makeTree();
    const std::string blocking = tree->file("Blocking/Blocking.tpl");
    std::filesystem::create_directories(tree->file("Blocking"));
    std::ofstream(blocking) << "not a pool";
    testsupport::LeasedFile lease(blocking);
    if (!lease.isHeld()) GTEST_SKIP() << "the tree's disk grants no leases";
    open();
    press(PCleanupDialog::startTag);
    EXPECT_FALSE(dialog->canClose()) << "no closing while the scan runs";
    EXPECT_EQ(dialog->getButton(PCleanupDialog::closeTag)->getTitle(), "Cancel");
    EXPECT_FALSE(dialog->getButton(PCleanupDialog::startTag)->isEnabled());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            pump();
            return text(dialog->getStatusLine()) == cleanupReadingShown;
        },
        20s, 5ms));
    EXPECT_TRUE(isReadingDocuments());
    // The scan may also stop at a pool read before the leased file and never open it.
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        lease.letGo();
    });
    press(PCleanupDialog::closeTag);
    release.join();
    EXPECT_FALSE(dialog->isScanning()) << "Cancel waits for the scan's end";
    EXPECT_EQ(text(dialog->getStatusLine()), PCleanupScan::idleText);
    EXPECT_FALSE(isReadingDocuments());
    std::set<std::string> rows;
    for (const auto& path : dialog->getResults()) rows.insert(path->fullPath().getChars());
    EXPECT_EQ(rows.count(tree->file("Song/Images/orphan.peak")), 1u) << "found before the cancel";
    EXPECT_EQ(rows.count(tree->file("Song/Audio/unused.wav")), 0u) << "the work folders were never scanned";
    EXPECT_TRUE(dialog->getButton(PCleanupDialog::startTag)->isEnabled());
    EXPECT_EQ(dialog->getButton(PCleanupDialog::closeTag)->getTitle(), "Close");
    EXPECT_TRUE(dialog->canClose());
}

TEST_F(CleanupDialogTest, TheSearchFolderIsChosenAndACancelledChoiceMeansAll) {
    dialog.reset(new PCleanupDialog(CleanupTree::projectTypes()));
    PCleanupDialog* fresh = dialog.get();
    tree->user.folders = { tree->file("Chosen") };
    press(PCleanupDialog::searchFolderTag);
    EXPECT_EQ(tree->user.titles.back(), PCleanupDialog::folderTitle);
    EXPECT_EQ(text(fresh->getFolderLabel()), tree->file("Chosen"));
    press(PCleanupDialog::searchFolderTag);
    EXPECT_EQ(text(fresh->getFolderLabel()), "All");
    EXPECT_EQ(fresh->getSearchFolder(), nullptr);
}

TEST_F(CleanupDialogTest, DeleteAsksOnceWithTheCountAndDeletesOnlyWhenAllowed) {
    const std::set<std::string> expected = tree->makeTree();
    open();
    press(PCleanupDialog::startTag);
    ASSERT_TRUE(scanEnds());
    press(PCleanupDialog::selectAllTag);
    tree->user.buttons = { 2 };
    press(PCleanupDialog::deleteTag);
    ASSERT_EQ(tree->user.texts.size(), 1u);
    EXPECT_EQ(tree->user.texts[0].rfind("Delete " + std::to_string(expected.size()) + " file(s) (", 0), 0u)
        << tree->user.texts[0];
    for (const std::string& path : expected) EXPECT_TRUE(std::filesystem::exists(path)) << "refused: " << path;
    tree->user.buttons = { 1 };
    press(PCleanupDialog::deleteTag);
    for (const std::string& path : expected) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(dialog->getResults().empty());
    EXPECT_EQ(dialog->getFileList()->getRowCount(), 0);
    EXPECT_EQ(tree->user.texts.size(), 2u) << "no failure reported";
    EXPECT_TRUE(std::filesystem::exists(tree->file("Song/Audio/used.wav")));
}
