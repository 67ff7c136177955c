// The pool's import with the program's own audio clips: files sox and lame
// write become clips on the files the import copied, converted or split.

#include "audio/PAudioClip.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audio/tests/ClipFixtures.h"
#include "engine/MRoot.h"
#include "gui/dragdrop/UConverter.h"
#include "media/PImportSource.h"
#include "media/PPool.h"
#include "storage/FNFileSystem.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <filesystem>

namespace {

class ImportedClipPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        converter.addObjectFilter(new PPathToAudioFileFilter);
        root->setSampleRate(44100.0f);
        root->setRecordFormat(16.0f);
        std::filesystem::create_directories(file("project/Audio"));
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(project.get());
    }
    void TearDown() override { PPool::setImportMode(PPool::askMode); }

    static std::string pathOf(const PMediaDescriptor* clip) {
        return static_cast<FNPath*>(clip->getFile(0))->fullPath().getChars();
    }

    FNFileSystem files;
    UConverter converter;
    ScriptedInteraction user;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<FNPath> project { nativePath(folder.file("project")) };
    PPool* pool { nullptr };
};

}  // namespace

TEST_F(ImportedClipPeerTest, ImportedFilesBecomeClipsOnTheProjectsFiles) {
    const std::string wave = sox("song.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 300 sine 500 gain -3");
    const std::string mp3 = file("song.mp3");
    run("lame --quiet " + quoted("song.wav") + " " + quoted("song.mp3"));
    {
        PImportSource source;
        ASSERT_TRUE(source.open(nativePath(mp3).get()));
        EXPECT_NE(source.getFile(), nullptr) << "the MP3 is read through its own file handler";
        EXPECT_TRUE(source.isCoded()) << "and still converted";
    }
    const std::string high = sox("high.wav", "-r 48000 -b 24 -c 1", "synth 0.5 sine 440");
    const std::string wide = sox("wide.wav", "-r 44100 -b 16 -c 4", "synth 0.5 sine 100 sine 200 sine 300 sine 400");
    PPool::setImportMode(PPool::convertIfNeededMode);
    user.buttons = { 1 };
    std::vector<FSharedHolder<FNPath>> paths;
    std::vector<FNPath*> chosen;
    for (const std::string& path : { mp3, high, wide }) {
        paths.push_back(nativePath(path));
        chosen.push_back(paths.back().get());
    }
    std::vector<PMediaDescriptor*> imported;
    ASSERT_TRUE(pool->importFiles(chosen, false, &imported, "PAudioClip"));
    ASSERT_EQ(imported.size(), 6u) << "four channel clips, the MP3 and the 48 kHz file";
    for (PMediaDescriptor* medium : imported) {
        auto* clip = dynamic_cast<PAudioClip*>(medium);
        ASSERT_NE(clip, nullptr);
        const std::string path = pathOf(clip);
        SCOPED_TRACE(path);
        EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "Audio");
        EXPECT_TRUE(clip->hasMediaFlag(PMediaDescriptor::createdFileFlag));
        EXPECT_EQ(clip->getSampleRate(), 44100.0);
        EXPECT_EQ(std::to_string(clip->getFrameCount()) + "\n", run("soxi -s '" + path + "'"));
        EXPECT_EQ(clip->getPool(), pool);
    }
    EXPECT_EQ(run("soxi -c '" + pathOf(imported[0]) + "'"), "1\n");
    EXPECT_EQ(std::filesystem::path(pathOf(imported[4])).filename(), "song.wav");
    EXPECT_EQ(run("soxi -b '" + pathOf(imported[5]) + "'"), "24\n") << "mode 4 keeps the wider samples";
}
