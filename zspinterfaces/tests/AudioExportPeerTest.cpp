// The mixdown export rendered offline on the step-mode Null driver: two channels play known
// signals hard left and hard right, the export taps the master and the files are read back
// with sox.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/CmContainer.h"
#include "collect/FInitializer.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "exportengines/WaveEngine.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/PAudioExportView.h"
#include "zspinterfaces/tests/AudioExportTestSignals.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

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
    double projectSampleRate() const override { return projectRate; }
    double engineSampleRate() const override { return projectRate; }
    const ZSPSpeakerArrangement* speakerArrangement() const override { return arrangement; }
    void suspendMonitoring() override { ++suspended; }
    void resumeMonitoring() override { --suspended; }
    void setOfflineMode(bool on) override { offline.push_back(on); }
    void alert(const std::string& text) override { alerts.push_back(text); }
    bool askToContinue(const std::string& text) override {
        questions.push_back(text);
        return continueAnswer;
    }
    FNPath* choosePath(const char*, CmContainer* types, int, FNPath*, UView* accessory) override {
        shownView = accessory;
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
    UView* shownView { nullptr };
    std::function<void()> duringDialog;
    std::string progressTitle;
    int progressSteps { 0 };
    int abortAfter { 1 << 30 };
    int trackImports { 0 };
    int poolImports { 0 };
    double importTime { -1.0 };
};

FSharedHolder<WaveBroadcastEngine> engineOf(int channels, int bytes, bool split = false) {
    FSharedHolder<WaveBroadcastEngine> engine(new WaveBroadcastEngine);
    engine->setChannelCount(channels);
    engine->setSampleSize(bytes);
    engine->setSampleRate(projectRate);
    engine->setSplit(split);
    engine->setMaxChannels(2);
    engine->initialize();
    return engine;
}

class AudioExportPeerTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        FDefaultPool::getGlobal()->clear();
        signal.start(environment);
        PAudioExportHost::install(&host);
    }
    void TearDown() override {
        PAudioExportHost::install(nullptr);
        signal.stop();
        FDefaultPool::getGlobal()->clear();
    }
    // An export of the host's locators with the engine given.
    bool exportWith(CoderEngine* engine, const std::string& name, TestHost* through = nullptr) {
        FSharedHolder<PAudioExport> exporter(new PAudioExport(FNPath(folder.file(name).c_str(), FNPath::fileKind)));
        exporter->addEngine(engine, engine->getFileType());
        return exporter->render(through != nullptr ? *through : host);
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
    // What the command's Broadcast Wave engine starts with: stereo, 24 bits at the project's rate.
    static void storeBroadcastSettings() {
        auto engine = engineOf(2, 3);
        engine->storeSettings(nullptr);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
            list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    }

    TemporaryFolder folder;
    testsupport::EngineSession session { exportEngineOptions(8) };
    EightOutputs environment;
    ExportSignalGraph signal { 4 };
    TestHost host;
};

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

TEST_F(AudioExportPeerTest, TheLocatorRangeBecomesAFileOfExactlyItsFrames) {
    auto engine = engineOf(2, 3);
    ASSERT_TRUE(exportWith(engine.get(), "Mix.wav"));
    EXPECT_EQ(soxi("-s", "Mix.wav"), "24000\n");
    EXPECT_EQ(soxi("-b", "Mix.wav"), "24\n");
    const std::vector<float> samples = samplesOf("Mix.wav");
    ASSERT_EQ(samples.size(), 48000u);
    const float step = 1.0f / (1 << 22);
    EXPECT_TRUE(followsSignal(samples, 2, 0, leftSignal, projectRate, step));
    EXPECT_TRUE(followsSignal(samples, 2, 1, rightSignal, projectRate, step));
    EXPECT_EQ(host.suspended, 0) << "monitoring is back";
    EXPECT_EQ(host.offline, (std::vector<bool> { true, false }));
    EXPECT_TRUE(host.progressTitle.empty()) << "24000 frames show no progress";
    EXPECT_EQ(host.trackImports + host.poolImports, 0);
}

