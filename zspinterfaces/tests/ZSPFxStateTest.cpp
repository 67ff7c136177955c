// A channel insert slot's stored state: its bytes as an outside reader sees them, the way
// back into the running slot (loading the plug-in only when the slot holds another), the
// trailing block older files carry, damaged counts, and missing plug-ins.

#include "PluginTestSupport.h"

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/ZSPFxState.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

class InsertStateMixer : public ZSPMixerDevice {
public:
    std::vector<std::string> alerts;

private:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

std::vector<unsigned char> bytesOf(const FMemoryStream& stream) {
    return { reinterpret_cast<const unsigned char*>(stream.getData()),
             reinterpret_cast<const unsigned char*>(stream.getData()) + stream.getLength() };
}

struct InsertStates : ::testing::Test {
    InsertStates() {
        folder.add({ "Programs", "Gain" });
        manager.emplace();
        createHostBusses();
        AMixerHostLink::startUp();
        channel = mixer->createChannel(0, false, false);
    }
    ~InsertStates() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    // The fixture in channel 0's slot with a program, its one parameter, the selected parameter and its switch.
    ANEffect* place(int slot, const char* fixture, int program, float parameter, bool on) {
        EXPECT_EQ(mixer->installEffect(ZSPHostLink::insertEffectKind, 0, slot, manager->index(fixture)), 1) << fixture;
        ANEffect* effect = (*manager)->getInsertEffect(0, slot);
        if (effect == nullptr) return nullptr;
        ZspEffect* record = effect->getRecord();
        record->setParameter(record, 0, parameter);
        effect->setProgram(program);
        mixer->setEffectActive(ZSPHostLink::insertEffectKind, 0, slot, on);
        return effect;
    }
    FSharedHolder<ZSPFxState> captured(int engineChannel, int slot) {
        FSharedHolder<ZSPFxState> state(new ZSPFxState);
        state->setChannel(engineChannel);
        state->setSlot(slot);
        EXPECT_TRUE(state->capture());
        return state;
    }
    FSharedHolder<ZSPFxState> readBack(FMemoryStream& stored, int engineChannel, int slot) {
        FSharedHolder<ZSPFxState> state(new ZSPFxState);
        state->setMixer(mixer);
        state->setChannel(engineChannel);
        state->setSlot(slot);
        stored.rewind();
        EXPECT_TRUE(state->read(stored));
        return state;
    }
    float parameterOf(int slot) {
        ZspEffect* record = (*manager)->getInsertEffect(0, slot)->getRecord();
        return record->getParameter(record, 0);
    }

    EngineSession session;
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    InsertStateMixer* mixer { new InsertStateMixer };
    ZSPChannel* channel { nullptr };
};

}  // namespace

TEST_F(InsertStates, TheStoredFormIsTheKeyThreeShortsAndTheBankAsPythonReadsThem) {
    ANEffect* effect = place(1, "Programs", 3, 0.25f, true);
    ASSERT_NE(effect, nullptr);
    FSharedHolder<ZSPFxState> state = captured(0, 1);
    EXPECT_EQ(state->getPluginValue(), manager->index("Programs") + 1);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    ASSERT_TRUE(state->write(*stored));
    FSharedHolder<FMemoryStream> bank(new FMemoryStream);
    ASSERT_GT(AFxManager::writeBank(*bank, *effect), 0);

    testsupport::TemporaryFolder scratch;
    const std::string path = scratch.file("state.bin");
    const std::vector<unsigned char> bytes = bytesOf(*stored);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string script = "import struct,sys\n"
                               "b=open(sys.argv[1],'rb').read()\n"
                               "n,=struct.unpack_from('<i',b,0)\n"
                               "key=b[4:4+n]\n"
                               "assert key.endswith(b'\\0')\n"
                               "p,s,o,size=struct.unpack_from('<hhhi',b,4+n)\n"
                               "bank=b[4+n+10:]\n"
                               "assert len(bank)==size\n"
                               "print(key[:-1].decode(),p,s,o,size,bank[:4].decode())\n";
    const std::string scriptPath = scratch.file("walk.py");
    std::ofstream(scriptPath) << script;
    std::string key;
    std::string name;
    ASSERT_TRUE((*manager)->getPluginKey(effect, key, name));
    const std::string walked = testsupport::runCommand("python3 '" + scriptPath + "' '" + path + "'");
    EXPECT_EQ(walked, key + " 3 0 1 " + std::to_string(bank->getLength()) + " CcnK\n");
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - bank->getLength(), bytes.end()), bytesOf(*bank))
        << "the bank in the manager's own form";
}

