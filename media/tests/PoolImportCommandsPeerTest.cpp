// The pool window's import commands reaching the pool's imports, the folder
// that the viewer's selection chooses for imported media, and multichannel
// files split into folder entries for a caller that places them; files made
// by sox and ffmpeg.

#include "media/PPoolView.h"

#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolWindow.h"
#include "media/tests/MediaFileFacts.h"
#include "media/tests/TestClip.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

class PoolImportCommandsPeerTest : public WindowTest {
protected:
    static void SetUpTestSuite() { FInitializer::runInitializers(); }
    void SetUp() override {
        WindowTest::SetUp();
        processor.reset(new GActionProcessor);
        processor->setUpdateMenus(false, false);
        previousProcessor = GActionProcessor::getApplicationProcessor();
        GActionProcessor::setApplicationProcessor(processor.get());
        if (FDefaults* section =
                FDefaultPool::getGlobal()->getSection(PPoolInformer::sectionName, PPoolInformer::sectionVersion))
            section->setObject(PPoolInformer::columnsKey, nullptr);
        PPoolInformer::registerDefaults();
        PPoolWindow::registerDefaults();
        PPool::setImportMode(PPool::doNothingMode);
        std::filesystem::create_directories(folder.file("project/Audio"));
        pool.reset(new PPool(project.get()));
        view.reset(new PPoolView(URect(855, 400), pool.get()));
    }
    void TearDown() override {
        view.reset();
        pool.reset();
        PPool::setImportMode(PPool::askMode);
        GActionProcessor::setApplicationProcessor(previousProcessor);
        WindowTest::TearDown();
    }
    std::string makeAudio(const std::string& name, const std::string& format, const std::string& synth) {
        const std::string path = folder.file(name);
        runCommand("sox -n " + format + " '" + path + "' synth " + synth);
        return path;
    }
    // A video of one second at 10 pictures a second with one sine stream per frequency.
    std::string makeVideo(const std::string& name, const std::vector<int>& frequencies) {
        const std::string path = folder.file(name);
        std::string command = "ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 ";
        std::string maps = "-map 0 ";
        for (std::size_t n = 0; n < frequencies.size(); ++n) {
            command +=
                "-f lavfi -i sine=frequency=" + std::to_string(frequencies[n]) + ":sample_rate=44100:duration=1 ";
            maps += "-map " + std::to_string(n + 1) + " ";
        }
        runCommand(command + maps + "-c:v mpeg4 -c:a pcm_s16le '" + path + "'");
        return path;
    }
    void renewPool() {
        view.reset();
        pool.reset(new PPool(project.get()));
        view.reset(new PPoolView(URect(855, 400), pool.get()));
    }
    int command(const char* category, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return view->handleMessage(&message);
    }
    void select(std::initializer_list<GTreeEntry*> entries) {
        GTreeSelection* selection = view->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        for (GTreeEntry* entry : entries) selection->add(entry);
    }
    std::vector<PMediaDescriptor*> mediaOf(const char* className) const {
        std::vector<PMediaDescriptor*> found;
        for (PMediaDescriptor* medium : pool->collectMedia())
            if (medium->isKindOf(className)) found.push_back(medium);
        return found;
    }
    std::vector<std::string> audioFolderFiles() const { return testsupport::namesIn(folder.file("project/Audio")); }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<GActionProcessor> processor;
    GActionProcessor* previousProcessor { nullptr };
    FSharedHolder<PPool> pool;
    FSharedHolder<PPoolView> view;
    ScriptedInteraction user;
};

}  // namespace

