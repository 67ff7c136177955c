// The program's own file dialog: what it lists, and a file chosen by typing
// its name and Return.

#include "gui/windows/UFileDialog.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FFileType.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFolderListing.h"
#include "platform/win/Keys.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A caller's view in the dialog: notes each event and the name of its path.
class AddedView : public UView {
public:
    AddedView() : UView(URect(0, 0, 100, 60), "added view") { }

    int handleMessage(FMessage* message) override {
        if (!message->isNamed(UFileSelector::messageName)) return UView::handleMessage(message);
        auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(UFileSelector::typeAttribute));
        std::string event = type ? type->getChars() : "?";
        if (auto* path = dynamic_cast<FNPath*>(message->getObjectAttribute(UFileSelector::selectedPathAttribute)))
            event += std::string(" ") + path->getNameText().getChars();
        events.push_back(event);
        return 1;
    }

    std::vector<std::string> events;
};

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

TEST_F(FileDialogTest, SeveralFilesAreSelectedTogetherOnlyWhenSeveralMayBeOpened) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    struct Case {
        int mode;
        const char* shown;
        std::vector<std::string> names;
    };
    const Case cases[] {
        { UFileSelectorFilter::openSeveral, "\"Y.WAV\" \"x.wav\"", { "Y.WAV", "x.wav" } },
        { UFileSelectorFilter::openOne, "x.wav", { "x.wav" } },
    };
    for (const Case& c : cases) {
        UFileSelector selector(c.mode, "Open", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        const std::vector<std::string>& listed = window->getListedNames();
        const auto rowOf = [&](const char* name) {
            return static_cast<int>(std::find(listed.begin(), listed.end(), name) - listed.begin());
        };
        window->getList()->selectRow(rowOf("Y.WAV"));
        window->getList()->selectRow(rowOf("x.wav"));
        FDependencies::getGlobal()->flushDeferred(nullptr);
        CmText shown;
        window->getNameField()->getText(shown);
        EXPECT_STREQ(shown.getChars(), c.shown) << "mode " << c.mode;
        window->confirm();
        EXPECT_TRUE(window->isConfirmed());
        EXPECT_EQ(window->getAnswer().names, c.names) << "mode " << c.mode;
        window->close();
    }
}

TEST_F(FileDialogTest, AClickAndACtrlClickInTheListPickTwoFilesWhenSeveralMayBeOpened) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openSeveral, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    window->show();
    pump();
    UMatrixView* list = window->getList();
    const std::vector<std::string>& listed = window->getListedNames();
    const auto pointOf = [&](const char* name) {
        const int row = static_cast<int>(std::find(listed.begin(), listed.end(), name) - listed.begin());
        URect cell;
        EXPECT_TRUE(list->getCellRect(0, row, cell)) << name;
        UPoint point(cell.left + 5, (cell.top + cell.bottom) / 2);
        list->getCellArea()->localToScreen(point);
        return win::Point { point.x, point.y };
    };
    backend->click(pointOf("Y.WAV"));
    pump();
    runFor(800 * ms);
    backend->pressKey(win::VK_CONTROL);
    pump();
    backend->click(pointOf("x.wav"));
    pump();
    backend->releaseKey(win::VK_CONTROL);
    pump();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    CmText shown;
    window->getNameField()->getText(shown);
    EXPECT_STREQ(shown.getChars(), "\"Y.WAV\" \"x.wav\"");
    window->confirm();
    EXPECT_EQ(window->getAnswer().names, (std::vector<std::string> { "Y.WAV", "x.wav" }));
    window->close();
}

TEST_F(FileDialogTest, TypedNamesInQuotesAreSeveralNamesOnlyWhenSeveralMayBeOpened) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    struct Case {
        int mode;
        std::string typed;
        std::vector<std::string> names;
    };
    const Case cases[] {
        { UFileSelectorFilter::openSeveral, "\"take 1.wav\" \"x.wav\"", { "take 1.wav", "x.wav" } },
        { UFileSelectorFilter::openSeveral, "\"x.wav\"", { "x.wav" } },
        { UFileSelectorFilter::openSeveral, "\"\" \"x.wav", {} },
        { UFileSelectorFilter::openSeveral, "x.wav", { "x.wav" } },
        { UFileSelectorFilter::openOne, "\"a\" \"b\"", { "\"a\" \"b\"" } },
    };
    for (const Case& c : cases) {
        UFileSelector selector(c.mode, "Open", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        EXPECT_EQ(window->namesOf(c.typed), c.names) << c.typed;
        window->close();
    }
}

