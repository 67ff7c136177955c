// The send and master effect slots in the mixer's stored state, written from and installed
// into the plug-in host's slots: in the project's device block and in a mixer settings
// file, with the fixture plug-ins.

#include "PluginTestSupport.h"

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int sendSlots = ZSPHostLink::sendEffectKind;
constexpr int masterSlots = ZSPHostLink::masterEffectKind;

class StoringMixer : public ZSPMixerDevice {
public:
    std::vector<std::string> alerts;

private:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

FSharedHolder<FMemoryStream> settingsStream() {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->swap = ZSPMixerSettingsFile::bigEndian;
    return stream;
}

// Where the mixer's state is stored and read back from: false when either side refused.
using StateCarrier = std::function<bool(StoringMixer& mixer, FMemoryStream& stream, bool write)>;

bool throughProject(StoringMixer& mixer, FMemoryStream& stream, bool write) {
    stream.rewind();
    FStreamArchive archive(&stream, write);
    return write ? mixer.writeTo(&archive) : mixer.readFrom(&archive);
}

bool throughSettingsFile(StoringMixer& mixer, FMemoryStream& stream, bool write) {
    stream.rewind();
    return write ? ZSPMixerSettingsFile::save(mixer, ZSPMixerSettingsFile::saveAll, stream)
                 : ZSPMixerSettingsFile::load(mixer, ZSPMixerSettingsFile::loadAll, stream);
}

struct StoredEffects : ::testing::Test {
    StoredEffects() {
        folder.add({ "Programs", "Gain", "ThrowingBank" });
        manager.emplace();
        createHostBusses();
        AMixerHostLink::startUp();
        ZSPMixerSettingsFile::setAlert([](const char*) {});
    }
    ~StoredEffects() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
        ZSPMixerSettingsFile::setAlert(nullptr);
    }

    // A fixture in a slot, on or off, with a program and its parameter (kept by its bank).
    void place(int kind, int slot, const char* fixture, bool on, int program, float parameter) {
        ASSERT_EQ(mixer->installEffect(kind, -1, slot, manager->index(fixture)), 1) << fixture;
        ANEffect* effect = (*manager)->getEffect(kind, 0, slot);
        ZspEffect* record = effect->getRecord();
        record->setParameter(record, 0, parameter);
        effect->setProgram(program);
        if (kind == masterSlots)
            value(ZSPMixerDevice::masterEffectActiveFirstTag + slot).userSetValue(on ? 1 : 0);
        else
            effect->setActive(on);
    }
    UValue& value(std::int32_t tag) { return *mixer->getParameter(tag); }
    ANEffect* effect(int kind, int slot) { return (*manager)->getEffect(kind, 0, slot); }
    std::set<int> filled(int kind) {
        std::set<int> slots;
        for (int slot = 0; slot < ZSPMixerDevice::effectSlots; ++slot)
            if (effect(kind, slot) != nullptr) slots.insert(slot);
        return slots;
    }
    std::set<int> masterEffectsOn() {
        std::set<int> on;
        for (int slot : filled(masterSlots))
            if (effect(masterSlots, slot)->isActive()) on.insert(slot);
        return on;
    }
    void restart() {
        mixer->release();
        manager.reset();
        manager.emplace();
        mixer = new StoringMixer;
    }

    EngineSession session;
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    StoringMixer* mixer { new StoringMixer };
};

}  // namespace

