#include "media/PMediaDescriptor.h"

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "media/PPool.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

using testsupport::TemporaryFolder;

namespace {

// Counts the changes an object announces to its dependents.
class ChangeCounter : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++changes; }
    int changes { 0 };
};

FNPath* filePath(const std::string& path) {
    return new FNPath(path.c_str(), FNPath::fileKind);
}

void touch(const std::string& path) {
    testsupport::writeFile(path, "RIFF");
}

struct DescriptorTest : ::testing::Test {
    FNFileSystem files;
    TemporaryFolder folder;
};

}  // namespace

TEST_F(DescriptorTest, StatusFollowsTheFileAndItsReference) {
    const std::string take = folder.file("Take.wav");
    touch(take);
    FSharedHolder<FNPath> path(filePath(take));
    FSharedHolder<PMediaDescriptor> descriptor(new PMediaDescriptor(path.get()));
    EXPECT_EQ(descriptor->getStoredStatus(), PMediaDescriptor::unchecked);
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::available);
    EXPECT_EQ(descriptor->getNameText(), "Take");

    descriptor->setFile(nullptr, 0);
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::noFile);
    EXPECT_TRUE(descriptor->getNameText().isEmpty());
    EXPECT_FALSE(descriptor->updateMediaStatus());
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::missing);
    EXPECT_FALSE(descriptor->setFile(path.get(), 1));
}

TEST_F(DescriptorTest, OnlyAReturningFileIsAnnounced) {
    const std::string take = folder.file("Vox.wav");
    FSharedHolder<FNPath> path(filePath(take));
    FSharedHolder<PMediaDescriptor> descriptor(new PMediaDescriptor(path.get()));
    ChangeCounter counter;
    descriptor->addDependent(&counter);
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::missing);
    EXPECT_EQ(descriptor->getFirstStatus(), PMediaDescriptor::missing);
    EXPECT_EQ(counter.changes, 0);

    touch(take);
    EXPECT_TRUE(descriptor->updateMediaStatus());
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::available);
    FDependencies::getGlobal()->flushDeferred(descriptor.get());
    EXPECT_EQ(counter.changes, 1);

    std::remove(take.c_str());
    EXPECT_FALSE(descriptor->updateMediaStatus());
    EXPECT_EQ(descriptor->getMediaStatus(), PMediaDescriptor::missing);
    FDependencies::getGlobal()->flushDeferred(descriptor.get());
    EXPECT_EQ(counter.changes, 1);
    descriptor->removeDependent(&counter);
}