// Run as a user who may not read the folder "Locked" (root reads every folder).
TEST_F(FileDialogTest, AnUnreadableFolderIsListedAndOpensEmptyWithTheWayBack) {
    const std::string locked = folder.file("Locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    ASSERT_TRUE(testsupport::handToUnprivileged(folder.getPath()));
    enum Outcome { listedAll = 0, readable = 1, wrongList = 2, wrongInside = 3, wrongBack = 4 };
    const int outcome = testsupport::runInChild([&] {
        if (!testsupport::becomeUnprivileged()) return testsupport::childRefused;
        if (access(locked.c_str(), R_OK) == 0) return static_cast<int>(readable);
        FNPath start(folder.getPath().c_str(), FNPath::folderKind);
        UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        const std::vector<std::string> outside { "..", "Locked", "Takes", "Y.WAV", "link.wav", "x.wav" };
        if (window->getListedNames() != outside) return static_cast<int>(wrongList);
        window->showFolder(locked);
        if (window->getListedNames() != std::vector<std::string> { ".." }) return static_cast<int>(wrongInside);
        window->showFolder(folder.getPath());
        if (window->getListedNames() != outside) return static_cast<int>(wrongBack);
        window->close();
        return static_cast<int>(listedAll);
    });
    ASSERT_NE(outcome, testsupport::childRefused) << "the child could not drop root";
    EXPECT_NE(outcome, readable) << "the child still read the locked folder";
    EXPECT_NE(outcome, wrongList) << "the locked folder is listed among the folders, the files as before";
    EXPECT_NE(outcome, wrongInside) << "inside it only the way back is listed";
    EXPECT_NE(outcome, wrongBack);
    EXPECT_EQ(outcome, listedAll);
}

}  // namespace

namespace {

TEST_F(FileDialogTest, TheAddedViewSpansTheListUnderTheFieldsAndHearsTheSelectedFile) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    struct Case {
        int mode;
        bool shown;
    };
    const Case cases[] = { { UFileSelectorFilter::openOne, true },
                           { UFileSelectorFilter::save, true },
                           { UFileSelectorFilter::chooseOrCreateFolder, false } };
    for (const Case& c : cases) {
        FSharedHolder<AddedView> added(new AddedView);
        UFileSelector selector(c.mode, "Files", &wave, &start);
        selector.setAddedView(added.get());
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->show();
        pump();
        const int extra = c.shown ? 60 + UFileDialogWindow::addedViewAllowance : 0;
        EXPECT_EQ(window->getHeight(), UFileDialogWindow::dialogHeight + extra) << "mode " << c.mode;
        if (!c.shown) {
            EXPECT_EQ(window->getAddedView(), nullptr);
            EXPECT_EQ(added->getSuperview(), nullptr) << "a folder to create shows no added view";
            window->close();
            continue;
        }
        ASSERT_EQ(window->getAddedView(), added.get()) << "mode " << c.mode;
        EXPECT_EQ(added->getSuperview(), window.get());
        const URect& frame = added->getFrame();
        EXPECT_EQ(frame.getHeight(), 60) << "the view keeps its height";
        EXPECT_EQ(frame.left, window->getList()->getFrame().left);
        EXPECT_EQ(frame.right, window->getList()->getFrame().right);
        EXPECT_GE(frame.top, window->getTypeMenu()->getFrame().bottom) << "under the name and type fields";
        EXPECT_LT(frame.bottom, window->getHeight());
        added->events.clear();
        const std::vector<std::string>& listed = window->getListedNames();
        window->getList()->selectRow(
            static_cast<int>(std::find(listed.begin(), listed.end(), "x.wav") - listed.begin()));
        FDependencies::getGlobal()->flushDeferred(nullptr);
        if (c.mode == UFileSelectorFilter::openOne) {
            EXPECT_EQ(added->events, (std::vector<std::string> { "NewSelectedPath x.wav" }));
        }
        window->close();
        EXPECT_EQ(added->getSuperview(), nullptr) << "the view leaves with the dialog and stays the caller's";
    }
}