TEST_F(StoredEffects, SendsAndMasterSlotsComeBackWithProgramBankAndSolo) {
    const std::vector<std::pair<const char*, StateCarrier>> carriers {
        { "project", &throughProject },
        { "file saved with 5109", &throughSettingsFile },
    };
    for (const auto& [where, carrier] : carriers) {
        place(sendSlots, 0, "Programs", true, 3, 0.25f);
        place(sendSlots, 4, "Programs", false, 1, 0.75f);
        place(masterSlots, 1, "Programs", true, 2, 0.125f);
        place(masterSlots, 6, "Gain", false, 0, 0.5f);
        value(ZSPMixerDevice::masterEffectSoloFirstTag + 6).userSetValue(1);
        ASSERT_EQ(masterEffectsOn(), (std::set<int> { 6 })) << where;
        FSharedHolder<FMemoryStream> stream = settingsStream();
        ASSERT_TRUE(carrier(*mixer, *stream, true)) << where;

        restart();
        ASSERT_TRUE(filled(masterSlots).empty());
        ASSERT_TRUE(carrier(*mixer, *stream, false)) << where;
        EXPECT_TRUE(mixer->alerts.empty()) << where << ": " << mixer->alerts.front();
        EXPECT_EQ(filled(sendSlots), (std::set<int> { 0, 4 })) << where;
        EXPECT_EQ(filled(masterSlots), (std::set<int> { 1, 6 })) << where;
        struct Slot {
            int kind;
            int slot;
            const char* name;
            int program;
            float parameter;
            bool on;
        };
        const std::vector<Slot> slots {
            { sendSlots, 0, "Programs", 3, 0.25f, true },
            { sendSlots, 4, "Programs", 1, 0.75f, false },
            { masterSlots, 1, "Programs", 2, 0.125f, false },
            { masterSlots, 6, "Gain", 0, 0.5f, true },
        };
        for (const Slot& s : slots) {
            ANEffect* loaded = effect(s.kind, s.slot);
            ASSERT_NE(loaded, nullptr) << where << " " << s.kind << "/" << s.slot;
            EXPECT_EQ(loaded->getName(), s.name);
            EXPECT_EQ(loaded->getProgram(), s.program) << where << " " << s.kind << "/" << s.slot;
            EXPECT_FLOAT_EQ(loaded->getRecord()->getParameter(loaded->getRecord(), 0), s.parameter)
                << where << " " << s.kind << "/" << s.slot << ": the bank";
            EXPECT_EQ(loaded->isActive(), s.on) << where << " " << s.kind << "/" << s.slot;
        }
        EXPECT_EQ(value(ZSPMixerDevice::masterEffectSoloFirstTag + 6).getValue(), 1) << where;
        EXPECT_EQ(value(ZSPMixerDevice::masterEffectActiveFirstTag + 6).getValue(), 1) << where;
        EXPECT_EQ(value(ZSPMixerDevice::masterEffectActiveFirstTag + 1).getValue(), 0) << where;
        // The states saved before the solo came back too: its release turns slot 1 on again.
        value(ZSPMixerDevice::masterEffectSoloFirstTag + 6).userSetValue(0);
        EXPECT_EQ(masterEffectsOn(), (std::set<int> { 1 })) << where;
        restart();
    }
}

TEST_F(StoredEffects, AnUnknownPluginIsReportedAndReadingGoesOn) {
    place(sendSlots, 2, "Programs", true, 1, 0.25f);
    place(masterSlots, 1, "Programs", true, 0, 0.5f);
    place(masterSlots, 6, "Gain", true, 0, 0.5f);
    FSharedHolder<FMemoryStream> stream = settingsStream();
    ASSERT_TRUE(throughProject(*mixer, *stream, true));

    std::filesystem::remove(folder.plugins() + "Programs.so");
    restart();
    ASSERT_LT(manager->index("Programs"), 0);
    ASSERT_TRUE(throughProject(*mixer, *stream, false));
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> {
                                 "Sorry, the plug-in \"Programs\" could not be found for Send Effect 3!",
                                 "Sorry, the plug-in \"Programs\" could not be found for Master Effect 2!",
                             }));
    EXPECT_TRUE(filled(sendSlots).empty());
    EXPECT_EQ(filled(masterSlots), (std::set<int> { 6 })) << "the slot after the unknown one";
    EXPECT_EQ(value(ZSPMixerDevice::masterEffectActiveFirstTag + 1).getValue(), 0);
}

TEST_F(StoredEffects, APluginThrowingWhileItsSlotIsSavedAbandonsTheRecord) {
    place(masterSlots, 0, "Gain", true, 0, 0.5f);
    place(masterSlots, 2, "ThrowingBank", true, 0, 0.5f);
    const std::vector<std::pair<const char*, StateCarrier>> carriers {
        { "project", &throughProject },
        { "file saved with 5109", &throughSettingsFile },
    };
    for (const auto& [where, carrier] : carriers) {
        mixer->alerts.clear();
        FSharedHolder<FMemoryStream> stream = settingsStream();
        EXPECT_FALSE(carrier(*mixer, *stream, true)) << where;
        EXPECT_EQ(mixer->alerts,
                  (std::vector<std::string> { "An unknown exception occurred while saving the effect ThrowingBank." }))
            << where;
    }
}

