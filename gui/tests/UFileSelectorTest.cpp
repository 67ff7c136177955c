// The file selector's rules over a scripted dialog: what each mode selects,
// the messages its added view hears and in what order, the remembered
// folders, the replace question and the read-only refusal of mode 4.

#include "gui/windows/UFileSelector.h"
#include "collect/CmString.h"
#include "collect/FFileType.h"
#include "collect/FMessage.h"
#include "platform/win/Keys.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Answers the selector with the prepared answers in turn (a cancel when they
// run out), noting the folder and caption it showed each time.
class ScriptedDialog : public UFileSelectorDialog {
public:
    bool ask(UFileSelector& selector, Answer& answer) override {
        startFolders.push_back(selector.getStartFolder());
        captions.emplace_back(selector.getCaption());
        if (next >= answers.size()) return false;
        answer = answers[next++];
        return true;
    }

    std::vector<Answer> answers;
    std::size_t next { 0 };
    std::vector<std::string> startFolders;
    std::vector<std::string> captions;
};

// The caller's added view: notes each event, with "+path" when a path came along.
class RecordingAddedView : public UView {
public:
    RecordingAddedView() : UView(URect(0, 0, 100, 40), "added") { }
    int handleMessage(FMessage* message) override {
        if (!message->isNamed(UFileSelector::messageName)) return 0;
        auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(UFileSelector::typeAttribute));
        std::string event = type ? type->getText().getChars() : "?";
        if (message->getObjectAttribute(UFileSelector::selectedPathAttribute)) event += "+path";
        events.push_back(event);
        return 1;
    }
    std::vector<std::string> events;
};

class FileSelectorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UFileSelector::setDialog(&dialog);
        added = new RecordingAddedView;
        types = new CmLinkedList;
        types->setOwnership(CmContainer::Ownership::owns);
        types->add(new FFileType("Wave", "WAVE", "wav"));
        types->add(new FFileType("AIFF", "AIFF", "aif", "aiff"));
        for (const char* name : { "x.wav", "Y.WAV", "z.aiff" }) std::ofstream(folder.file(name)) << "audio";
    }

    void TearDown() override {
        UFileSelector::setDialog(nullptr);
        added->release();
        types->release();
        WindowTest::TearDown();
    }

    UFileSelectorDialog::Answer pick(std::vector<std::string> names, int entry) const {
        return { folder.getPath(), std::move(names), entry };
    }

    std::string nameOf(const UFileSelector& selector, int index) const {
        return selector.getPath(index)->fullPath().getChars();
    }

    testsupport::TemporaryFolder folder;
    ScriptedDialog dialog;
    RecordingAddedView* added { nullptr };
    CmLinkedList* types { nullptr };
};

TEST_F(FileSelectorTest, OpeningSeveralSendsOneOkWithThePathOrOneWithoutForMany) {
    dialog.answers = { pick({ "x.wav" }, 0), pick({ "x.wav", "Y.WAV", "z.aiff" }, 2) };
    UFileSelector one(UFileSelectorFilter::openSeveral, "", types, 0, nullptr);
    one.setAddedView(added);
    EXPECT_EQ(one.run(), 1);
    EXPECT_EQ(added->events, (std::vector<std::string> { "OkClicked+path" }));
    EXPECT_EQ(one.getChosenType(), one.getFileType(0));

    added->events.clear();
    UFileSelector three(UFileSelectorFilter::openSeveral, "", types, -1, nullptr);
    three.setAddedView(added);
    ASSERT_EQ(three.run(), 3);
    EXPECT_EQ(added->events, (std::vector<std::string> { "OkClicked" }));
    EXPECT_EQ(nameOf(three, 2), folder.file("z.aiff")) << "in the dialog's order";
    EXPECT_EQ(three.getChosenType(), nullptr) << "the combined entry has no type";
    EXPECT_EQ(dialog.captions[0], "Select");
}