TEST_F(FileDialogTest, TheDialogOpensWhereTheLastOneClosedOrAtItsFirstPlace) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    const auto locationOf = [](const UWindow* window) {
        UPoint at;
        window->getLocation(at);
        return at;
    };
    FSharedHolder<UFileDialogWindow> first(new UFileDialogWindow(&selector, answer));
    EXPECT_EQ(locationOf(first.get()), UPoint(UFileSelector::defaultLeft, UFileSelector::defaultTop))
        << "nothing kept yet";
    first->setLocation(UPoint(40, 50));
    first->close();
    auto* kept = static_cast<UPoint*>(
        defaults->getObject(UFileSelector::placementSection, UFileSelector::locationKey, "UPoint"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, UPoint(40, 50));
    FSharedHolder<UFileDialogWindow> next(new UFileDialogWindow(&selector, answer));
    EXPECT_EQ(locationOf(next.get()), UPoint(40, 50));
    next->close();
}

// A path typed into the name field: absolute as it is, relative below the
// folder shown; a folder is gone into, a file is chosen in its own folder.
TEST_F(FileDialogTest, ATypedPathGoesToItsFolderOrChoosesItsFile) {
    testsupport::TemporaryFolder elsewhere;
    testsupport::runCommand("mkdir " + elsewhere.file("Song"));
    std::ofstream(elsewhere.file("Song/tone.wav")) << "a";
    std::ofstream(folder.file("Takes/take.wav")) << "a";
    struct Case {
        std::string typed;
        // The folder shown after it, and the names the dialog ends with (none: it stays open).
        std::string folder;
        std::vector<std::string> names;
    };
    const Case cases[] {
        { elsewhere.file("Song"), elsewhere.file("Song"), {} },
        { elsewhere.file("Song") + "/", elsewhere.file("Song"), {} },
        { elsewhere.file("Song/tone.wav"), elsewhere.file("Song"), { "tone.wav" } },
        { "Takes/take.wav", folder.file("Takes"), { "take.wav" } },
        { "Takes/../Takes", folder.file("Takes"), {} },
    };
    for (const Case& c : cases) {
        UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, nullptr);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->getNameField()->getValueObject()->fromString(c.typed.c_str());
        FDependencies::getGlobal()->flushDeferred(nullptr);
        window->confirm();
        EXPECT_EQ(window->getAnswer().folder, c.folder) << c.typed;
        EXPECT_EQ(window->isConfirmed(), !c.names.empty()) << c.typed;
        if (window->isConfirmed()) {
            EXPECT_EQ(window->getAnswer().names, c.names) << c.typed;
        }
        window->close();
    }
}

// Through the selector, as the "Medium type not supported" report came: a
// folder's full path and OK goes there, a name then is chosen in it.
TEST_F(FileDialogTest, AFolderTypedAsAFullPathIsGoneIntoBeforeAFileThereIsChosen) {
    std::ofstream(folder.file("Takes/take.wav")) << "a";
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    const std::string takes = folder.file("Takes");
    std::string shownAfterFolder;
    {
        ModalScript script(controller, [&](UWindow* window) {
            auto* dialog = dynamic_cast<UFileDialogWindow*>(window);
            ASSERT_NE(dialog, nullptr);
            for (const std::string& typed : { takes, std::string("take.wav") }) {
                dialog->getNameField()->getValueObject()->fromString(typed.c_str());
                FDependencies::getGlobal()->flushDeferred(nullptr);
                dialog->confirm();
                if (shownAfterFolder.empty()) shownAfterFolder = dialog->getAnswer().folder;
            }
        });
        ASSERT_EQ(selector.run(), 1);
    }
    EXPECT_EQ(shownAfterFolder, folder.file("Takes"));
    EXPECT_EQ(selector.getPath(0)->fullPath(), folder.file("Takes/take.wav").c_str());
}

