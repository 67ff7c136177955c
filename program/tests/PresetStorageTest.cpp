// The stored presets: only the user's are written, a stored pool merges behind the factory
// presets by list name, the "Presets" file of the defaults store survives a restart, and a
// damaged or planted file makes nothing but presets.

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"
#include "program/PresetContainerForm.h"
#include "program/tests/PresetTestSetting.h"
#include "storage/FDefaultPool.h"
#include "storage/tests/MemoryRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Counts how often the archive made one: a planted file must make none.
class PresetTrapShared : public FShared {
    TARVEX_CLASS(PresetTrapShared)
    PresetTrapShared() { ++made; }
    static inline int made { 0 };
};
TARVEX_DEFINE_CLASS(PresetTrapShared, FShared, 0)

class PresetTrapPlain : public CmObject {
    TARVEX_CLASS(PresetTrapPlain)
    PresetTrapPlain() { ++made; }
    static inline int made { 0 };
};
TARVEX_DEFINE_CLASS(PresetTrapPlain, CmObject, 0)

namespace {

std::unique_ptr<PPreset> storagePreset(const char* name, std::int32_t value, bool user) {
    auto preset = std::make_unique<PPreset>(new PresetTestSetting(value), name);
    if (!user) preset->setFlags(preset->getFlags() & ~PPreset::userPreset);
    return preset;
}

std::vector<std::string> presetNames(const PPresetList& list) {
    std::vector<std::string> names;
    for (int index = 0; index < list.getCount(); ++index)
        names.emplace_back(list.getPresetAt(index)->getName().getChars());
    return names;
}

template <class Write>
std::unique_ptr<FMemoryStream> archivedBy(Write write) {
    auto stream = std::make_unique<FMemoryStream>();
    {
        FStreamArchive archive(stream.get(), true);
        write(archive);
    }
    stream->rewind();
    return stream;
}

// A list written as the program writes one, but holding a planted object among its presets.
class PlantedPresetList : public PPresetList {
public:
    PlantedPresetList(CmObject* planted) : PPresetList("Kind"), planted(planted) { }
    bool writeTo(FArchive* archive) const override {
        return archive->writeText(getName()) && PresetContainerForm::writeHead(archive, 1) &&
               archive->writeSharedObject(planted);
    }
    CmObject* planted;
};

// A preset written as the program writes one, with planted data.
class PlantedPreset : public PPreset {
public:
    PlantedPreset(CmObject* planted) : planted(planted) { setFlags(userPreset); }
    bool writeTo(FArchive* archive) const override {
        return archive->writeText(getName()) && archive->writeSharedObject(planted) &&
               archive->getStream()->writeUInt32(getFlags());
    }
    CmObject* planted;
};

}  // namespace

TEST(PresetStorage, AListStoresOnlyItsUserPresetsAndReadsThemBack) {
    PPresetList list("Kind");
    list.addPreset(storagePreset("Factory One", 1, false));
    list.addPreset(storagePreset("Mine", 2, true));
    list.addPreset(storagePreset("Factory Two", 3, false));
    list.getPresetAt(1)->rename("Mine renamed");
    auto stream = archivedBy([&](FStreamArchive& archive) { ASSERT_TRUE(archive.writeSharedObject(&list)); });

    FStreamArchive archive(stream.get(), false);
    std::unique_ptr<CmObject> read(archive.readSharedObject("PPresetList"));
    ASSERT_NE(read, nullptr);
    const auto& stored = static_cast<const PPresetList&>(*read);
    EXPECT_STREQ(stored.getName().getChars(), "Kind");
    ASSERT_EQ(presetNames(stored), std::vector<std::string> { "Mine renamed" });
    EXPECT_EQ(stored.getPresetAt(0)->getFlags(), PPreset::userPreset | PPreset::renamed);
    EXPECT_EQ(static_cast<PresetTestSetting*>(stored.getPresetAt(0)->getData())->value, 2);
}

TEST(PresetStorage, AStoredPoolMergesBehindTheListsOfTheSameNameAndAddsUnknownOnes) {
    PPresetPool saved;
    saved.getList("Fades").addPreset(storagePreset("Soft", 1, true));
    saved.getList("Quantize").addPreset(storagePreset("Swing", 2, true));
    saved.getList("Fades").addPreset(storagePreset("Hard", 3, true));
    auto stream = archivedBy([&](FStreamArchive& archive) { ASSERT_TRUE(saved.writeTo(&archive)); });

    PPresetPool started;
    started.getList("Quantize").addPreset(storagePreset("1/4", 4, false));
    started.getList("Fades").addPreset(storagePreset("Linear", 5, false));
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(started.readFrom(&archive));
    EXPECT_EQ(started.getListCount(), 2);
    EXPECT_EQ(presetNames(started.getList("Fades")), (std::vector<std::string> { "Linear", "Soft", "Hard" }));
    EXPECT_EQ(presetNames(started.getList("Quantize")), (std::vector<std::string> { "1/4", "Swing" }));

    PPresetPool fresh;
    stream->rewind();
    FStreamArchive again(stream.get(), false);
    ASSERT_TRUE(fresh.readFrom(&again));
    EXPECT_STREQ(fresh.getListAt(0)->getName().getChars(), "Fades") << "a list of an unknown name is made";
    EXPECT_EQ(presetNames(*fresh.getListAt(1)), std::vector<std::string> { "Swing" });
}

