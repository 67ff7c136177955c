// The project window's import commands: the files the user picks enter the
// project's pool through the pool's imports (files made by sox and ffmpeg).

#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/FInitializer.h"
#include "engine/MListNode.h"
#include "engine/MPartEvent.h"
#include "engine/MTrackEvent.h"
#include "graphed/GSelection.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "testsupport/RunCommand.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "timeedit/PTrackViewList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ArrangeWindowImportPeerTest : public ArrangeWindowTest {
protected:
    static void SetUpTestSuite() { FInitializer::runInitializers(); }
    void SetUp() override {
        ArrangeWindowTest::SetUp();
        PPool::setImportMode(PPool::doNothingMode);
    }
    void TearDown() override {
        PPool::setImportMode(PPool::askMode);
        ArrangeWindowTest::TearDown();
    }

    FNFileSystem files;
    ScriptedInteraction media;
};

}  // namespace

TEST_F(ArrangeWindowImportPeerTest, TheImportCommandsFillTheProjectsPool) {
    ASSERT_NE(openProject(), nullptr);
    PPool* pool = PPool::findForRoot(document->getRoot());
    ASSERT_NE(pool, nullptr);
    const std::string wave = folder.file("Bass.wav");
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 2 '" + wave + "' synth 0.3 sine 110");
    const std::string video = folder.file("scene.mkv");
    testsupport::runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 "
                            "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 "
                            "-map 0 -map 1 -c:v mpeg4 -c:a pcm_s16le '" +
                            video + "'");
    struct Case {
        const char* name;
        std::string file;
        const char* title;
        int audioClips;
        int videoClips;
    };
    const Case cases[] = {
        { "Import Audiofile", wave, "Import Audio", 1, 0 },
        { "Import Audio from Video", video, "Import audio tracks from video", 2, 0 },
        { "Import Videofile", video, "Import Video", 2, 1 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        media.fileGroups = { { each.file } };
        EXPECT_EQ(command("File", each.name, true), 1);
        EXPECT_EQ(command("File", each.name, false), 1);
        EXPECT_EQ(media.titles.back(), each.title);
        EXPECT_EQ(pool->countMedia("PAudioClip"), each.audioClips);
        EXPECT_EQ(pool->countMedia("PVideoClip"), each.videoClips);
    }
    // No file chosen: done, nothing added.
    media.fileGroups.clear();
    EXPECT_EQ(command("File", "Import Audiofile", false), 1);
    EXPECT_EQ(pool->countMedia(), 3);
}

// "Find Selected in Pool" opens the pool window with the clips of the selected
// events selected there; with no such event it is not offered.
TEST_F(ArrangeWindowImportPeerTest, FindSelectedInPoolSelectsTheClipsOfTheSelectedEvents) {
    ASSERT_NE(openProject(), nullptr);
    PPool* pool = PPool::findForRoot(document->getRoot());
    ASSERT_NE(pool, nullptr);
    const std::string wave = folder.file("Kick.wav");
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + wave + "' synth 0.2 sine 60");
    media.fileGroups = { { wave } };
    ASSERT_EQ(command("File", "Import Audiofile", false), 1);
    PMediaDescriptor* clip = nullptr;
    for (PMediaDescriptor* each : pool->collectMedia())
        if (each->isKindOf("PAudioClip")) clip = each;
    ASSERT_NE(clip, nullptr);
    if (!trackAt(0)) {
        ASSERT_EQ(command("AddTrack", "Audio", false), 1);
    }
    ASSERT_NE(trackAt(0), nullptr);
    PTrackViewList* list = window->getTrackViewList();
    list->getSelection()->removeAll();
    EXPECT_EQ(command("Audio", "Find Selected in Pool", true), -1) << "no selected event";
    auto* event = new MPartEvent;
    event->setNode(clip);
    event->setStart(1.0);
    event->setLength(0.2);
    auto* plain = new MPartEvent;
    plain->setStart(3.0);
    plain->setLength(1.0);
    trackAt(0)->getNode()->insertEvent(event);
    trackAt(0)->getNode()->insertEvent(plain);
    settle();
    list->getSelection()->add(plain);
    EXPECT_EQ(command("Audio", "Find Selected in Pool", true), -1) << "a selected event without a clip";
    list->getSelection()->add(event);
    EXPECT_EQ(command("Audio", "Find Selected in Pool", true), 1);
    EXPECT_EQ(command("Audio", "Find Selected in Pool", false), 1);
    settle();
    PPoolWindow* poolWindow = pool->findPoolWindow();
    ASSERT_NE(poolWindow, nullptr) << "the pool window opened";
    GTreeSelection* selected = poolWindow->getPoolView()->getTreeViewer()->getTreeSelection();
    ASSERT_EQ(selected->getEntries().size(), 1u);
    EXPECT_EQ(selected->firstEntry()->getObject(), clip);
}