// A double click on a row, or Return in the list on it, goes into its folder or chooses its file.
TEST_F(FileDialogTest, ADoubleClickOrReturnOnARowOpensItsFolderOrChoosesItsFile) {
    std::ofstream(folder.file("Takes/take.wav")) << "a";
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    window->show();
    pump();
    UMatrixView* list = window->getList();
    const auto pointOf = [&](const char* name) {
        const std::vector<std::string>& listed = window->getListedNames();
        const int row = static_cast<int>(std::find(listed.begin(), listed.end(), name) - listed.begin());
        URect cell;
        EXPECT_TRUE(list->getCellRect(0, row, cell)) << name;
        UPoint point(cell.left + 5, (cell.top + cell.bottom) / 2);
        list->getCellArea()->localToScreen(point);
        return win::Point { point.x, point.y };
    };
    const auto doubleClick = [&](const char* name) {
        const win::Point point = pointOf(name);
        backend->click(point);
        backend->click(point, win::MouseButton::left, 50 * ms);
        runFor(200 * ms);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    };
    doubleClick("Takes");
    EXPECT_EQ(window->getAnswer().folder, folder.file("Takes")) << "a double click goes into a folder";
    EXPECT_FALSE(window->isConfirmed());
    doubleClick("..");
    EXPECT_EQ(window->getAnswer().folder, folder.getPath()) << "and back out";
    backend->click(pointOf("Takes"));
    runFor(800 * ms);
    EXPECT_EQ(controller->getFocusView(), list->getCellArea()) << "a click gives the list the keys";
    backend->pressKey(win::VK_RETURN, '\r');
    backend->releaseKey(win::VK_RETURN);
    pump();
    EXPECT_EQ(window->getAnswer().folder, folder.file("Takes")) << "Return goes into the selected folder";
    doubleClick("take.wav");
    EXPECT_TRUE(window->isConfirmed()) << "a double click chooses a file";
    EXPECT_EQ(window->getAnswer().folder, folder.file("Takes"));
    EXPECT_EQ(window->getAnswer().names, std::vector<std::string> { "take.wav" });
}

// Tab goes round the dialog through the list, and the arrows there fill the name field.
TEST_F(FileDialogTest, TabReachesTheListAndTheArrowKeysChooseItsRows) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    window->show();
    pump();
    controller->focusView(window->getNameField());
    pump();
    // One round of Tab from the name field, which ends back there.
    for (int presses = 0; presses < 8 && controller->getFocusView() != window->getList()->getCellArea(); ++presses) {
        backend->pressKey(win::VK_TAB, U'\t');
        backend->releaseKey(win::VK_TAB);
        pump();
        if (controller->getFocusView() == window->getNameField()) break;
    }
    ASSERT_EQ(controller->getFocusView(), window->getList()->getCellArea());
    // "..", "Takes", "Y.WAV", "link.wav", "x.wav": the fourth Down reaches the third file.
    for (int i = 0; i < 4; ++i) {
        backend->pressKey(win::VK_DOWN, 0, true);
        backend->releaseKey(win::VK_DOWN, true);
        pump();
    }
    FDependencies::getGlobal()->flushDeferred(nullptr);
    CmText shown;
    window->getNameField()->getText(shown);
    EXPECT_STREQ(shown.getChars(), "link.wav");
    window->close();
}