TEST_F(FileSelectorTest, ARelativeAnswerIsMadeWholeAgainstTheCurrentFolder) {
    const std::string here = std::filesystem::current_path().string();
    const struct {
        const char* folder;
        const char* name;
        std::string path;
    } cases[] {
        { "", "x.wav", here + "/x.wav" },
        { "songs", "x.wav", here + "/songs/x.wav" },
        { "songs", "/tmp/typed.wav", "/tmp/typed.wav" },
    };
    for (const auto& c : cases) {
        dialog.answers = { { c.folder, { c.name }, 0 } };
        dialog.next = 0;
        UFileSelector selector(UFileSelectorFilter::openOne, "Import", types, 0, nullptr);
        ASSERT_EQ(selector.run(), 1) << c.folder << " " << c.name;
        EXPECT_EQ(nameOf(selector, 0), c.path) << c.folder << " " << c.name;
    }
}

TEST_F(FileSelectorTest, TheNextOpenSelectorOfTheTypeStartsInTheFolderOfTheLastPick) {
    dialog.answers = { pick({ "x.wav" }, 0) };
    UFileSelector first(UFileSelectorFilter::openOne, "Open", types, 0, nullptr);
    ASSERT_EQ(first.run(), 1);
    UFileSelector next(UFileSelectorFilter::openOne, "Open", types, 0, nullptr);
    EXPECT_EQ(next.run(), 0) << "cancelled";
    ASSERT_EQ(dialog.startFolders.size(), 2u);
    EXPECT_EQ(dialog.startFolders[1], folder.getPath());
    EXPECT_TRUE(added->events.empty()) << "a selector without an added view sends nothing";
}

TEST_F(FileSelectorTest, OpeningKeepsTheNameOnDiskWhileTheEntrysTypeIsChosen) {
    dialog.answers = { pick({ "z.aiff" }, 1) };
    UFileSelector selector(UFileSelectorFilter::openOne, "", types, 1, nullptr);
    ASSERT_EQ(selector.run(), 1);
    EXPECT_EQ(nameOf(selector, 0), folder.file("z.aiff"));
    EXPECT_EQ(selector.getChosenType(), selector.findFileType(selector.getFileType(1)->getTypeCode()));
}

TEST_F(FileSelectorTest, SavingGivesTheTypesExtensionAndAsksBeforeReplacing) {
    dialog.answers = { pick({ "take" }, 1) };
    UFileSelector fresh(UFileSelectorFilter::save, "", types, 1, nullptr);
    fresh.setAddedView(added);
    ASSERT_EQ(fresh.run(), 1);
    EXPECT_EQ(nameOf(fresh, 0), folder.file("take.aif"));
    EXPECT_EQ(added->events, (std::vector<std::string> { "OkClicked+path" }));

    // "No": the first button is the default, Tab moves to "No".
    std::ofstream(folder.file("take.aif")) << "audio";
    added->events.clear();
    dialog.answers.push_back(pick({ "take.wav" }, 1));
    UFileSelector refused(UFileSelectorFilter::save, "", types, 1, nullptr);
    refused.setAddedView(added);
    backend->pressKey(win::VK_TAB, '\t', false, 50 * ms);
    backend->releaseKey(win::VK_TAB, false, 51 * ms);
    backend->pressKey(win::VK_RETURN, '\r', false, 80 * ms);
    EXPECT_EQ(refused.run(), 0);
    EXPECT_EQ(added->events, (std::vector<std::string> { "OkClicked+path", "CancelClicked" }));

    dialog.answers.push_back(pick({ "take" }, 1));
    UFileSelector replaced(UFileSelectorFilter::save, "", types, 1, nullptr);
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    EXPECT_EQ(replaced.run(), 1) << "Yes keeps the path";
    EXPECT_EQ(dialog.captions.back(), "Save");
}

TEST_F(FileSelectorTest, ChoosingAFolderSelectsTheFolderShownAndCancelIsReported) {
    dialog.answers = { pick({}, 0) };
    UFileSelector chooser(UFileSelectorFilter::chooseFolder, "", nullptr);
    chooser.setAddedView(added);
    ASSERT_EQ(chooser.run(), 1);
    EXPECT_TRUE(chooser.getPath(0)->isFolder());
    UFileSelector cancelled(UFileSelectorFilter::chooseFolder, "", nullptr);
    cancelled.setAddedView(added);
    EXPECT_EQ(cancelled.run(), 0);
    EXPECT_EQ(added->events, (std::vector<std::string> { "OkClicked+path", "CancelClicked" }));
    EXPECT_EQ(dialog.captions[0], "Select directory");
}

