#include "media/PPool.h"

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MProjectPool.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "media/PMediaDescriptor.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::TemporaryFolder;

namespace {

// Writes a pool's fields as the older class versions did, under a name as
// long as the pool's, which the test then turns into the pool's.
class QPool : public MProjectPool {
    TARVEX_CLASS(QPool)

    bool writeTo(FArchive* archive) const override {
        const bool common = archive->writeSharedObject(tree) && archive->writeSharedObject(ownPath) &&
                            archive->writeSharedObject(nullptr);
        return common && (!withRecordFolder || archive->writeSharedObject(nullptr));
    }

    GTree* tree { nullptr };
    FNPath* ownPath { nullptr };
    bool withRecordFolder { false };
};

// A registered class that is no medium and counts each construction: a pool
// file naming it must never make one.
class CountedStranger : public FShared {
    TARVEX_CLASS(CountedStranger)
    CountedStranger() { ++made; }
    static inline int made = 0;
};

// A take being recorded.
class RecordingClip : public PAudioClip {
public:
    using PAudioClip::PAudioClip;
    bool isRecording() const override { return true; }
};

struct PoolFilesTest : ::testing::Test {
    FNFileSystem files;
    TemporaryFolder folder;
    FSharedHolder<FNPath> home { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(home.get()) };

    FSharedHolder<FNPath> pathOf(const std::string& name) {
        testsupport::writeFile(folder.file(name), "data");
        return FSharedHolder<FNPath>(new FNPath(folder.file(name).c_str(), FNPath::fileKind));
    }
    FSharedHolder<FNPath> library() { return FSharedHolder<FNPath>(new FNPath(folder.file("Lib.tpl").c_str(), 0)); }
    PAudioClip* addClip(const std::string& name, std::int64_t frames, GTreeEntry* into = nullptr) {
        auto* clip = new PAudioClip(pathOf(name).get(), frames);
        pool->assignVersion(clip);
        pool->addMediaDescriptor(clip, into);
        return clip;
    }
};

struct Summary {
    std::vector<std::string> rows;
};

Summary summarise(PPool* pool) {
    Summary summary;
    for (PMediaDescriptor* medium : pool->collectMedia()) {
        CmText folderTitle;
        pool->getTree()->getTitle(pool->getFolderOf(medium), folderTitle);
        summary.rows.push_back(std::string(folderTitle.getChars()) + "/" + medium->getNameText().getChars() + " " +
                               medium->getClassName() + " " + medium->getFile(0)->getNameText().getChars());
    }
    return summary;
}

}  // namespace

TARVEX_DEFINE_CLASS(QPool, MProjectPool, 0)
TARVEX_DEFINE_CLASS(CountedStranger, FShared, 0)