TEST_F(PoolImportCommandsPeerTest, EachImportCommandAsksWithItsTitleAndFillsThePool) {
    const std::string wave = makeAudio("Bass.wav", "-r 44100 -b 16 -c 2", "0.3 sine 110 sine 220");
    const std::string video = makeVideo("scene.mkv", { 440 });
    struct Case {
        const char* category;
        const char* name;
        std::string file;
        bool extract;
        const char* title;
        int audioClips;
        int videoClips;
    };
    const Case cases[] = {
        { "File", "Import Audiofile", wave, false, "Import Audio", 1, 0 },
        { "Media", "Import Medium", video, false, "Import Medium", 0, 1 },
        { "File", "Import Audio from Video", video, false, "Import audio tracks from video", 1, 0 },
        { "File", "Import Videofile", video, true, "Import Video", 1, 1 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        renewPool();
        user.titles.clear();
        user.extractAudio = each.extract;
        user.fileGroups = { { each.file } };
        EXPECT_EQ(command(each.category, each.name, true), PPoolView::enabled);
        EXPECT_EQ(command(each.category, each.name, false), PPoolView::enabled);
        ASSERT_EQ(user.titles.size(), 1u);
        EXPECT_EQ(user.titles[0], each.title);
        EXPECT_EQ(mediaOf("PAudioClip").size(), static_cast<std::size_t>(each.audioClips));
        EXPECT_EQ(mediaOf("PVideoClip").size(), static_cast<std::size_t>(each.videoClips));
        for (PMediaDescriptor* clip : mediaOf("PVideoClip")) EXPECT_EQ(pool->getFolderOf(clip), pool->getVideoFolder());
    }
    // No file chosen: the command is done and the pool stays as it was. The
    // dialog starts in the folder of the file chosen last, not in the file.
    renewPool();
    user.fileGroups.clear();
    user.startFolders.clear();
    EXPECT_EQ(command("File", "Import Audiofile", false), PPoolView::enabled);
    EXPECT_EQ(pool->countMedia(), 0);
    ASSERT_EQ(user.startFolders.size(), 1u);
    EXPECT_EQ(std::filesystem::path(user.startFolders[0]).lexically_normal(),
              std::filesystem::path(video).parent_path().lexically_normal());
    // Without the audio CD grabber its import is never offered.
    EXPECT_EQ(command("File", "Import from Audio CD", true), PPoolView::disabled);
}

TEST_F(PoolImportCommandsPeerTest, ExtractAudioTakesTheSoundOfTheSelectedVideos) {
    const std::string video = makeVideo("take.mkv", { 440, 1000 });
    const std::string wave = makeAudio("Pad.wav", "-r 44100 -b 16 -c 1", "0.2 sine 300");
    user.fileGroups = { { video, wave } };
    ASSERT_EQ(command("Media", "Import Medium", false), PPoolView::enabled);
    ASSERT_EQ(mediaOf("PVideoClip").size(), 1u);
    PMediaDescriptor* pad = mediaOf("PAudioClip").at(0);
    PMediaDescriptor* take = mediaOf("PVideoClip").at(0);
    GTree* tree = pool->getTree();

    select({});
    EXPECT_EQ(command("Video", "Extract Audio", true), PPoolView::notMine);
    select({ tree->findEntryForObject(pad) });
    EXPECT_EQ(command("Video", "Extract Audio", true), PPoolView::notMine);
    select({ tree->findEntryForObject(pad), tree->findEntryForObject(take) });
    EXPECT_EQ(command("Video", "Extract Audio", true), PPoolView::enabled);
    EXPECT_EQ(command("Video", "Other", true), PPoolView::notMine);

    EXPECT_EQ(command("Video", "Extract Audio", false), PPoolView::enabled);
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "take-01.wav", "take.wav" }));
    std::vector<PMediaDescriptor*> extracted;
    for (PMediaDescriptor* clip : mediaOf("PAudioClip"))
        if (clip != pad) extracted.push_back(clip);
    ASSERT_EQ(extracted.size(), 2u);
    std::sort(extracted.begin(), extracted.end(), [](PMediaDescriptor* a, PMediaDescriptor* b) {
        return mediatest::fullPathOf(a) > mediatest::fullPathOf(b);
    });
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        PMediaDescriptor* clip = extracted[static_cast<std::size_t>(n)];
        EXPECT_EQ(pool->getFolderOf(clip), pool->getAudioFolder());
        EXPECT_EQ(
            mediatest::samplesOf("sox '" + mediatest::fullPathOf(clip) + "' -t s16 -"),
            mediatest::samplesOf("ffmpeg -v error -i '" + video + "' -map 0:a:" + std::to_string(n) + " -f s16le -"));
    }
    EXPECT_TRUE(std::none_of(user.texts.begin(), user.texts.end(), [](const std::string& text) {
        return text.find("could not be imported") != std::string::npos;
    }));
}