// A range of several seconds reaches the file in many writes, the last a part of one and of
// a block: every frame of it, in every sample size, is where the signal puts it.
TEST_F(AudioExportPeerTest, ALongRangeKeepsEveryFrameInEverySampleSize) {
    struct Case {
        int bytes;
        float tolerance;
    };
    host.left = 0.25;
    host.right = 3.7103;
    const std::int64_t first = 12000;
    const std::int64_t frames = 178094 - first;
    for (const Case& c : { Case { 2, 1.0f / (1 << 14) }, Case { 3, 1.0f / (1 << 22) }, Case { 4, 1e-7f } }) {
        SCOPED_TRACE(c.bytes);
        auto engine = engineOf(2, c.bytes);
        const std::string name = "Long" + std::to_string(c.bytes) + ".wav";
        ASSERT_TRUE(exportWith(engine.get(), name));
        EXPECT_EQ(soxi("-s", name), std::to_string(frames) + "\n");
        const std::vector<float> samples = samplesOf(name);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(2 * frames));
        EXPECT_TRUE(followsSignal(samples, 2, 0, leftSignal, first, c.tolerance));
        EXPECT_TRUE(followsSignal(samples, 2, 1, rightSignal, first, c.tolerance));
    }
}

TEST_F(AudioExportPeerTest, AnotherOutputRateIsConvertedOverTheWholeRange) {
    auto engine = engineOf(2, 2);
    engine->setSampleRate(44100);
    ASSERT_TRUE(exportWith(engine.get(), "Cd.wav"));
    EXPECT_EQ(soxi("-r", "Cd.wav"), "44100\n");
    EXPECT_EQ(soxi("-s", "Cd.wav"), "22050\n") << "half a second";
}

TEST_F(AudioExportPeerTest, MonoIsThePairsAverageAndSplitGivesAFilePerChannel) {
    auto mono = engineOf(1, 4);
    ASSERT_TRUE(exportWith(mono.get(), "Mono.wav"));
    EXPECT_EQ(soxi("-c", "Mono.wav"), "1\n");
    EXPECT_TRUE(followsSignal(
        samplesOf("Mono.wav"), 1, 0, [](std::int64_t frame) { return (leftSignal(frame) + rightSignal(frame)) * 0.5f; },
        projectRate, 1e-6f));
    auto split = engineOf(2, 2, true);
    ASSERT_TRUE(exportWith(split.get(), "Split.wav"));
    EXPECT_EQ(soxi("-s", "SplitL.wav"), "24000\n");
    EXPECT_EQ(soxi("-s", "SplitR.wav"), "24000\n");
    EXPECT_TRUE(followsSignal(samplesOf("SplitR.wav"), 1, 0, rightSignal, projectRate, 1.0f / (1 << 14)));
}