TEST_F(InsertStates, ASlotHoldingThePluginKeepsItsInstanceAndTakesBankProgramAndSwitch) {
    ANEffect* effect = place(2, "Programs", 3, 0.25f, true);
    ASSERT_NE(effect, nullptr);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    ASSERT_TRUE(captured(0, 2)->write(*stored));
    effect->setProgram(1);
    effect->getRecord()->setParameter(effect->getRecord(), 0, 0.75f);
    mixer->setEffectActive(ZSPHostLink::insertEffectKind, 0, 2, false);
    const int created = (*manager)->getInstancesCreated();

    FSharedHolder<ZSPFxState> state = readBack(*stored, 0, 2);
    EXPECT_FALSE(state->isLive());
    EXPECT_FALSE(state->capture()) << "a state read and not applied is never captured";
    ASSERT_TRUE(state->apply());
    EXPECT_EQ((*manager)->getInsertEffect(0, 2), effect) << "not reloaded";
    EXPECT_EQ((*manager)->getInstancesCreated(), created);
    EXPECT_EQ(effect->getProgram(), 3);
    EXPECT_FLOAT_EQ(parameterOf(2), 0.25f);
    EXPECT_TRUE(effect->isActive());
    EXPECT_EQ(channel->getParameter(ZSPChannel::insertActiveFirstId + 2)->getValue(), 1);
    EXPECT_EQ(state->getProgramMaximum(), 3) << "four programs";
    EXPECT_TRUE(mixer->alerts.empty());
}

TEST_F(InsertStates, AReopenedProjectRestoresEachInsertOfTheChannel) {
    place(0, "Programs", 2, 0.125f, true);
    place(3, "Gain", 0, 0.5f, false);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    {
        FStreamArchive archive(stored.get(), true);
        ASSERT_TRUE(channel->writeTo(&archive));
    }
    mixer->release();
    manager.reset();
    manager.emplace();
    mixer = new InsertStateMixer;
    channel = mixer->createChannel(0, false, false);
    ASSERT_EQ((*manager)->getInsertEffect(0, 0), nullptr);
    stored->rewind();
    FStreamArchive archive(stored.get(), false);
    ASSERT_TRUE(channel->readFrom(&archive));
    channel = mixer->channelNumbered(0);
    ASSERT_NE(channel, nullptr);
    ANEffect* first = (*manager)->getInsertEffect(0, 0);
    ANEffect* last = (*manager)->getInsertEffect(0, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->getName(), "Programs");
    EXPECT_EQ(first->getProgram(), 2);
    EXPECT_FLOAT_EQ(parameterOf(0), 0.125f);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(last->getName(), "Gain");
    EXPECT_FALSE(last->isActive());
    EXPECT_EQ((*manager)->getInsertEffect(0, 1), nullptr);
    EXPECT_EQ(channel->getParameter(ZSPChannel::insertEffectFirstId + 0)->getValue(), manager->index("Programs") + 1);
    EXPECT_EQ(channel->getParameter(ZSPChannel::insertActiveFirstId + 0)->getValue(), 1);
    EXPECT_EQ(channel->getParameter(ZSPChannel::insertActiveFirstId + 3)->getValue(), 0);
    EXPECT_TRUE(mixer->alerts.empty());
}

TEST_F(InsertStates, AnEmptyKeyEmptiesTheSlotWithoutATellingTheUser) {
    place(1, "Gain", 0, 0.5f, true);
    FSharedHolder<ZSPFxState> empty(new ZSPFxState);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    ASSERT_TRUE(empty->write(*stored));
    EXPECT_EQ(bytesOf(*stored), (std::vector<unsigned char> { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }))
        << "a count of 1 and the terminating zero, never 0";
    ASSERT_TRUE(readBack(*stored, 0, 1)->apply());
    EXPECT_EQ((*manager)->getInsertEffect(0, 1), nullptr);
    EXPECT_TRUE(mixer->alerts.empty());
}

