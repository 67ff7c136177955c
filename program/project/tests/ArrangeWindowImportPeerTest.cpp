// The project window's import commands: the files the user picks enter the
// project's pool through the pool's imports (files made by sox and ffmpeg).

#include "program/project/tests/ArrangeWindowFixture.h"

#include "collect/FInitializer.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/tests/ScriptedInteraction.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "testsupport/RunCommand.h"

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