TEST_F(AudioExportPeerTest, ImportGoesToTracksOrToThePoolAlone) {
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

namespace {

// Takes a number of blocks, then refuses the next.
class RefusingEngine : public WaveEngine {
public:
    int writeSamples(int fileIndex, int byteCount, const void* data) override {
        if (--blocksLeft < 0) return -1;
        return WaveEngine::writeSamples(fileIndex, byteCount, data);
    }
    int blocksLeft { 10 };
};

}  // namespace

TEST_F(AudioExportPeerTest, FailedAndAbortedExportsLeaveNoFile) {
    RefusingEngine refusing;
    refusing.setChannelCount(2);
    refusing.setSampleSize(2);
    EXPECT_TRUE(exportWith(&refusing, "Refused.wav")) << "the refusal is not reported again";
    EXPECT_TRUE(names().empty());

    host.left = 0.0;
    host.right = 2.5;
    host.abortAfter = 5;
    auto aborted = engineOf(2, 3);
    EXPECT_TRUE(exportWith(aborted.get(), "Aborted.wav"));
    EXPECT_EQ(host.progressTitle, "Export Audio: Aborted.wav") << "120000 frames show progress";
    EXPECT_EQ(host.progressSteps, 5);
    EXPECT_TRUE(names().empty());

    host.right = 0.0;
    auto empty = engineOf(2, 3);
    EXPECT_FALSE(exportWith(empty.get(), "Empty.wav")) << "no range";
    host.right = 50000.0;
    EXPECT_FALSE(exportWith(empty.get(), "Long.wav")) << "past the engine's 32-bit frames";
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(AudioExportPeerTest, AnExportThatDoesNotFitTheDiskIsRefusedWithItsMessage) {
    const std::string tiny = folder.file("tiny");
    std::filesystem::create_directory(tiny);
    const int exitCode = testsupport::runInChild([&] {
        if (!testsupport::enterPrivateMounts() || mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=64k") != 0)
            return testsupport::childRefused;
        auto engine = engineOf(2, 3);
        FSharedHolder<PAudioExport> exporter(new PAudioExport(FNPath((tiny + "/Big.wav").c_str(), FNPath::fileKind)));
        exporter->addEngine(engine.get(), engine->getFileType());
        if (!exporter->render(host)) return 1;
        if (host.alerts != std::vector<std::string> { PAudioExport::diskFullText }) return 2;
        if (!std::filesystem::is_empty(tiny)) return 3;
        return 0;
    });
    if (exitCode == testsupport::childRefused) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(exitCode, 0);
}

TEST_F(AudioExportPeerTest, TheCommandTellsWhyNothingIsExported) {
    host.audio = false;
    PAudioExport::exportAudioMixdown();
    EXPECT_EQ(host.alerts, (std::vector<std::string> { PAudioExport::noTrackText }));
    EXPECT_EQ(host.dialogs, 0);

    host.audio = true;
    host.alerts.clear();
    host.chosen = "/proc/tarvex-export/Mix.wav";
    PAudioExport::exportAudioMixdown();
    EXPECT_EQ(host.alerts, (std::vector<std::string> { PAudioExport::errorText })) << "the engine cannot open";

    host.alerts.clear();
    host.chosen.clear();
    PAudioExport::exportAudioMixdown();
    EXPECT_TRUE(host.alerts.empty()) << "the dialog was cancelled";
}

TEST_F(AudioExportPeerTest, TheCommandOffersTheRegisteredEnginesAndRunsOnce) {
    storeBroadcastSettings();
    host.chosen = folder.file("Mix.wav");
    host.duringDialog = [] { PAudioExport::exportAudioMixdown(); };
    PAudioExport::exportAudioMixdown();
    EXPECT_EQ(host.dialogs, 1) << "a second start while exporting returns";
    EXPECT_GE(host.offeredTypes, 1);
    EXPECT_EQ(soxi("-s", "Mix.wav"), "24000\n");
    EXPECT_FALSE(PAudioExport::isExporting());
    FSharedHolder<PAudioExport> stored(new PAudioExport);
    EXPECT_EQ(stored->getExportPath().fullPath(), folder.file("Mix.wav").c_str()) << "the path is kept";
}

TEST_F(AudioExportPeerTest, TheMenuCommandNeedsTwoLocatorsAndTheMixersExportValueStartsTheExport) {
    storeBroadcastSettings();
    host.right = host.left;
    EXPECT_EQ(PAudioExport::exportCommand(), -1);
    EXPECT_EQ(host.alerts, (std::vector<std::string> { PAudioExport::locatorsText }));
    EXPECT_EQ(host.dialogs, 0);

    host.right = host.left + 0.5;
    host.alerts.clear();
    host.chosen = folder.file("Menu.wav");
    const PAudioExportView* shown = nullptr;
    const UView* shownPanel = nullptr;
    host.duringDialog = [&] {
        shown = dynamic_cast<PAudioExportView*>(host.shownView);
        shownPanel = shown != nullptr ? shown->getShownView() : nullptr;
    };
    EXPECT_EQ(PAudioExport::exportCommand(), 1);
    EXPECT_TRUE(host.alerts.empty()) << (host.alerts.empty() ? "" : host.alerts[0]);
    ASSERT_NE(shown, nullptr) << "the dialog shows the export's view";
    EXPECT_NE(shownPanel, nullptr) << "with the engine's option panel";
    EXPECT_EQ(soxi("-s", "Menu.wav"), "24000\n");

    host.chosen = folder.file("Mixer.wav");
    host.duringDialog = nullptr;
    FSharedHolder<ZSPMixerDevice> mixer(new ZSPMixerDevice);
    mixer->getParameter(ZSPMixerDevice::exportTag)->userSetValue(1);
    EXPECT_EQ(host.dialogs, 2);
    EXPECT_EQ(soxi("-s", "Mixer.wav"), "24000\n");
}

TEST_F(AudioExportPeerTest, AFileThePoolUsesIsReplacedByAUniqueNameAfterOneQuestion) {
    storeBroadcastSettings();
    testsupport::writeFile(folder.file("Mix.wav"), "in the pool");
    host.chosen = host.poolFile = folder.file("Mix.wav");
    host.continueAnswer = false;
    PAudioExport::exportAudioMixdown();
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string> { "Mix.wav" })) << "Cancel writes nothing";
    host.continueAnswer = true;
    host.questions.clear();
    PAudioExport::exportAudioMixdown();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("\"Mix-01.wav\""), std::string::npos) << host.questions[0];
    EXPECT_EQ(testsupport::contentsOf(folder.file("Mix.wav")), "in the pool");
    EXPECT_EQ(soxi("-s", "Mix-01.wav"), "24000\n");
}