TEST(PresetStorage, APlantedFileMakesNothingButPresetListsAndPresetsWithSharedData) {
    PresetTrapShared shared;
    PresetTrapPlain plain;
    PlantedPresetList listWithShared(&shared);
    PlantedPreset presetWithPlainData(&plain);
    PPresetList listWithPlanted("Kind");
    PlantedPresetList listWithPlantedPreset(&presetWithPlainData);
    struct Case {
        const char* what;
        const CmObject* stored;
    };
    const Case cases[] = {
        { "a shared object where a list belongs", &shared },
        { "a plain object where a list belongs", &plain },
        { "a shared object where a preset belongs", &listWithShared },
        { "plain data in a preset", &listWithPlantedPreset },
    };
    for (const Case& planted : cases) {
        SCOPED_TRACE(planted.what);
        auto stream = archivedBy([&](FStreamArchive& archive) {
            PresetContainerForm::writeHead(&archive, 1);
            archive.writeSharedObject(planted.stored);
        });
        PresetTrapShared::made = 0;
        PresetTrapPlain::made = 0;
        PPresetPool pool;
        pool.getList("Kind").addPreset(storagePreset("Factory", 1, false));
        FStreamArchive archive(stream.get(), false);
        EXPECT_FALSE(pool.readFrom(&archive));
        EXPECT_EQ(PresetTrapShared::made, 0);
        EXPECT_EQ(PresetTrapPlain::made, 0);
        EXPECT_EQ(presetNames(pool.getList("Kind")), std::vector<std::string> { "Factory" });
    }
}

namespace {

// The program's pool in the defaults store across program runs, in a folder of its own.
class PresetPoolRestartTest : public ::testing::Test {
protected:
    static constexpr const char* kind { "Preset Restart Kind" };

    PresetPoolRestartTest() : dataHome("XDG_DATA_HOME", data.getPath().c_str()) { }
    ~PresetPoolRestartTest() override {
        defaults->clear();
        PPresetPool::get().getList(kind).clear();
    }

    // A run: the factory presets are registered, then the store opened and restored.
    void start() {
        defaults->clear();
        PPresetList& list = PPresetPool::get().getList(kind);
        list.clear();
        list.addPreset(storagePreset("Factory One", 1, false));
        list.addPreset(storagePreset("Factory Two", 2, false));
        PPresetPool::startUp();
        defaults->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
        defaults->restoreAutoSavers();
    }
    std::string presetsFile() const { return data.file("Velmorant/Tarvex/Presets2.bin"); }

    MemoryRegistry registry;
    testsupport::TemporaryFolder data;
    testsupport::EnvironmentScope dataHome;
    FDefaultPool* defaults { FDefaultPool::getGlobal() };
};

}  // namespace

TEST_F(PresetPoolRestartTest, AUserPresetFollowsTheFactoryPresetsAfterARestart) {
    start();
    PPresetPool::get().getList(kind).addPreset(storagePreset("Mine", 3, true));
    ASSERT_TRUE(defaults->saveAll());
    ASSERT_TRUE(std::filesystem::exists(presetsFile()));

    start();
    EXPECT_EQ(presetNames(PPresetPool::get().getList(kind)),
              (std::vector<std::string> { "Factory One", "Factory Two", "Mine" }));
    EXPECT_TRUE(PPresetPool::get().getList(kind).getPresetAt(2)->isUserPreset());
}

TEST_F(PresetPoolRestartTest, ADamagedFileIsMovedAsideAndTheFactoryPresetsStay) {
    start();
    PPresetPool::get().getList(kind).addPreset(storagePreset("Mine", 3, true));
    ASSERT_TRUE(defaults->saveAll());
    std::string bytes = testsupport::contentsOf(presetsFile());
    ASSERT_GT(bytes.size(), 12u);
    bytes.resize(bytes.size() - 6);
    testsupport::writeFile(presetsFile(), bytes);

    start();
    EXPECT_EQ(presetNames(PPresetPool::get().getList(kind)),
              (std::vector<std::string> { "Factory One", "Factory Two" }));
    EXPECT_FALSE(std::filesystem::exists(presetsFile()));
    EXPECT_EQ(testsupport::contentsOf(presetsFile() + ".damaged"), bytes);
}
