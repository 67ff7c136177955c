// The preview host over the real operator graph on the step-mode engine: a stream
// player's frames come out of the master section, its operator sits in front of "Master
// Gain" only while it is open, and the send effects are off meanwhile.

#include "PluginTestSupport.h"

#include "aoperator/AOpProcess.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "audiofile/AudioStreamPlayer.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/APreviewerHost.h"
#include "zspmixer/ZSPGainTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int previewBlocks { 10 };
constexpr int previewBlockSize { 64 };

// The step-mode engine with the operator graph and the program's preview host.
struct PreviewGraphSession {
    PreviewGraphSession() : PreviewGraphSession(EngineSession::Options {}) { }
    explicit PreviewGraphSession(const EngineSession::Options& options) : session(options) {
        graph = buildOperatorGraph();
        AudioPreviewHost::install(&host);
    }
    ~PreviewGraphSession() {
        AudioPreviewHost::install(nullptr);
        destroyOperatorGraph();
    }

    EngineSession session;
    APreviewerHost host;
    AOperatorContainer* graph { nullptr };
};

// count frames of a different tone per channel, split.
std::vector<float> splitTones(int channels, int count) {
    std::vector<float> block(static_cast<std::size_t>(channels * count));
    for (int k = 0; k < channels; ++k)
        for (int f = 0; f < count; ++f)
            block[static_cast<std::size_t>(k * count + f)] = 0.5f * std::sin(0.01f * static_cast<float>((k + 1) * f));
    return block;
}

std::vector<float> part(const std::vector<float>& samples, int first, int count) {
    return std::vector<float>(samples.begin() + first, samples.begin() + first + count);
}

void expectNear(const std::vector<float>& heard, const std::vector<float>& expected, const char* what) {
    ASSERT_EQ(heard.size(), expected.size()) << what;
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], expected[i], 1e-6f) << what << " frame " << i;
}

}  // namespace

TEST(APreviewerHost, TheMonoGainFollowsThePanLaw) {
    const struct {
        int mode;
        float gain;
    } cases[] = { { ZSPGainTable::panMinus6, 0.5f },
                  { ZSPGainTable::panMinus3, 0.70794499f },
                  { ZSPGainTable::panZero, 1.0f },
                  { 7, 1.0f } };
    for (const auto& c : cases) EXPECT_EQ(APreviewerHost::gainOfPanMode(c.mode), c.gain) << "mode " << c.mode;
}