TEST_F(StoredEffects, TheOutputBusTableComesBackWithTheRecord) {
    AHostBusses& busses = *AHostBusses::global();
    busses.setOutputName(0, "Desk");
    FSharedHolder<FMemoryStream> stream = settingsStream();
    ASSERT_TRUE(throughProject(*mixer, *stream, true));
    const std::vector<unsigned char> image = ZSPHostLink::current().copyBusTable();
    ASSERT_GE(image.size(), static_cast<std::size_t>(AHostBusses::recordHeaderSize));
    const std::string written(reinterpret_cast<const char*>(stream->getData()), stream->getLength());
    EXPECT_NE(written.find(std::string(image.begin(), image.end())), std::string::npos)
        << "the table's own record sits in the mixer's";

    busses.setOutputName(0, "Other");
    ASSERT_TRUE(throughProject(*mixer, *stream, false));
    std::string name;
    ASSERT_TRUE(busses.getOutputName(0, name, true));
    EXPECT_EQ(name, "Desk");
    EXPECT_EQ(ZSPHostLink::current().copyBusTable(), image);
}

// A project read while the engine is closed has no busses to give its table to: the next
// save still holds the table, and the engine takes it when it opens.
TEST_F(StoredEffects, ATableReadWhileTheEngineIsClosedIsSavedAndTakenWhenItOpens) {
    AHostBusses::global()->setOutputName(0, "Desk");
    FSharedHolder<FMemoryStream> stream = settingsStream();
    ASSERT_TRUE(throughProject(*mixer, *stream, true));
    const std::vector<unsigned char> image = ZSPHostLink::current().copyBusTable();
    ASSERT_FALSE(image.empty());

    deleteHostBusses();
    ASSERT_TRUE(throughProject(*mixer, *stream, false));
    FSharedHolder<FMemoryStream> saved = settingsStream();
    ASSERT_TRUE(throughProject(*mixer, *saved, true));
    const std::string written(reinterpret_cast<const char*>(saved->getData()), saved->getLength());
    EXPECT_NE(written.find(std::string(image.begin(), image.end())), std::string::npos)
        << "the table read is saved again";

    ZSPHostLink::current().engineOpened();
    std::string name;
    ASSERT_TRUE(AHostBusses::global()->getOutputName(0, name, true));
    EXPECT_EQ(name, "Desk");
    ZSPHostLink::current().engineClosing();
    createHostBusses();
}

TEST(PluginKeys, AKeyNamesItsPluginByIdAndName) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Gain" });
    // Another library of the same name, with another unique id.
    std::filesystem::create_directories(folder.plugins() + "other");
    std::filesystem::copy_file(PluginFolder::fixturePath("Mono"), folder.plugins() + "other/Gain.so");
    ManagerSession manager;

    AFxPluginRecord record;
    record.kind = AFxPluginRecord::kindLibrary;
    record.uniqueId = 0x41424344;
    record.name = "Gain";
    EXPECT_EQ(AFxManager::makePluginKey(record), "1144434241" + std::string(24, ' ') + "Gain");
    record.kind = AFxPluginRecord::kindShellContent;
    record.name = std::string(100, 'n');
    const std::string shellKey = AFxManager::makePluginKey(record);
    EXPECT_EQ(shellKey.substr(0, 2), "12");
    EXPECT_EQ(shellKey.size(), 127u) << "the name is cut at 93 characters";

    std::set<int> found;
    for (const char* fixture : { "Gain", "Mono" }) {
        const int mono = fixture == std::string("Mono");
        const std::int32_t id = mono ? 0x4D4F4E4F : 0x4741494E;
        record.kind = AFxPluginRecord::kindLibrary;
        record.uniqueId = id;
        record.name = "Gain";
        std::string name;
        const int index = manager->findPluginByKey(AFxManager::makePluginKey(record), name, 0);
        ASSERT_GE(index, 0) << fixture;
        EXPECT_EQ(name, "Gain");
        found.insert(index);
        // The instance made from it names it by the same key.
        const int effectId = manager->loadPlugin(index);
        ASSERT_GE(effectId, 0);
        std::string key;
        ASSERT_TRUE(manager->getPluginKey(manager->findEffectById(effectId), key, name));
        EXPECT_EQ(key, AFxManager::makePluginKey(record)) << fixture;
        manager->removeEffect(manager->findEffectById(effectId));
    }
    EXPECT_EQ(found.size(), 2u) << "each key finds its own plug-in";
    std::string name;
    EXPECT_EQ(manager->findPluginByKey("11short", name, 0), -1) << "a short key is a whole name";
    EXPECT_EQ(name, "11short");
    EXPECT_FALSE(manager->getPluginKey(nullptr, name, name));
}

}  // namespace zsp::test
