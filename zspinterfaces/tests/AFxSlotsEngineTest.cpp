#include "PluginTestSupport.h"

#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int channelCount = 16;

std::atomic<float> inputLevel { 1.0f };

float constantInput(int port, std::int64_t) {
    return port == 0 ? inputLevel.load() : 0.0f;
}

EngineSession::Options monitoredInput() {
    EngineSession::Options options;
    options.channels = channelCount;
    options.input = constantInput;
    return options;
}

void setGain(ANEffect* effect, float gain) {
    effect->getRecord()->setParameter(effect->getRecord(), 0, gain);
}

// The first master as the external process hook sees it, block by block.
std::vector<float> heardMaster;

void hearMaster() {
    const float* master = VE_getMasterBuffer(0);
    heardMaster.insert(heardMaster.end(), master, master + VE_getBlockSize());
}

bool keepRendering(std::int32_t, std::int32_t) {
    return true;
}

testsupport::MemorySource* fed = nullptr;

int feedChannelZero(std::int64_t first, std::int64_t end, int channel) {
    if (channel == 0 && fed != nullptr) fed->appendLooped(0, first, end);
    return 1;
}

}  // namespace

TEST(AFxSlotsEngine, AGainInsertScalesTheRenderedBlockByItsGain) {
    inputLevel = 1.0f;
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "Gain" });
    ManagerSession manager;
    ASSERT_EQ(VE_monitor(1, 0), 1);
    ASSERT_EQ(manager->setInsertEffect(0, 0, manager.index("Gain")), 1);
    ANEffect* gain = manager->getInsertEffect(0, 0);
    setGain(gain, 0.25f);
    EXPECT_FLOAT_EQ(session.render(2).back(), 1.0f) << "an insert that is off is not in the engine";
    ASSERT_EQ(gain->setActive(true), 1);
    EXPECT_FLOAT_EQ(session.render(2).back(), 0.25f);
    manager->setBypass(AFxManager::groupChannelInserts, 0, true);
    EXPECT_FLOAT_EQ(session.render(2).back(), 1.0f);
    manager->setBypass(AFxManager::groupChannelInserts, 0, false);
    EXPECT_FLOAT_EQ(session.render(2).back(), 0.25f);
    manager->removeInsertEffect(0, 0);
    EXPECT_FLOAT_EQ(session.render(2).back(), 1.0f);
}

TEST(AFxSlotsEngine, AGainInsertScalesAnOfflineRenderAsWell) {
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "Gain" });
    ManagerSession manager;
    testsupport::MemorySource source(1 << 12, [](std::int64_t) { return 0.5f; });
    fed = &source;
    VE_install_feeder(feedChannelZero);
    ASSERT_EQ(manager->setInsertEffect(0, 0, manager.index("Gain")), 1);
    setGain(manager->getInsertEffect(0, 0), 0.5f);
    manager->getInsertEffect(0, 0)->setActive(true);
    heardMaster.clear();
    VE_setExternalProcess(hearMaster);
    VE_OfflineRenderBlock render;
    render.progress = keepRendering;
    render.startFrame = 0;
    render.endFrame = 16 * 64;
    EXPECT_GT(VE_processOffline(&render), 0);
    VE_setExternalProcess(nullptr);
    fed = nullptr;
    ASSERT_GE(heardMaster.size(), 16u * 64);
    EXPECT_FLOAT_EQ(heardMaster[8 * 64], 0.25f);
    EXPECT_FLOAT_EQ(heardMaster.back(), 0.25f);
}

TEST(AFxSlotsEngine, BypassingTheSendsTwiceAndReleasingOnceRestoresThoseThatWereOn) {
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "MonoToStereo" });
    ManagerSession manager;
    for (int slot : { 0, 2, 5 }) ASSERT_EQ(manager->setSendEffect(slot, manager.index("MonoToStereo")), 1);
    manager->getSendEffect(0)->setActive(true);
    manager->getSendEffect(5)->setActive(true);
    VeCallLog log;
    manager->setBypass(AFxManager::groupSends, -1, true);
    manager->setBypass(AFxManager::groupSends, -1, true);
    EXPECT_TRUE(manager->isBypassed(AFxManager::groupSends, -1));
    EXPECT_FALSE(manager->anyEffectOn(AFxManager::groupSends, -1));
    manager->setBypass(AFxManager::groupSends, -1, false);
    EXPECT_TRUE(manager->getSendEffect(0)->isActive());
    EXPECT_FALSE(manager->getSendEffect(2)->isActive());
    EXPECT_TRUE(manager->getSendEffect(5)->isActive());
    std::vector<std::pair<std::int64_t, std::int64_t>> switches;
    for (const VeCallLog::Call& call : log.callsTo("VE_setParam"))
        if (call.integer(1) == VE_ParamSendEffectOn) switches.emplace_back(call.integer(4), call.integer(2));
    EXPECT_EQ(switches, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 0, 0 }, { 5, 0 }, { 0, 1 }, { 5, 1 } }))
        << "(slot, on) as the engine heard them";
}

