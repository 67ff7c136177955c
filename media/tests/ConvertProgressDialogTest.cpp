// "Convert Files..." of three clips under the program's own progress dialog on the headless
// window system: the several files' dialog "Converting files..." shows the clip being
// written on its message line with that clip's frames on its bar and the clips done on its
// step bar, and Escape pressed while the second clip is written stops the run inside it.

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/controls/UProgressBar.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UMultiStepProgressDialog.h"
#include "media/PConvertOptions.h"
#include "media/PPool.h"
#include "media/PPoolDialogs.h"
#include "media/tests/TestClip.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Keys.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A minute of the clips' 8000 frames a second.
constexpr int minuteFrames { 60 * 8000 };

// What the dialog showed when the second clip was under way.
struct ConvertDialogSeen {
    std::string title;
    std::string message;
    int position { 0 };
    int maximum { 0 };
    int step { -1 };
    int steps { 0 };
};

// The program's dialogs, with the options chosen and every question answered by its first
// button; each report of the clip's progress takes 300 ms of the virtual clock, and the
// second clip's first report presses Escape in the dialog.
class ConvertingUser : public PPoolDialogs {
public:
    ConvertingUser(win::HeadlessBackend* backend, UDesktop* desktop) : backend(backend), desktop(desktop) { }

    int ask(const char* text, const char*, const char*, const char*) override {
        texts.emplace_back(text ? text : "");
        return 1;
    }
    bool askConvertOptions(PConvertOptions& options) override {
        options.sampleWidth = 24;
        options.replaceOption = PConvertOptions::newFiles;
        return true;
    }
    void showFileProgress(const char* text, int position, int maximum) override {
        PPoolDialogs::showFileProgress(text, position, maximum);
        backend->advance(300 * win::HeadlessBackend::millisecond);
        if (pressed || std::string(text) != "two" || position <= 0) return;
        pressed = true;
        auto* dialog =
            dynamic_cast<UMultiStepProgressDialog*>(desktop->findWindow("UMultiStepProgressDialog", nullptr));
        if (!dialog) return;
        seen.title = dialog->getTitle().getChars();
        CmText line;
        dialog->getMessageText(line);
        seen.message = line.getChars();
        seen.position = dialog->getProgress();
        seen.maximum = dialog->getBar()->getValueObject()->getMax();
        seen.step = dialog->getStepValue();
        seen.steps = dialog->getStepBar()->getValueObject()->getMax();
        backend->pressKey(win::VK_ESCAPE, 0, false);
        backend->releaseKey(win::VK_ESCAPE, false);
    }

    std::vector<std::string> texts;
    ConvertDialogSeen seen;
    bool pressed { false };

private:
    win::HeadlessBackend* backend { nullptr };
    UDesktop* desktop { nullptr };
};

class ConvertProgressDialogTest : public WindowTest {
protected:
    static void SetUpTestSuite() { FInitializer::runInitializers(); }
    void SetUp() override {
        WindowTest::SetUp();
        user.emplace(backend, desktop);
        previous = PPoolInteraction::install(&*user);
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(project.get());
        std::filesystem::create_directories(folder.file("project/Audio"));
    }
    void TearDown() override {
        PPoolInteraction::install(previous);
        user.reset();
        WindowTest::TearDown();
    }
    PAudioClip* add(const std::string& path) {
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        auto* clip = new PAudioClip(file.get(), minuteFrames, 8000.0);
        pool->addMediaDescriptor(clip, nullptr);
        return clip;
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    std::optional<ConvertingUser> user;
    PPoolInteraction* previous { nullptr };
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<MRoot> root { new MRoot("Song") };
    PPool* pool { nullptr };
};

}  // namespace

TEST_F(ConvertProgressDialogTest, TheSeveralFilesDialogShowsEachClipAndEscapeStopsInsideTheSecond) {
    for (const char* name : { "one", "two", "three" }) {
        const std::string source = folder.file(std::string(name) + ".wav");
        testsupport::runCommand("sox -n -r 8000 -b 16 -c 1 '" + source + "' synth 60 sine 300");
        add(source);
    }
    ASSERT_TRUE(pool->convertFiles(nullptr));
    ASSERT_TRUE(user->pressed) << "the second clip was reported";
    EXPECT_EQ(user->seen.title, PPool::convertingFilesTitle);
    EXPECT_EQ(user->seen.message, "two") << "the clip's name on the message line";
    EXPECT_EQ(user->seen.maximum, minuteFrames) << "the bar runs over the clip's frames";
    EXPECT_GT(user->seen.position, 0);
    EXPECT_EQ(user->seen.step, 1) << "one clip done";
    EXPECT_EQ(user->seen.steps, 3) << "a step for each clip";
    EXPECT_TRUE(user->texts.empty()) << "no message after an abort";
    EXPECT_EQ(desktop->findWindow("UMultiStepProgressDialog", nullptr), nullptr) << "the dialog is gone";
    const std::vector<std::string> written = testsupport::namesIn(folder.file("project/Audio"));
    ASSERT_EQ(written.size(), 1U) << "the first clip's file, and no part of the second";
    EXPECT_EQ(written.front().rfind("one", 0), 0U) << written.front();
    EXPECT_EQ(pool->countMedia(), 4) << "the first clip's new clip";
}