TEST_F(PoolFilesTest, LibrarySavedAndReopenedIsEqual) {
    addClip("Vox.wav", 100);
    addClip("Vox.wav", 100);
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    addClip("Gtr.wav", 200, takes);
    pool->setRecordFolder(takes);
    const std::int32_t id = pool->getPoolId();
    FSharedHolder<FNPath> path = library();
    pool->setPoolFilePath(path.get());
    ASSERT_TRUE(pool->savePool());
    EXPECT_FALSE(pool->isModified());

    FSharedHolder<PPool> read(PPool::readPoolFile(path.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(summarise(read.get()).rows, summarise(pool.get()).rows);
    EXPECT_EQ(read->getPoolId(), id);
    EXPECT_TRUE(read->getOwnPath()->isEqual(home.get()));
    EXPECT_TRUE(read->getPoolFilePath()->isEqual(path.get()));
    CmText recordTitle;
    read->getTree()->getTitle(read->getRecordFolder(), recordTitle);
    EXPECT_EQ(recordTitle, "Takes");
    EXPECT_EQ(read->getMedia(0)->getPool(), read.get());
}

TEST_F(PoolFilesTest, TheRecordFolderIsTheChosenOneOfTwoOfTheSameTitle) {
    GTreeEntry* audio = pool->getAudioFolder();
    GTree* tree = pool->getTree();
    GTreeEntry* first = tree->addFolder(tree->addFolder(audio, "Monday"), "Takes");
    tree->addFolder(tree->addFolder(audio, "Tuesday"), "Takes");
    pool->setRecordFolder(first);
    FSharedHolder<FNPath> path = library();
    pool->setPoolFilePath(path.get());
    ASSERT_TRUE(pool->savePool());

    FSharedHolder<PPool> read(PPool::readPoolFile(path.get()));
    ASSERT_TRUE(read);
    GTreeEntry* record = read->getRecordFolder();
    ASSERT_NE(record, read->getAudioFolder());
    CmText dayTitle;
    read->getTree()->getTitle(record->getParent(), dayTitle);
    EXPECT_EQ(dayTitle, "Monday");
    // A take recorded now lands in that folder.
    auto* take = new RecordingClip(pathOf("Take.wav").get(), 10);
    take->setMediaFlag(PMediaDescriptor::recordedFlag, true);
    ASSERT_NE(read->addMediaDescriptor(take, nullptr), nullptr);
    EXPECT_EQ(read->getFolderOf(take), record);
}

// The window sorts the root's folders by title (Audio, Trash, Video): stored and read
// again, the trash is still the trash, its media still in it, and the video folder the video's.
TEST_F(PoolFilesTest, TheFixedFoldersAreTheSameAfterTheWindowSortedThem) {
    PAudioClip* trashed = addClip("Old.wav", 100);
    addClip("Kept.wav", 100);
    auto* video = new PVideoClip(pathOf("Film.mov").get());
    pool->addMediaDescriptor(video, nullptr);
    ASSERT_TRUE(pool->moveToTrash(trashed));
    pool->getTree()->getRoot()->setSortState(1);
    pool->getTree()->sortAll();
    FSharedHolder<FNPath> path = library();
    pool->setPoolFilePath(path.get());
    ASSERT_TRUE(pool->savePool());

    FSharedHolder<PPool> read(PPool::readPoolFile(path.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(summarise(read.get()).rows, summarise(pool.get()).rows);
    ASSERT_EQ(read->collectTrashMedia().size(), 1U);
    EXPECT_EQ(read->collectTrashMedia().front()->getNameText(), "Old");
    ASSERT_EQ(read->getVideoFolder()->countChildren(false), 1);
    EXPECT_EQ(read->getVideoFolder()->getFirstChild()->getObject()->getClassName(), std::string("PVideoClip"));
    EXPECT_EQ(read->getAudioFolder()->countChildren(false), 1);
}

TEST_F(PoolFilesTest, PeerChunkWalkFindsOnePoolEntry) {
    addClip("Vox.wav", 100);
    FSharedHolder<FNPath> path = library();
    ASSERT_TRUE(pool->writePoolFile(path.get()));
    const std::string script = "import chunk,sys\n"
                               "f=open(sys.argv[1],'rb')\n"
                               "form=chunk.Chunk(f,bigendian=True,align=True)\n"
                               "print(form.getname().decode(), form.read(4).decode())\n"
                               "def counted(data,at):\n"
                               "  n=int.from_bytes(data[at:at+4],'big')\n"
                               "  return data[at+4:at+4+n].decode(), at+4+n\n"
                               "while True:\n"
                               "  try: c=chunk.Chunk(form,bigendian=True,align=True)\n"
                               "  except EOFError: break\n"
                               "  data=c.read()\n"
                               "  if c.getname()==b'ROOT':\n"
                               "    name,at=counted(data,0)\n"
                               "    cls,at=counted(data,at)\n"
                               "    print('ROOT',name,cls)\n"
                               "  else: print(c.getname().decode())\n";
    testsupport::writeFile(folder.file("walk.py"), script);
    const std::string walked =
        testsupport::runCommand("python3 -W ignore " + folder.file("walk.py") + " " + folder.file("Lib.tpl"));
    EXPECT_NE(walked.find("RIFF TRVX"), std::string::npos) << walked;
    EXPECT_NE(walked.find("ROOT Pool1 PPool\n"), std::string::npos) << walked;
    EXPECT_EQ(walked.find("ROOT"), walked.rfind("ROOT")) << walked;
    EXPECT_NE(walked.find("ARCH"), std::string::npos) << walked;
}

TEST_F(PoolFilesTest, CacheOfFortyMediaHasTwoBitWords) {
    std::vector<PAudioClip*> clips;
    for (int index = 0; index < 40; ++index) clips.push_back(addClip("c" + std::to_string(index) + ".wav", index));
    const std::vector<PMediaDescriptor*> order = pool->collectMedia();
    auto* marked = static_cast<PAudioClip*>(order[33]);
    marked->cacheRecord = true;
    FSharedHolder<FNPath> path = library();
    ASSERT_TRUE(pool->writePoolCache(path.get(), PPool::getPoolFileType(PPool::poolCacheFileKind)));
    const std::string bytes = testsupport::contentsOf(folder.file("Lib.pch"));
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x28", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x02\0\0\0", 4));
    // One record: its length (8 with the length field) and the frame count 33.
    EXPECT_EQ(bytes.substr(12), std::string("\0\0\0\x08\0\0\0\x21", 8));

    EXPECT_TRUE(pool->readPoolCache(path.get(), PPool::getPoolFileType(PPool::poolCacheFileKind)));
    EXPECT_EQ(marked->cachedValue, marked->frames);
    EXPECT_EQ(static_cast<PAudioClip*>(order[32])->cachedValue, -1);
}

TEST_F(PoolFilesTest, CacheWithoutRecordsOrOfOtherMediaIsLeftAlone) {
    FSharedHolder<FNPath> path = library();
    const FFileType& type = PPool::getPoolFileType(PPool::poolCacheFileKind);
    EXPECT_TRUE(pool->writePoolCache(path.get(), type));
    EXPECT_FALSE(std::filesystem::exists(folder.file("Lib.pch")));
    PAudioClip* clip = addClip("a.wav", 5);
    EXPECT_TRUE(pool->writePoolCache(path.get(), type));
    EXPECT_FALSE(std::filesystem::exists(folder.file("Lib.pch")));

    clip->cacheRecord = true;
    ASSERT_TRUE(pool->writePoolCache(path.get(), type));
    addClip("b.wav", 6);
    EXPECT_TRUE(pool->readPoolCache(path.get(), type));
    EXPECT_EQ(clip->cachedValue, -1);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    const Damage damages[] = {
        { "length below its own field", std::string("\0\0\0\x02\x03\0\0\0\0\0\0\x02", 12) },
        { "length beyond the file", std::string("\0\0\0\x02\x03\0\0\0\0\0\x10\0\0\0\0\x05", 16) },
    };
    for (const Damage& damage : damages) {
        testsupport::writeFile(folder.file("Lib.pch"), damage.bytes);
        EXPECT_FALSE(pool->readPoolCache(path.get(), type)) << damage.what;
    }
    EXPECT_TRUE(pool->deletePoolCache(path.get(), type));
}

TEST_F(PoolFilesTest, OlderStoredVersionsReadWithoutRecordFolderOrId) {
    for (const bool withRecordFolder : { false, true }) {
        FSharedHolder<PPool> source(new PPool(home.get()));
        auto* clip = new PAudioClip(pathOf("a.wav").get(), 3);
        source->addMediaDescriptor(clip, nullptr);
        FSharedHolder<QPool> old(new QPool);
        old->tree = source->getTree();
        old->ownPath = home.get();
        old->withRecordFolder = withRecordFolder;
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeSharedObject(old.get()));
        }
        std::string bytes(stream.getData(), stream.getLength());
        const auto at = bytes.find("QPool");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 5, "PPool");
        // The class version follows the name: 0, or 1 for the form with a record folder.
        bytes[at + 6 + 1] = withRecordFolder ? 1 : 0;
        FMemoryStream patched;
        patched.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        patched.rewind();
        FStreamArchive reader(&patched, false);
        FSharedHolder<PPool> read(dynamic_cast<PPool*>(reader.readSharedObject("PPool")));
        ASSERT_TRUE(read) << withRecordFolder;
        EXPECT_EQ(read->countMedia(), 1);
        EXPECT_EQ(read->getRecordFolder(), read->getAudioFolder());
        EXPECT_EQ(read->getPoolFilePath(), nullptr);
        EXPECT_NE(read->getPoolId(), 0);
    }
}

