// The mixdown export rendered offline on the step-mode Null driver: two channels play known
// signals hard left and hard right, the export taps the master and the files are read back
// with sox.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audiofile/WaveBroadcastEngine.h"
#include "audiofile/WaveEngine.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmContainer.h"
#include "collect/FInitializer.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/VE.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

constexpr int rate { 48000 };

float leftSignal(std::int64_t frame) {
    return 0.5f * static_cast<float>(std::sin(frame * 0.01));
}

float rightSignal(std::int64_t frame) {
    return 0.25f * static_cast<float>(std::cos(frame * 0.003));
}

testsupport::MemorySource* leftSource = nullptr;
testsupport::MemorySource* rightSource = nullptr;

int feedBoth(std::int64_t first, std::int64_t end, int channel) {
    if (channel == 0 && leftSource != nullptr) leftSource->appendLooped(0, first, end);
    if (channel == 1 && rightSource != nullptr) rightSource->appendLooped(1, first, end);
    return 1;
}

class EightOutputs : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 8; }
};

// Records what the export asked of the program.
class TestHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return audio; }
    double leftLocator() const override { return left; }
    double rightLocator() const override { return right; }
    double projectSampleRate() const override { return rate; }
    double engineSampleRate() const override { return rate; }
    const ZSPSpeakerArrangement* speakerArrangement() const override { return arrangement; }
    void suspendMonitoring() override { ++suspended; }
    void resumeMonitoring() override { --suspended; }
    void setOfflineMode(bool on) override { offline.push_back(on); }
    void alert(const std::string& text) override { alerts.push_back(text); }
    bool askToContinue(const std::string& text) override {
        questions.push_back(text);
        return continueAnswer;
    }
    FNPath* choosePath(const char*, CmContainer* types, int, FNPath*) override {
        ++dialogs;
        offeredTypes = types->getCount();
        if (duringDialog) duringDialog();
        return chosen.empty() ? nullptr : new FNPath(chosen.c_str(), FNPath::fileKind);
    }
    bool isUsedInPool(FNPath* path) const override { return path->fullPath() == poolFile.c_str(); }
    void beginProgress(const std::string& title, const std::string&, std::int64_t, std::int64_t) override {
        progressTitle = title;
    }
    bool setProgress(std::int64_t) override { return ++progressSteps < abortAfter; }
    void importToTracks(const std::vector<FNPath*>& files, double time) override {
        trackImports += static_cast<int>(files.size());
        importTime = time;
    }
    void importToPool(const std::vector<FNPath*>& files) override { poolImports += static_cast<int>(files.size()); }

    bool audio { true };
    double left { 1.0 };
    double right { 1.5 };
    const ZSPSpeakerArrangement* arrangement { nullptr };
    int suspended { 0 };
    std::vector<bool> offline;
    std::vector<std::string> alerts;
    std::vector<std::string> questions;
    bool continueAnswer { true };
    std::string chosen;
    std::string poolFile;
    int dialogs { 0 };
    int offeredTypes { 0 };
    std::function<void()> duringDialog;
    std::string progressTitle;
    int progressSteps { 0 };
    int abortAfter { 1 << 30 };
    int trackImports { 0 };
    int poolImports { 0 };
    double importTime { -1.0 };
};

class AudioExportTest : public testing::Test {
protected:
    static testsupport::EngineSession::Options engineOptions() {
        testsupport::EngineSession::Options options;
        options.rate = rate;
        options.outputPorts = 8;
        return options;
    }
    void SetUp() override {
        FInitializer::runInitializers();
        FDefaultPool::getGlobal()->clear();
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
        leftSource = &left;
        rightSource = &right;
        VE_install_feeder(feedBoth);
        // Channel 0 hard left, channel 1 hard right.
        VE_setParam(0, VE_ParamGains, 16384, 0, 0);
        VE_setParam(1, VE_ParamGains, 0, 16384, 0);
        PAudioExportHost::install(&host);
    }
    void TearDown() override {
        PAudioExportHost::install(nullptr);
        VE_install_feeder(nullptr);
        leftSource = rightSource = nullptr;
        destroyOperatorGraph();
        AGraphEnvironment::install(nullptr);
        FDefaultPool::getGlobal()->clear();
    }
    // An export of the host's locators with the engine given.
    bool exportWith(CoderEngine* engine, const std::string& name) {
        FSharedHolder<PAudioExport> exporter(new PAudioExport(FNPath(folder.file(name).c_str(), FNPath::fileKind)));
        exporter->addEngine(engine, engine->getFileType());
        return exporter->render(host);
    }
    // The file's samples as floats, interleaved.
    std::vector<float> samplesOf(const std::string& name) const {
        const std::string raw = runCommand("sox '" + folder.file(name) + "' -t raw -e float -b 32 -");
        std::vector<float> samples(raw.size() / 4);
        std::memcpy(samples.data(), raw.data(), samples.size() * 4);
        return samples;
    }
    std::string soxi(const char* option, const std::string& name) const {
        return runCommand(std::string("soxi ") + option + " '" + folder.file(name) + "'");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
            list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    }