TEST_F(AudioExportPeerTest, SixSpeakersGiveSixInterleavedChannels) {
    ZSPSpeakerArrangement arrangement;
    arrangement.setSpeakerCount(6);
    const float azimuths[6] { 120, 60, 90, 1000, 225, -45 };
    for (int i = 0; i < 6; ++i) arrangement.getSpeaker(i)->setAzimuth(azimuths[i], false);
    host.arrangement = &arrangement;
    auto engine = engineOf(6, 3);
    engine->setChannelCount(6);
    engine->setMaxChannels(6);
    engine->initialize();
    ASSERT_TRUE(exportWith(engine.get(), "Six.wav"));
    EXPECT_EQ(soxi("-c", "Six.wav"), "6\n");
    EXPECT_EQ(soxi("-s", "Six.wav"), "24000\n");
    const std::vector<float> samples = samplesOf("Six.wav");
    EXPECT_TRUE(followsSignal(samples, 6, 1, rightSignal, projectRate, 1.0f / (1 << 22)));
    EXPECT_TRUE(followsSignal(
        samples, 6, 4, [](std::int64_t) { return 0.0f; }, projectRate, 0.0f));
}

namespace {

// The host as the program's: the transport is the one the effects device and the automation
// follow, and at each block the test notes where its clock stands.
class TransportHost : public TestHost {
public:
    void stopTransport() override { TGTransport::get()->stop(); }
    double songPosition() const override { return TGTransport::get()->getPositionSeconds(); }
    void locate(double seconds) override {
        TGTransport::get()->forceLocate(TTime(TTimeDomain::secondsDomain, seconds));
    }
    void setOfflineMode(bool on) override {
        TestHost::setOfflineMode(on);
        TGTransport::get()->setPlayMode(on ? TGTransport::offlinePlayMode : 0);
    }
    void advanceOfflineClock(double seconds) override {
        TGTransport* transport = TGTransport::get();
        transport->advanceTo(TTime(TTimeDomain::secondsDomain, seconds));
        clock.push_back(transport->getClockPositionSeconds());
    }
    std::vector<double> clock;
};

}  // namespace

// The transport stood at 5 s, past the locators (1 s to 1.5 s), as after playing a move to
// write automation. The mixdown's clock, which the plug-ins' automation and the effects
// device follow block by block, starts at the left locator and runs to the right one.
TEST_F(AudioExportPeerTest, TheMixdownsClockRunsOverTheRangeWhereverTheTransportStood) {
    std::unique_ptr<TGTransport> ownTransport;
    if (TGTransport::get() == nullptr) ownTransport = std::make_unique<TGTransport>();
    TGTransport* transport = TGTransport::get();
    transport->setPlayMode(TGTransport::offlinePlayMode);
    transport->locate(TTime(TTimeDomain::secondsDomain, 5.0));
    transport->setPlayMode(0);
    ASSERT_DOUBLE_EQ(transport->getClockPositionSeconds(), 5.0);

    TransportHost playing;
    PAudioExportHost::install(&playing);
    auto engine = engineOf(2, 3);
    const bool exported = exportWith(engine.get(), "Located.wav", &playing);
    PAudioExportHost::install(&host);
    ASSERT_TRUE(exported);
    const std::vector<float> samples = samplesOf("Located.wav");
    ASSERT_EQ(samples.size(), 48000u);
    EXPECT_TRUE(followsSignal(samples, 2, 0, leftSignal, projectRate, 1.0f / (1 << 22)));

    ASSERT_GE(playing.clock.size(), 2u);
    const double blockSeconds = 0.05;
    EXPECT_NEAR(playing.clock.front(), playing.left, blockSeconds) << "the first block";
    EXPECT_NEAR(playing.clock.back(), playing.right, blockSeconds) << "the last block";
    EXPECT_TRUE(std::is_sorted(playing.clock.begin(), playing.clock.end()));
    EXPECT_EQ(playing.offline, (std::vector<bool> { true, false }));
    transport->setPlayMode(0);
}