// Up, Backspace in an empty name field and the "Look in" menu of the folder's parents each
// climb; Backspace with a name typed edits the name. New Folder shows only where a folder
// may be named.
TEST_F(FileDialogTest, UpBackspaceAndTheLookInMenuClimbAndNewFolderShowsWhereAFolderMayBeNamed) {
    testsupport::runCommand("mkdir -p " + folder.file("Takes/Late"));
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    const struct {
        int mode;
        bool newFolder;
    } modes[] {
        { UFileSelectorFilter::openOne, false },
        { UFileSelectorFilter::openSeveral, false },
        { UFileSelectorFilter::save, true },
        { UFileSelectorFilter::chooseFolder, false },
        { UFileSelectorFilter::chooseOrCreateFolder, true },
    };
    for (const auto& c : modes) {
        UFileSelector selector(c.mode, "Pick", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        EXPECT_EQ(window->getNewFolderButton() != nullptr, c.newFolder) << "mode " << c.mode;
        EXPECT_NE(window->getUpButton(), nullptr) << "mode " << c.mode;
        EXPECT_NE(window->getLookInMenu(), nullptr) << "mode " << c.mode;
        window->close();
    }

    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.file("Takes/Late");
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    window->show();
    pump();
    UOptionMenu* lookIn = window->getLookInMenu();
    ASSERT_NE(lookIn, nullptr);
    const std::size_t depth = UFolderListing::chainOf(folder.file("Takes/Late")).size();
    EXPECT_EQ(lookIn->getMenu()->getItemCount(), static_cast<int>(depth)) << "the folder and each that holds it";
    CmText shown;
    lookIn->getText(shown);
    EXPECT_STREQ(shown.getChars(), folder.file("Takes/Late").c_str());
    lookIn->getValueObject()->userSetValue(2);
    EXPECT_EQ(window->getAnswer().folder, folder.getPath()) << "two up from the menu";
    lookIn->getText(shown);
    EXPECT_STREQ(shown.getChars(), folder.getPath().c_str()) << "the menu follows";

    window->showFolder(folder.file("Takes/Late"));
    window->getUpButton()->getValueObject()->userSetValue(1);
    EXPECT_EQ(window->getAnswer().folder, folder.file("Takes")) << "Up";
    EXPECT_EQ(window->getTitle(), ("Open - [" + folder.file("Takes") + "]").c_str());

    const auto backspace = [&] {
        backend->pressKey(win::VK_BACK, U'\b');
        backend->releaseKey(win::VK_BACK);
        pump();
    };
    controller->focusView(window->getNameField());
    pump();
    typeText("ab", 0);
    runFor(100 * ms);
    backspace();
    EXPECT_EQ(window->getAnswer().folder, folder.file("Takes")) << "Backspace edits a typed name";
    CmText typed;
    window->getNameField()->getText(typed);
    EXPECT_STREQ(typed.getChars(), "a");
    backspace();
    backspace();
    EXPECT_EQ(window->getAnswer().folder, folder.getPath()) << "and on an empty field goes up";
    window->close();
}

// A click on a column's title sorts the list by it, a second click the other way; the way up
// and the folders stay first.
TEST_F(FileDialogTest, AClickOnTheDateTitleSortsTheListByDateAndAgainTheOtherWay) {
    testsupport::runCommand("cd '" + folder.getPath() +
                            "' && touch -d '2020-01-01' x.wav && touch -d '2024-01-01' Y.WAV");
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &start);
    UFileSelectorDialog::Answer answer;
    answer.folder = folder.getPath();
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
    window->show();
    pump();
    UView* header = window->getList()->getHeaderView();
    ASSERT_NE(header, nullptr);
    int left = 0;
    for (int column = 0; column < UFolderListing::dateColumn; ++column)
        left += window->getColumns()->getColumnAt(column)->getWidth();
    UPoint point(left + UFileDialogWindow::dateColumnWidth / 2, header->getHeight() / 2);
    header->localToScreen(point);
    const auto clickTitle = [&] {
        backend->moveMouse({ point.x, point.y });
        runFor(100 * ms);
        backend->click({ point.x, point.y });
        runFor(800 * ms);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    };
    // The link has the date of the file it names; the tie goes by name.
    clickTitle();
    EXPECT_EQ(window->getListedNames(), (std::vector<std::string> { "..", "Takes", "link.wav", "x.wav", "Y.WAV" }));
    clickTitle();
    EXPECT_EQ(window->getListedNames(), (std::vector<std::string> { "..", "Takes", "Y.WAV", "x.wav", "link.wav" }));
    window->close();
}

// Saving keeps the name to save under while the user goes through the folders to the one to
// save in; the other modes empty the field, whose text named something of the folder left.
TEST_F(FileDialogTest, TheNameToSaveUnderStaysWhileTheUserGoesThroughTheFolders) {
    FNPath start(folder.getPath().c_str(), FNPath::folderKind);
    for (const int mode : { UFileSelectorFilter::save, UFileSelectorFilter::openOne }) {
        UFileSelector selector(mode, "Save", &wave, &start);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->show();
        pump();
        const auto shown = [&] {
            FDependencies::getGlobal()->flushDeferred(nullptr);
            CmText text;
            window->getNameField()->getText(text);
            return std::string(text.getChars() ? text.getChars() : "");
        };
        const auto type = [&](const char* text) {
            window->getNameField()->getValueObject()->fromString(text);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        };
        const std::string kept = mode == UFileSelectorFilter::save ? "Mix 1" : "";
        type("Mix 1");
        const std::vector<std::string>& listed = window->getListedNames();
        window->activateRow(static_cast<int>(std::find(listed.begin(), listed.end(), "Takes") - listed.begin()));
        EXPECT_EQ(window->getAnswer().folder, folder.file("Takes"));
        EXPECT_EQ(shown(), kept) << "into a folder, mode " << mode;
        type("Mix 1");
        window->getUpButton()->getValueObject()->userSetValue(1);
        EXPECT_EQ(shown(), kept) << "up, mode " << mode;
        type("Takes");
        window->confirm();
        EXPECT_EQ(window->getAnswer().folder, folder.file("Takes"));
        EXPECT_EQ(shown(), "") << "a folder's name typed to go into it goes, mode " << mode;
        window->close();
    }
}