TEST_F(PoolImportCommandsPeerTest, ImportedMediaGoToTheFirstSelectedFolderThatTakesThem) {
    GTree* tree = pool->getTree();
    GTreeEntry* mine = tree->addFolder(tree->getRoot(), "Mine");
    GTreeEntry* takes = tree->addFolder(pool->getAudioFolder(), "Takes");
    struct Case {
        const char* name;
        std::vector<GTreeEntry*> selected;
        GTreeEntry* expected;
    };
    const Case cases[] = {
        { "nothing selected: the default folder", {}, pool->getAudioFolder() },
        { "a user folder of the root", { mine }, mine },
        { "the trash is passed over", { pool->getTrashFolder(), takes }, takes },
        { "the Video folder refuses audio", { pool->getVideoFolder() }, pool->getAudioFolder() },
        // The informer gives the selected entries in tree order: Audio's "Takes" before "Mine".
        { "the first in tree order that takes it", { mine, pool->getVideoFolder(), takes }, takes },
    };
    int made = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        GTreeSelection* selection = view->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        for (GTreeEntry* entry : each.selected) selection->add(entry);
        const std::string wave = makeAudio(std::to_string(++made) + ".wav", "-r 44100 -b 16 -c 1", "0.2 sine 500");
        FSharedHolder<FNPath> path(new FNPath(wave.c_str(), FNPath::fileKind));
        std::vector<PMediaDescriptor*> imported;
        ASSERT_TRUE(pool->importFiles({ path.get() }, false, &imported, "PAudioClip"));
        ASSERT_EQ(imported.size(), 1u);
        EXPECT_EQ(pool->getFolderOf(imported[0]), each.expected);
    }
    // A pool whose tree no viewer shows keeps to the default folders.
    FSharedHolder<PPool> hidden(new PPool(project.get()));
    const std::string wave = makeAudio("Vox.wav", "-r 44100 -b 16 -c 1", "0.2 sine 500");
    FSharedHolder<FNPath> path(new FNPath(wave.c_str(), FNPath::fileKind));
    std::vector<PMediaDescriptor*> imported;
    ASSERT_TRUE(hidden->importFiles({ path.get() }, false, &imported, "PAudioClip"));
    EXPECT_EQ(hidden->getFolderOf(imported.at(0)), hidden->getAudioFolder());
}

TEST_F(PoolImportCommandsPeerTest, ASplitForACallerGivesAFolderEntryOutsideTheTree) {
    const std::string source = makeAudio("Kit.wav", "-r 44100 -b 16 -c 3", "0.3 sine 100 sine 200 square 300");
    FSharedHolder<FNPath> path(new FNPath(source.c_str(), FNPath::fileKind));
    FSharedHolder<PMediaDescriptor> clip(PPool::makeMedium(path.get(), "PAudioClip"));
    ASSERT_TRUE(clip);
    std::vector<PMediaDescriptor*> result;
    std::vector<GTreeEntry*> entries;
    user.buttons = { 1 };
    const int before = pool->getTree()->getRoot()->countChildren(true);
    ASSERT_TRUE(pool->splitMultichannelFiles({ clip.get() }, &result, &entries));
    EXPECT_TRUE(result.empty()) << "the caller places the clips";
    EXPECT_EQ(pool->getTree()->getRoot()->countChildren(true), before);
    ASSERT_EQ(entries.size(), 1u);
    FSharedHolder<GTreeEntry> kit(entries[0]);
    EXPECT_EQ(kit->getParent(), nullptr);
    EXPECT_EQ(std::string(kit->getOwnTitle()->getChars()), "Kit");
    ASSERT_EQ(kit->countChildren(false), 3);
    int channel = 0;
    for (GTreeEntry* child = kit->getFirstChild(); child; child = child->getNextSibling(), ++channel) {
        SCOPED_TRACE(channel);
        auto* mono = dynamic_cast<PMediaDescriptor*>(child->getObject());
        ASSERT_NE(mono, nullptr);
        EXPECT_EQ(mono->getPool(), pool.get());
        EXPECT_TRUE(mono->hasMediaFlag(PMediaDescriptor::createdFileFlag));
        EXPECT_EQ(mediatest::samplesOf("sox '" + mediatest::fullPathOf(mono) + "' -t s16 -"),
                  mediatest::samplesOf("sox '" + source + "' -t s16 - remix " + std::to_string(channel + 1)));
    }
    // Placed by the caller, the clips are the pool's.
    ASSERT_TRUE(pool->getAudioFolder()->adoptChild(pool->getTree(), kit.take()));
    EXPECT_EQ(pool->countMedia(), 3);
}
