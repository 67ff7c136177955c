// The program's own file dialog: what it lists, and a file chosen by typing
// its name and Return.

#include "gui/windows/UFileDialog.h"
#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/tests/WindowFixture.h"
#include "gui/values/UValue.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"
#include "platform/win/Keys.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

namespace {

class FileDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UFileSelector::setDialog(&dialog);
        for (const char* name : { "x.wav", "Y.WAV", "z.aiff", "notes.txt" }) std::ofstream(folder.file(name)) << "a";
        testsupport::runCommand("mkdir " + folder.file("Takes") + " && ln -s " + folder.file("x.wav") + " " +
                                folder.file("link.wav"));
    }

    void TearDown() override {
        UFileSelector::setDialog(nullptr);
        WindowTest::TearDown();
    }

    // One key per character, 10 ms apart from the delay on; the next free delay.
    std::int64_t typeText(const std::string& text, std::int64_t at) {
        for (char c : text) {
            const int key = std::isalpha(static_cast<unsigned char>(c)) ? std::toupper(c) : c;
            backend->pressKey(key, static_cast<char32_t>(c), false, at);
            backend->releaseKey(key, false, at + ms);
            at += 10 * ms;
        }
        return at;
    }

    testsupport::TemporaryFolder folder;
    UFileDialog dialog;
    const FFileType wave { "Wave", "WAVE", "wav" };
};

TEST_F(FileDialogTest, TheListShowsFoldersFirstAndTheFilesOfTheChosenEntryWhateverTheirCase) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    EXPECT_EQ(window->getListedNames(), (std::vector<std::string> { "..", "Takes", "Y.WAV", "link.wav", "x.wav" }));
    EXPECT_EQ(window->getTitle(), ("Open - [" + folder.getPath() + "]").c_str());
    window->close();
}

TEST_F(FileDialogTest, TheTypeMenuOffersEveryEntryAndChoosingOneRelistsTheFolder) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    const UFileSelectorFilter& filter = selector.getFilter();
    ASSERT_GE(filter.getCount(), 2);
    const int anyType = filter.getCount() - 1;
    ASSERT_EQ(filter.getEntry(anyType).text, UFileSelectorFilter::anyTypeText);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    UOptionMenu* types = window->getTypeMenu();
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->getMenu()->getItemCount(), filter.getCount());
    CmText shown;
    types->getText(shown);
    EXPECT_STREQ(shown.getChars(), filter.getEntry(0).text.c_str());
    types->getValueObject()->userSetValue(anyType);
    EXPECT_EQ(window->getAnswer().entry, anyType);
    EXPECT_EQ(window->getListedNames(),
              (std::vector<std::string> { "..", "Takes", "Y.WAV", "link.wav", "notes.txt", "x.wav", "z.aiff" }));
    types->getText(shown);
    EXPECT_STREQ(shown.getChars(), UFileSelectorFilter::anyTypeText);
    types->getValueObject()->userSetValue(0);
    EXPECT_EQ(window->getListedNames(), (std::vector<std::string> { "..", "Takes", "Y.WAV", "link.wav", "x.wav" }));
    window->close();
}

TEST_F(FileDialogTest, AWaveChosenByTypingItsNameAndReturn) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    const std::int64_t at = typeText("x.wav", 100 * ms);
    backend->pressKey(win::VK_RETURN, '\r', false, at + 20 * ms);
    backend->releaseKey(win::VK_RETURN, false, at + 21 * ms);
    ASSERT_EQ(selector.run(), 1);
    EXPECT_EQ(selector.getPath(0)->fullPath(), folder.file("x.wav").c_str());
    EXPECT_EQ(selector.getChosenType(), selector.getFileType(0));
}

}  // namespace