// The next dialog opens as large as the last one was and, when its caller names no folder,
// in the folder the last confirmed dialog showed; a cancelled one changes no folder.
TEST_F(FileDialogTest, TheNextDialogKeepsTheSizeAndTheFolderLastChosen) {
    UFileSelector selector(UFileSelectorFilter::save, "Save", &wave, nullptr);
    const auto sizeOf = [](const UWindow* window) {
        UPoint size;
        window->getSize(size);
        return size;
    };
    UFileSelectorDialog::Answer unnamed;
    FSharedHolder<UFileDialogWindow> first(new UFileDialogWindow(&selector, unnamed));
    first->show();
    pump();
    EXPECT_EQ(sizeOf(first.get()), UPoint(UFileDialogWindow::dialogWidth, UFileDialogWindow::dialogHeight));
    first->setSize(UPoint(700, 520));
    first->showFolder(folder.file("Takes"));
    first->getNameField()->getValueObject()->fromString("mix");
    FDependencies::getGlobal()->flushDeferred(nullptr);
    CmText typed;
    first->getNameField()->getText(typed);
    EXPECT_STREQ(typed.getChars(), "mix");
    first->confirm();
    EXPECT_TRUE(first->isConfirmed());

    FSharedHolder<UFileDialogWindow> second(new UFileDialogWindow(&selector, unnamed));
    EXPECT_EQ(sizeOf(second.get()), UPoint(700, 520));
    EXPECT_EQ(second->getAnswer().folder, folder.file("Takes"));
    second->showFolder(folder.getPath());
    second->close();
    EXPECT_FALSE(second->isConfirmed());

    FSharedHolder<UFileDialogWindow> third(new UFileDialogWindow(&selector, unnamed));
    EXPECT_EQ(third->getAnswer().folder, folder.file("Takes")) << "the cancelled dialog's folder is not kept";
    third->close();
}

// A start remembered as a file's path (or a folder since removed) opens in the
// nearest folder there is, never inside the file.
TEST_F(FileDialogTest, TheDialogStartsInTheFolderOfARememberedFileNotInsideIt) {
    const struct {
        std::string remembered;
        std::string start;
    } cases[] {
        { folder.file("x.wav"), folder.getPath() },
        { folder.file("x.wav") + "/", folder.getPath() },
        { folder.file("Gone/Deeper"), folder.getPath() },
        { folder.file("Takes"), folder.file("Takes") },
    };
    for (const auto& c : cases) {
        FNPath remembered(c.remembered.c_str(), FNPath::folderKind);
        UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, &remembered);
        EXPECT_EQ(std::filesystem::path(selector.getStartFolder()).lexically_normal(),
                  std::filesystem::path(c.start).lexically_normal())
            << c.remembered;
    }
}

}  // namespace

// Saving over a proposed file opens with its name, less the extension the chosen type adds
// again, in the name field; a folder proposes no name.
TEST_F(FileDialogTest, TheSaveDialogOpensWithTheProposedNameInTheNameField) {
    struct Case {
        std::string start;
        std::int16_t kind;
        const char* shown;
    };
    const Case cases[] { { folder.file("Mix 1.wav"), FNPath::fileKind, "Mix 1" },
                         { folder.getPath(), FNPath::folderKind, "" } };
    for (const Case& c : cases) {
        FNPath start(c.start.c_str(), c.kind);
        UFileSelector selector(UFileSelectorFilter::save, "Save", &wave, &start);
        std::string shown = "(no dialog)";
        ModalScript script(controller, [&](UWindow* front) {
            auto* window = dynamic_cast<UFileDialogWindow*>(front);
            ASSERT_NE(window, nullptr);
            CmText text;
            window->getNameField()->getText(text);
            shown = text.getChars() ? text.getChars() : "";
        });
        EXPECT_EQ(selector.run(), 0) << "closed without OK";
        EXPECT_EQ(shown, c.shown) << c.start;
    }
}