TEST_F(FileSelectorTest, CreatingAFolderNamesItWithoutMakingIt) {
    dialog.answers = { pick({ "Takes" }, 0) };
    UFileSelector creator(UFileSelectorFilter::chooseOrCreateFolder, "", nullptr);
    ASSERT_EQ(creator.run(), 1);
    EXPECT_EQ(nameOf(creator, 0), folder.file("Takes"));
    EXPECT_EQ(UFileSelector::newFolderRefusal(folder.getPath().c_str()), nullptr);
}

TEST_F(FileSelectorTest, PeerCreatingAFolderOnAReadOnlyMountIsRefusedAndTheDialogStaysOpen) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "the read-only disk is mounted through FUSE";
    const std::string image = folder.file("disk.iso");
    const std::string mount = folder.file("mnt");
    testsupport::runCommand("mkdir -p " + folder.file("disk") + " " + mount + " && echo data > " + folder.file("disk") +
                            "/readme.txt && genisoimage -quiet -o " + image + " " + folder.file("disk") +
                            " 2>&1 && fuseiso " + image + " " + mount + " -o ro 2>&1");
    // Lazy unmount on every way out, or the temporary folder cannot be removed.
    struct Unmount {
        std::string path;
        ~Unmount() { testsupport::runCommand("fusermount -uz " + path + " 2>&1"); }
    } unmount { mount };
    ASSERT_TRUE(std::ifstream(mount + "/readme.txt").good()) << "genisoimage and fuseiso make the read-only disk";
    EXPECT_STREQ(UFileSelector::newFolderRefusal(mount.c_str()), "The specified drive is read only!");
    dialog.answers = { { mount, { "New" }, 0 }, { mount, {}, 0 } };
    UFileSelector creator(UFileSelectorFilter::chooseOrCreateFolder, "", nullptr);
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    EXPECT_EQ(creator.run(), 1);
    EXPECT_EQ(dialog.startFolders.size(), 2u) << "the refusal kept the dialog open";
    EXPECT_EQ(nameOf(creator, 0), mount) << "selecting the folder itself is allowed";
}

TEST_F(FileSelectorTest, TheNextFileSystemOpenDialogStartsInTheFolderOfTheLastPick) {
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    ASSERT_NE(files, nullptr);
    FNFileSystem::setSelectionDialog(&UFileSelector::runForFileSystem);
    dialog.answers = { pick({ "Y.WAV" }, 0) };
    FSharedHolder<FNPath> first(files->openFileDialogWithTypes("Open", types, 0, nullptr));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fullPath(), folder.file("Y.WAV").c_str());
    EXPECT_EQ(files->openFileDialogWithTypes("Open", types, 0, nullptr), nullptr) << "cancelled";
    ASSERT_EQ(dialog.startFolders.size(), 2u);
    EXPECT_EQ(dialog.startFolders[1], folder.getPath());
    EXPECT_EQ(FNFileSystem::defaultPathKey(static_cast<FFileType*>(types->at(0))), "Default Path for \".wav\" Files");

    dialog.answers.push_back(pick({ "mix" }, 1));
    int chosen = -1;
    FSharedHolder<FNPath> saved(files->saveFileDialogWithTypes("Save", types, 0, nullptr, &chosen));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fullPath(), folder.file("mix.aif").c_str());
    EXPECT_EQ(chosen, 1);
    FNFileSystem::setSelectionDialog(nullptr);
}

TEST_F(FileSelectorTest, AnExportWithoutAPathAsksTheSaveDialogAndSystemErrorsShowAnAlert) {
    dialog.answers = { pick({ "clip" }, 0) };
    const FFileType text("Text", "TEXT", "txt");
    FSharedHolder<FPath> asked(UFileSelector::askSavePath("Export", text));
    ASSERT_TRUE(asked);
    EXPECT_EQ(static_cast<FNPath*>(asked.get())->fullPath(), folder.file("clip.txt").c_str());
    FNFileSystem::setErrorNotice([](const char* shown, const char* caption) {
        EXPECT_STREQ(caption, "Error");
        EXPECT_NE(shown, nullptr);
    });
    errno = ENOENT;
    EXPECT_FALSE(FNFileSystem::showSystemError());
    FNFileSystem::setErrorNotice(nullptr);
}

}  // namespace