    TemporaryFolder folder;
    testsupport::EngineSession session { engineOptions() };
    EightOutputs environment;
    testsupport::MemorySource left { 4 * rate, leftSignal };
    testsupport::MemorySource right { 4 * rate, rightSignal };
    TestHost host;
};

FSharedHolder<WaveBroadcastEngine> engineOf(int channels, int bytes, bool split = false) {
    FSharedHolder<WaveBroadcastEngine> engine(new WaveBroadcastEngine);
    engine->setChannelCount(channels);
    engine->setSampleSize(bytes);
    engine->setSampleRate(rate);
    engine->setSplit(split);
    engine->setMaxChannels(2);
    engine->initialize();
    return engine;
}

testing::AssertionResult followsSignal(const std::vector<float>& samples, int channels, int channel,
                                       float (*signal)(std::int64_t), std::int64_t firstFrame, float tolerance) {
    for (std::size_t frame = 0; frame * channels < samples.size(); ++frame) {
        const float expected = signal(firstFrame + static_cast<std::int64_t>(frame));
        const float got = samples[frame * channels + channel];
        if (std::fabs(got - expected) > tolerance)
            return testing::AssertionFailure() << "frame " << frame << ": " << got << " against " << expected;
    }
    return testing::AssertionSuccess();
}

}  // namespace

TEST_F(AudioExportTest, TheLocatorRangeBecomesAFileOfExactlyItsFrames) {
    auto engine = engineOf(2, 3);
    ASSERT_TRUE(exportWith(engine.get(), "Mix.wav"));
    EXPECT_EQ(soxi("-s", "Mix.wav"), "24000\n");
    EXPECT_EQ(soxi("-b", "Mix.wav"), "24\n");
    const std::vector<float> samples = samplesOf("Mix.wav");
    ASSERT_EQ(samples.size(), 48000u);
    const float step = 1.0f / (1 << 22);
    EXPECT_TRUE(followsSignal(samples, 2, 0, leftSignal, rate, step));
    EXPECT_TRUE(followsSignal(samples, 2, 1, rightSignal, rate, step));
    EXPECT_EQ(host.suspended, 0) << "monitoring is back";
    EXPECT_EQ(host.offline, (std::vector<bool> { true, false }));
    EXPECT_TRUE(host.progressTitle.empty()) << "24000 frames show no progress";
    EXPECT_EQ(host.trackImports + host.poolImports, 0);
}

TEST_F(AudioExportTest, MonoIsThePairsAverageAndSplitGivesAFilePerChannel) {
    auto mono = engineOf(1, 4);
    ASSERT_TRUE(exportWith(mono.get(), "Mono.wav"));
    EXPECT_EQ(soxi("-c", "Mono.wav"), "1\n");
    EXPECT_TRUE(followsSignal(
        samplesOf("Mono.wav"), 1, 0, [](std::int64_t frame) { return (leftSignal(frame) + rightSignal(frame)) * 0.5f; },
        rate, 1e-6f));
    auto split = engineOf(2, 2, true);
    ASSERT_TRUE(exportWith(split.get(), "Split.wav"));
    EXPECT_EQ(soxi("-s", "SplitL.wav"), "24000\n");
    EXPECT_EQ(soxi("-s", "SplitR.wav"), "24000\n");
    EXPECT_TRUE(followsSignal(samplesOf("SplitR.wav"), 1, 0, rightSignal, rate, 1.0f / (1 << 14)));
}

TEST_F(AudioExportTest, ImportGoesToTracksOrToThePoolAlone) {
    struct Case {
        int tag;
        int tracks;
        int pool;
    };
    for (const Case& c : { Case { CoderEngine::trackTag, 2, 0 }, Case { CoderEngine::poolTag, 0, 2 } }) {
        host.trackImports = host.poolImports = 0;
        auto engine = engineOf(2, 2, true);
        FSharedHolder<UValue> option(new UValue);
        option->setClient(engine.get(), c.tag);
        option->userSetValue(1);
        option->setClient(nullptr, c.tag);
        ASSERT_TRUE(exportWith(engine.get(), "Import.wav"));
        EXPECT_EQ(host.trackImports, c.tracks);
        EXPECT_EQ(host.poolImports, c.pool);
        if (c.tracks > 0) {
            EXPECT_EQ(host.importTime, host.left) << "at the left locator";
        }
    }
}