TEST(APreviewerHost, AStereoPlayersFramesComeOutOfTheirOwnOutputs) {
    PreviewGraphSession on;
    AudioStreamPlayer player(48000.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    constexpr int frames = 2 * previewBlocks * previewBlockSize;
    const std::vector<float> written = splitTones(2, frames);
    ASSERT_EQ(player.writeFrames(frames, written.data()), frames);
    const std::vector<float> left = on.session.render(previewBlocks, 0);
    const std::vector<float> right = on.session.render(previewBlocks, 1);
    expectNear(left, part(written, 0, frames / 2), "left");
    expectNear(right, part(written, frames + frames / 2, frames / 2), "right");
    EXPECT_EQ(player.getFramesPlayed(), frames);
    player.abort();
}

TEST(APreviewerHost, AMonoPlayerSoundsOnBothOutputsAtHalfGainUnderTheMinus6Law) {
    PreviewGraphSession on;
    ZSPGainTable::instance().setPanMode(ZSPGainTable::panMinus6);
    AudioStreamPlayer player(48000.0f, 1);
    const bool opened = player.open(AudioStream::openReadWrite);
    ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
    ASSERT_TRUE(opened);
    EXPECT_EQ(player.getMonoGain(), 0.5f);
    constexpr int frames = 2 * previewBlocks * previewBlockSize;
    const std::vector<float> written = splitTones(1, frames);
    ASSERT_EQ(player.writeFrames(frames, written.data()), frames);
    std::vector<float> halved(written);
    for (float& sample : halved) sample *= 0.5f;
    expectNear(on.session.render(previewBlocks, 0), part(halved, 0, frames / 2), "left");
    expectNear(on.session.render(previewBlocks, 1), part(halved, frames / 2, frames / 2), "right");
    player.abort();
}

// The program's own sound goes on under a preview: the two add up at the master gain.
TEST(APreviewerHost, APreviewAddsToWhatTheMasterAlreadyCarries) {
    EngineSession::Options options;
    options.input = [](int port, std::int64_t) { return port == 0 ? 0.5f : 0.0f; };
    PreviewGraphSession on(options);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const float programSound = on.session.render(2).back();
    ASSERT_GT(programSound, 0.1f);
    AudioStreamPlayer player(48000.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> constant(2 * 4 * previewBlockSize, 0.25f);
    ASSERT_EQ(player.writeFrames(4 * previewBlockSize, constant.data()), 4 * previewBlockSize);
    EXPECT_FLOAT_EQ(on.session.render(2).back(), programSound + 0.25f);
    player.abort();
    EXPECT_FLOAT_EQ(on.session.render(2).back(), programSound) << "an aborted preview is silent";
}

TEST(APreviewerHost, ThePreviewerSitsBeforeTheMasterGainOnlyWhileThePlayerIsOpen) {
    PreviewGraphSession on;
    const int before = on.graph->getOperatorCount();
    {
        AudioStreamPlayer player(44100.0f, 2);
        ASSERT_TRUE(player.open(AudioStream::openReadWrite));
        ASSERT_TRUE(player.open(AudioStream::openReadWrite));
        EXPECT_EQ(on.graph->getOperatorCount(), before + 1);
        AOperator* previewer = on.graph->findOperator(AOpProcess::previewerName);
        ASSERT_NE(previewer, nullptr);
        EXPECT_TRUE(previewer->isProcessing());
        EXPECT_EQ(previewer->nextInGraph, on.graph->findOperator(AOperatorContainer::masterGainName));
        EXPECT_EQ(previewer->getNumOutputs(), 2);
        EXPECT_EQ(previewer->getNumInputs(), 0);
        EXPECT_EQ(static_cast<AOpProcess*>(previewer)->getBlockSize(), previewBlockSize);
        bool ordered = false;
        for (AOperator* op = on.graph->firstInOrder(); op != nullptr; op = op->nextInOrder) ordered |= op == previewer;
        EXPECT_TRUE(ordered) << "the graph runs it";
        player.abort();
        player.close();
        EXPECT_EQ(on.graph->findOperator(AOpProcess::previewerName), nullptr);
        EXPECT_EQ(on.graph->getOperatorCount(), before);
    }
}

TEST(APreviewerHost, WithoutAnOperatorGraphAPlayerDoesNotOpen) {
    EngineSession session;
    APreviewerHost host;
    AudioPreviewHost::install(&host);
    AudioStreamPlayer player(44100.0f, 2);
    EXPECT_FALSE(player.open(AudioStream::openReadWrite));
    AudioPreviewHost::install(nullptr);
}

TEST(APreviewerHost, TheSendEffectsThatWereOnAreOffWhileAPreviewPlays) {
    PluginFolder folder;
    folder.add({ "MonoToStereo" });
    PreviewGraphSession on;
    ManagerSession manager;
    for (int slot : { 0, 3 }) ASSERT_EQ(manager->setSendEffect(slot, manager.index("MonoToStereo")), 1);
    manager->getSendEffect(3)->setActive(true);
    AudioStreamPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    EXPECT_TRUE(player.haveEffectsSuspended());
    EXPECT_FALSE(manager->anyEffectOn(AFxManager::groupSends, -1));
    player.abort();
    player.close();
    EXPECT_TRUE(manager->getSendEffect(3)->isActive());
    EXPECT_FALSE(manager->getSendEffect(0)->isActive());
}

}  // namespace zsp::test