TEST_F(InsertStates, AMissingPluginEmptiesTheSlotAndNamesItsChannelOrGroup) {
    place(0, "Programs", 0, 0.5f, true);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    ASSERT_TRUE(captured(0, 0)->write(*stored));
    mixer->release();
    std::filesystem::remove(folder.plugins() + "Programs.so");
    manager.reset();
    manager.emplace();
    ASSERT_LT(manager->index("Programs"), 0);
    mixer = new InsertStateMixer;
    for (int i = 0; i < 6; ++i) mixer->createChannel(i, false, false);
    ZSPChannel* sixth = mixer->channelNumbered(5);
    ASSERT_NE(sixth, nullptr);
    sixth->setName("Vocals");
    struct Case {
        int channel;
        int slot;
        const char* alert;
    };
    const std::vector<Case> cases {
        { 5, 0, "Sorry, the plug-in \"Programs\" could not be found\n for Insert 1 Channel 6 \"Vocals\"!" },
        { 503, 2, "Sorry, the plug-in \"Programs\" could not be found\n for Insert 3 Group Channel 2!" },
    };
    for (const Case& c : cases) {
        mixer->alerts.clear();
        FSharedHolder<ZSPFxState> state = readBack(*stored, c.channel, c.slot);
        ASSERT_TRUE(state->apply());
        EXPECT_EQ(state->getPluginValue(), 0);
        EXPECT_EQ(mixer->alerts, (std::vector<std::string> { c.alert }));
    }
}

TEST_F(InsertStates, TheOlderTrailingBlockIsTakenOnlyWhenItIsWhole) {
    FSharedHolder<ZSPFxState> state(new ZSPFxState);
    FSharedHolder<FMemoryStream> base(new FMemoryStream);
    ASSERT_TRUE(state->write(*base));
    const std::vector<unsigned char> stateBytes = bytesOf(*base);
    struct Case {
        const char* what;
        std::vector<unsigned char> tail;
        std::size_t positionAfter;
    };
    std::vector<unsigned char> whole { 0x69, 0x4D, 0x73, 0x49, 7, 0, 0, 0 };
    whole.resize(8 + ZSPFxState::skippedBlockBytes, 0xAA);
    std::vector<unsigned char> short_(whole.begin(), whole.end() - 1);
    const std::vector<Case> cases {
        { "the whole block", whole, stateBytes.size() + whole.size() },
        { "a block one byte short", short_, stateBytes.size() },
        { "another value", { 1, 2, 3, 4, 5, 6, 7, 8 }, stateBytes.size() },
        { "nothing after", {}, stateBytes.size() },
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = stateBytes;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        stream->rewind();
        FSharedHolder<ZSPFxState> read(new ZSPFxState);
        EXPECT_TRUE(read->read(*stream)) << c.what;
        EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(c.positionAfter)) << c.what;
    }
}

TEST_F(InsertStates, CountsPastTheStreamsEndAreRefusedAndAnEmptyKeyCountReadsAsError) {
    auto stream = [](const std::vector<unsigned char>& bytes) {
        FSharedHolder<FMemoryStream> s(new FMemoryStream);
        s->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        s->rewind();
        return s;
    };
    FSharedHolder<ZSPFxState> state(new ZSPFxState);
    EXPECT_FALSE(state->read(*stream({ 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0 }))) << "a key longer than the stream";
    EXPECT_FALSE(state->read(*stream({ 2, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F })))
        << "a bank longer than the stream";
    EXPECT_FALSE(state->read(*stream({ 2, 0, 0, 0, 'a', 0, 0, 0 }))) << "cut short";
    ASSERT_TRUE(state->read(*stream({ 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0 })));
    EXPECT_EQ(state->getKey(), ZSPFxState::unreadableKey);
    EXPECT_TRUE(state->isOn());
    EXPECT_EQ(state->getProgram(), 1);
    FSharedHolder<ZSPFxState> unplaced(new ZSPFxState);
    EXPECT_FALSE(unplaced->capture()) << "no channel";
    EXPECT_FALSE(unplaced->apply()) << "no channel";
}

}  // namespace zsp::test