// The entries of a pool's tree take media only: an object of any other
// registered class, at any depth, is refused before it is made, and the pool
// with it.
TEST_F(PoolFilesTest, TreeHoldingOtherObjectsIsRefused) {
    struct Case {
        const char* what;
        CmObject* (*make)();
        bool inSubFolder;
    };
    const Case cases[] = {
        { "a path in the audio folder", [] { return static_cast<CmObject*>(new FNPath("/x", 0)); }, false },
        { "a counted object in the audio folder", [] { return static_cast<CmObject*>(new CountedStranger); }, false },
        { "a counted object in a sub-folder", [] { return static_cast<CmObject*>(new CountedStranger); }, true },
    };
    for (const Case& c : cases) {
        FSharedHolder<PPool> source(new PPool(home.get()));
        GTreeEntry* into = source->getAudioFolder();
        if (c.inSubFolder) into = source->getTree()->addFolder(into, "Takes");
        source->getTree()->addEntry(into, c.make(), "stranger");
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeSharedObject(source.get())) << c.what;
        }
        stream.rewind();
        CountedStranger::made = 0;
        FStreamArchive reader(&stream, false);
        CmObject* read = reader.readSharedObject("PPool");
        EXPECT_EQ(read, nullptr) << c.what;
        EXPECT_EQ(reader.getError(), FArchive::errorObjectRefused) << c.what;
        EXPECT_EQ(CountedStranger::made, 0) << c.what;
        FArchive::discardRead(read);
    }
}