// An open dialog chooses only files that are there: a typed name that is not is refused with
// a message naming it, the dialog staying open on its folder, and the selector remembers no
// folder. Saving and naming a new folder take new names.
TEST_F(FileDialogTest, AnOpenDialogRefusesATypedNameThatIsNotThereWithAMessage) {
    std::ofstream(folder.file("Takes/take.wav")) << "a";
    struct Case {
        int mode;
        std::string typed;
        // The name the message gives; empty: no message and the dialog ends.
        std::string refused;
    };
    const Case cases[] {
        { UFileSelectorFilter::openOne, "missing.wav", "missing.wav" },
        { UFileSelectorFilter::openOne, folder.file("Takes/missing.wav"), "missing.wav" },
        { UFileSelectorFilter::openOne, "Takes/take.wav", "" },
        { UFileSelectorFilter::openSeveral, "\"x.wav\" \"gone.wav\"", "gone.wav" },
        { UFileSelectorFilter::openSeveral, "\"x.wav\" \"Y.WAV\"", "" },
        { UFileSelectorFilter::save, "new.wav", "" },
        { UFileSelectorFilter::chooseOrCreateFolder, "New Folder", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UFileSelector selector(c.mode, "Choose", &wave, nullptr);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->getNameField()->getValueObject()->fromString(c.typed.c_str());
        FDependencies::getGlobal()->flushDeferred(nullptr);
        std::string message;
        {
            ModalScript script(controller, [&](UWindow* shown) {
                if (auto* alert = dynamic_cast<UAlert*>(shown)) message = alert->getText().getChars();
            });
            window->confirm();
        }
        EXPECT_EQ(window->isConfirmed(), c.refused.empty());
        if (c.refused.empty()) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind(c.refused + "\n", 0), 0U) << message;
            EXPECT_EQ(window->getAnswer().folder, folder.getPath()) << "the dialog stays on its folder";
        }
        window->close();
    }
    // Through the selector: the refused name leaves no remembered folder behind.
    const auto rememberedFolder = [] {
        FNPath remembered("/", FNPath::folderKind);
        remembered.loadDefaultPath("wav");
        return std::string(remembered.fullPath().getChars());
    };
    const std::string before = rememberedFolder();
    UFileSelector selector(UFileSelectorFilter::openOne, "Open", &wave, nullptr);
    int alerts = 0;
    {
        ModalScript script(controller, [&](UWindow* window) {
            auto* dialogWindow = dynamic_cast<UFileDialogWindow*>(window);
            ASSERT_NE(dialogWindow, nullptr);
            dialogWindow->showFolder(folder.file("Takes"));
            dialogWindow->getNameField()->getValueObject()->fromString("missing.wav");
            FDependencies::getGlobal()->flushDeferred(nullptr);
            ModalScript alert(controller, [&](UWindow* shown) { alerts += dynamic_cast<UAlert*>(shown) ? 1 : 0; });
            dialogWindow->confirm();
        });
        EXPECT_EQ(selector.run(), 0);
    }
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(rememberedFolder(), before) << "no folder remembered for a refused name";
}

// The OK button says what it does: open, save, or, choosing a folder that may be new, select
// the folder shown or create the one typed.
TEST_F(FileDialogTest, TheOkButtonSaysWhatItDoesInEachMode) {
    struct Case {
        int mode;
        const char* typed;
        const char* label;
    };
    const Case cases[] {
        { UFileSelectorFilter::openOne, "", "Open" },
        { UFileSelectorFilter::openSeveral, "", "Open" },
        { UFileSelectorFilter::save, "", "Save" },
        { UFileSelectorFilter::chooseFolder, "", "OK" },
        { UFileSelectorFilter::chooseOrCreateFolder, "", "Select" },
        { UFileSelectorFilter::chooseOrCreateFolder, "New Folder", "Create" },
        { UFileSelectorFilter::chooseOrCreateFolder, "Takes", "Select" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.typed);
        UFileSelector selector(c.mode, "Choose", &wave, nullptr);
        UFileSelectorDialog::Answer answer;
        answer.folder = folder.getPath();
        FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, answer));
        window->getNameField()->getValueObject()->fromString(c.typed);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        window->tick();
        ASSERT_NE(window->getDefaultButton(), nullptr);
        EXPECT_EQ(window->getDefaultButton()->getTitle(), c.label);
        window->close();
    }
}