TEST_F(DescriptorTest, CheckModesAndRelativePaths) {
    const std::string take = folder.file("Gtr.wav");
    touch(take);
    FSharedHolder<FNPath> path(filePath(take));
    FSharedHolder<PMediaDescriptor> forced(new PMediaDescriptor(path.get()));
    forced->setCheckMode(PMediaDescriptor::alwaysMissing);
    EXPECT_FALSE(forced->updateMediaStatus());
    EXPECT_EQ(forced->getStoredStatus(), PMediaDescriptor::missing);

    FSharedHolder<PMediaDescriptor> kept(new PMediaDescriptor(path.get()));
    kept->setCheckMode(2);
    EXPECT_FALSE(kept->updateMediaStatus());
    EXPECT_EQ(kept->getStoredStatus(), PMediaDescriptor::unchecked);

    // A relative name is missing even where the working folder holds it.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.getPath().c_str()), 0);
    FSharedHolder<FNPath> relative(new FNPath);
    relative->setName("Gtr.wav");
    FSharedHolder<PMediaDescriptor> local(new PMediaDescriptor(relative.get()));
    EXPECT_EQ(local->getMediaStatus(), PMediaDescriptor::missing);
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(DescriptorTest, InfoAndDurationTexts) {
    struct Case {
        std::int64_t frames;
        double rate;
        const char* duration;
    };
    const Case cases[] = {
        { 88200, 44100.0, "2.000 s" },
        { 44100 * 90, 44100.0, "0:01:30 m" },
        { 48000LL * 3700, 48000.0, "1:01:40 h" },
    };
    for (const Case& item : cases) {
        FSharedHolder<PAudioClip> clip(new PAudioClip(nullptr, item.frames, item.rate));
        CmText text;
        clip->getDurationText(text);
        EXPECT_EQ(std::string(text.getChars()), item.duration);
    }
    FSharedHolder<PAudioClip> clip(new PAudioClip(nullptr, 88200, 44100.0));
    CmText info;
    EXPECT_TRUE(clip->getInfoText(info));
    EXPECT_EQ(std::string(info.getChars()), "44.100 kHz   88200 Frames   2.000 s");
}

TEST_F(DescriptorTest, InsideTheProjectFolderByWholeNames) {
    FSharedHolder<FNPath> project(new FNPath("/proj", FNPath::folderKind));
    FSharedHolder<PPool> pool(new PPool(project.get()));
    struct Case {
        const char* file;
        bool inside;
    };
    const Case cases[] = { { "/proj/Audio/a.wav", true }, { "/proj2/a.wav", false }, { "/Proj/a.wav", false } };
    for (const Case& item : cases) {
        FSharedHolder<FNPath> path(new FNPath(item.file, FNPath::fileKind));
        FSharedHolder<PMediaDescriptor> descriptor(new PMediaDescriptor(path.get()));
        descriptor->setPool(pool.get());
        EXPECT_EQ(descriptor->isInProjectFolder(), item.inside) << item.file;
    }
}

TEST_F(DescriptorTest, StoredFormReadsUncheckedAndAvailableFirst) {
    const std::string take = folder.file("Bass.wav");
    touch(take);
    FSharedHolder<FNPath> path(filePath(take));
    FSharedHolder<PMediaDescriptor> descriptor(new PMediaDescriptor(path.get()));
    descriptor->setMediaId("id-7");
    descriptor->setCheckMode(2);
    descriptor->setVersion(2);
    descriptor->setOriginTime(1.5);
    descriptor->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeSharedObject(descriptor.get()));
    }
    EXPECT_TRUE(descriptor->hasMediaFlag(PMediaDescriptor::storedFlag));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PMediaDescriptor> read(static_cast<PMediaDescriptor*>(reader.readSharedObject("PMediaDescriptor")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getNameText(), "Bass (3)");
    EXPECT_EQ(read->getMediaId(), "id-7");
    EXPECT_EQ(read->getCheckMode(), 2);
    EXPECT_EQ(read->getVersion(), 2);
    EXPECT_DOUBLE_EQ(read->getOriginTime(), 1.5);
    EXPECT_EQ(read->getStoredStatus(), PMediaDescriptor::unchecked);
    EXPECT_EQ(read->getFirstStatus(), PMediaDescriptor::available);
    EXPECT_EQ(read->getMediaFlags(), PMediaDescriptor::storedFlag);
    EXPECT_TRUE(read->getFile(0)->isEqual(path.get()));
}

TEST_F(DescriptorTest, RenamesAndDeletesItsFile) {
    const std::string take = folder.file("Keys.wav");
    touch(take);
    FSharedHolder<FNPath> path(filePath(take));
    FSharedHolder<PMediaDescriptor> descriptor(new PMediaDescriptor(path.get()));
    EXPECT_TRUE(descriptor->renameFile("Piano.wav"));
    EXPECT_EQ(descriptor->getNameText(), "Piano");
    EXPECT_TRUE(testsupport::contentsOf(folder.file("Piano.wav")) == "RIFF");
    EXPECT_TRUE(descriptor->deleteFile());
    EXPECT_FALSE(descriptor->fileExists(0));
    EXPECT_TRUE(descriptor->deleteFile());
    FSharedHolder<PMediaDescriptor> empty(new PMediaDescriptor);
    EXPECT_FALSE(empty->deleteFile());
    EXPECT_FALSE(empty->renameFile("x.wav"));
}

extern const UResModule tarvexProgramResourcesForMedia;

// The pool's entries show bitmap 4000 of the program's resources, loaded once at start-up.
TEST(MediaDescriptorIcon, IsTheProgramsBitmap4000LoadedOnce) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    PMediaDescriptor::releaseIcon();
    UResLoader::getDefault()->setModule(nullptr);
    EXPECT_TRUE(PMediaDescriptor::loadIcon()) << "a missing picture does not stop the start";
    PMediaDescriptor plain;
    EXPECT_EQ(plain.getIcon(), nullptr);

    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMedia);
    ASSERT_TRUE(PMediaDescriptor::loadIcon());
    UBitmap* icon = plain.getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getWidth(), 16);
    EXPECT_EQ(icon->getHeight(), 16);
    PAudioClip clip;
    EXPECT_EQ(clip.getIcon(), icon) << "one picture for every entry until a subclass has its own";
    PMediaDescriptor::loadIcon();
    EXPECT_EQ(plain.getIcon(), icon);
    PMediaDescriptor::releaseIcon();
    EXPECT_EQ(plain.getIcon(), nullptr);
    UResLoader::getDefault()->setModule(saved);
}