TEST_F(PoolFilesTest, ExportNamesTheExportedFileWhileThePoolKeepsItsOwn) {
    ScriptedInteraction user;
    addClip("Vox.wav", 100);
    FSharedHolder<FNPath> own = library();
    pool->setPoolFilePath(own.get());
    user.files = { folder.file("Export.tpl") };
    ASSERT_TRUE(pool->exportPool());
    EXPECT_TRUE(pool->getPoolFilePath()->isEqual(own.get()));
    FSharedHolder<FNPath> exported(new FNPath(folder.file("Export.tpl").c_str(), FNPath::fileKind));
    FSharedHolder<PPool> read(PPool::readPoolFile(exported.get()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->getPoolFilePath()->isEqual(exported.get()));
    EXPECT_EQ(user.titles, std::vector<std::string> { "Export Pool" });
}

TEST_F(PoolFilesTest, ImportTakesNewMediaAndVersionsOfKnownOnes) {
    ScriptedInteraction user;
    FSharedHolder<PPool> other(new PPool(home.get()));
    GTreeEntry* takes = other->getTree()->addFolder(other->getAudioFolder(), "Takes");
    auto* known = new PAudioClip(pathOf("Known.wav").get(), 1);
    auto* edited = new PAudioClip(pathOf("Known.wav").get(), 2);
    edited->editHistory = true;
    auto* fresh = new PAudioClip(pathOf("Fresh.wav").get(), 3);
    auto* lost = new PAudioClip(FSharedHolder<FNPath>(new FNPath(folder.file("gone/Lost.wav").c_str(), 0)).get(), 4);
    other->addMediaDescriptor(known, nullptr);
    other->addMediaDescriptor(edited, nullptr);
    other->addMediaDescriptor(fresh, takes);
    other->addMediaDescriptor(lost, nullptr);
    FSharedHolder<FNPath> source(new FNPath(folder.file("Other.tpl").c_str(), FNPath::fileKind));
    ASSERT_TRUE(other->writePoolFile(source.get()));

    addClip("Known.wav", 1);
    user.files = { folder.file("Other.tpl") };
    user.buttons = { 2 };  // Skip the missing one
    ASSERT_TRUE(pool->importPool());
    EXPECT_EQ(user.texts,
              std::vector<std::string> { "There are media files missing!\nDo you want to keep the file description?" });
    std::vector<std::string> rows = summarise(pool.get()).rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (std::vector<std::string> { "Audio/Known (2) PAudioClip Known.wav", "Audio/Known PAudioClip Known.wav",
                                          "Takes/Fresh PAudioClip Fresh.wav" }));
    CmText takesParent;
    for (PMediaDescriptor* medium : pool->collectMedia())
        if (medium->getNameText() == "Fresh")
            pool->getTree()->getTitle(pool->getFolderOf(medium)->getParent(), takesParent);
    EXPECT_EQ(takesParent, "Audio") << "the folder path is made again below this pool's audio folder";
}