TEST(AFxSlotsEngine, ReplacingAnEffectKeepsTheOnStateOfTheOneItReplaces) {
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "MonoToStereo", "Gain" });
    ManagerSession manager;
    ASSERT_EQ(manager->setSendEffect(1, manager.index("MonoToStereo")), 1);
    manager->getSendEffect(1)->setActive(true);
    ANEffect* first = manager->getSendEffect(1);
    ASSERT_EQ(manager->setSendEffect(1, manager.index("MonoToStereo")), 1);
    EXPECT_NE(manager->getSendEffect(1), first);
    EXPECT_TRUE(manager->getSendEffect(1)->isActive());
    manager->getSendEffect(1)->setActive(false);
    ASSERT_EQ(manager->setSendEffect(1, manager.index("MonoToStereo")), 1);
    EXPECT_FALSE(manager->getSendEffect(1)->isActive());
    ASSERT_EQ(manager->setSendEffect(11, manager.index("Gain")), 1) << "send 11 is master insert 3";
    EXPECT_NE(manager->getMasterEffect(3), nullptr);
    EXPECT_EQ(manager->getLoadedLibraryCount(), 2);
}

TEST(AFxSlotsEngine, RemovingAChannelsInsertsMovesTheLaterChannelsDown) {
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "Gain" });
    ManagerSession manager;
    const int gain = manager.index("Gain");
    ASSERT_EQ(manager->setInsertEffect(10, 1, gain), 1);
    ASSERT_EQ(manager->setInsertEffect(11, 0, gain), 1);
    ASSERT_EQ(manager->setInsertEffect(11, 3, gain), 1);
    ASSERT_EQ(manager->setInsertEffect(13, 2, gain), 1);
    for (auto [channel, slot] : { std::pair { 11, 0 }, { 11, 3 }, { 13, 2 } })
        manager->getInsertEffect(channel, slot)->setActive(true);
    ANEffect* eleventh = manager->getInsertEffect(11, 0);
    ANEffect* offAtEleven = manager->getInsertEffect(11, 3);
    offAtEleven->setActive(false);
    VeCallLog log;
    manager->removeInsertChannel(10);

    EXPECT_EQ(manager->getInsertEffect(10, 0), eleventh);
    EXPECT_EQ(eleventh->getEngineChannel(), 10);
    EXPECT_EQ(manager->getInsertEffect(10, 3), offAtEleven);
    EXPECT_EQ(manager->getInsertEffect(11, 0), nullptr);
    EXPECT_NE(manager->getInsertEffect(12, 2), nullptr);
    EXPECT_EQ(manager->getInsertEffect(13, 2), nullptr);
    std::vector<std::tuple<std::int64_t, std::int64_t, bool>> told;
    for (const VeCallLog::Call& call : log.callsTo("VE_setInsert"))
        told.emplace_back(call.integer(0), call.integer(1), call.integer(2) != 0);
    // Channel 10's own insert leaves the engine, then every moved slot: an insert that is
    // on with its record, one that is off and an emptied slot with none.
    const std::vector<std::tuple<std::int64_t, std::int64_t, bool>> expected {
        { 10, 1, false }, { 10, 0, true }, { 10, 3, false }, { 11, 0, false },
        { 11, 3, false }, { 12, 2, true }, { 13, 2, false },
    };
    EXPECT_EQ(told, expected);
}

TEST(AFxSlotsEngine, ADriverChangeSwitchesEffectsOffAndRestoresThoseThatWereOn) {
    EngineSession session(monitoredInput());
    PluginFolder folder;
    folder.add({ "MonoToStereo", "Gain" });
    RecordingMixer mixer;
    ManagerSession manager(&mixer);
    ASSERT_EQ(manager->setSendEffect(0, manager.index("MonoToStereo")), 1);
    ASSERT_EQ(manager->setSendEffect(1, manager.index("MonoToStereo")), 1);
    ASSERT_EQ(manager->setInsertEffect(4, 0, manager.index("Gain")), 1);
    manager->getSendEffect(0)->setActive(true);
    manager->getInsertEffect(4, 0)->setActive(true);

    manager->prepareDriverChange();
    EXPECT_FALSE(manager->anyEffectOn(AFxManager::groupSends, -1));
    EXPECT_FALSE(manager->anyEffectOn(AFxManager::groupChannelInserts, 4));
    EXPECT_EQ(manager->getSendEffect(0)->getSavedOnState(), 1);
    EXPECT_EQ(manager->getSendEffect(1)->getSavedOnState(), -1);
    folder.clearCalls();
    manager->driverChanged(false);
    EXPECT_TRUE(manager->getSendEffect(0)->isActive());
    EXPECT_FALSE(manager->getSendEffect(1)->isActive());
    EXPECT_TRUE(manager->getInsertEffect(4, 0)->isActive());
    EXPECT_EQ(manager->getSendEffect(0)->getSavedOnState(), -1);
    const std::vector<int> opcodes = folder.opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), ZspOpSetBlockSize), 0) << "the block size did not change";
    EXPECT_EQ(mixer.refreshedChannels, std::vector<int> { 4 });
    EXPECT_EQ(mixer.refreshes, 1);

    manager->suspendSendEffects(false);
    EXPECT_FALSE(manager->anyEffectOn(AFxManager::groupSends, -1));
    manager->suspendSendEffects(true);
    EXPECT_TRUE(manager->getSendEffect(0)->isActive());
    EXPECT_FALSE(manager->getSendEffect(1)->isActive());
}

}  // namespace zsp::test
