// The offline plug-in process on the fixture plug-ins (each halves its input):
// installing by name and its alerts, the channels handed to mono, stereo and
// six-channel plug-ins, a latency that leaves the result unshifted with the
// dry signal in line, a variable input/output plug-in, settings and records.

#include "audio/PAudioProcessCommand.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/plugins/PAFxProcess.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FStreamArchive.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "mixerwindows/ZSPFXParamEditorView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The engine the plug-ins are opened for: its block size is the plug-in's block.
testsupport::EngineSession::Options engineOptions() {
    testsupport::EngineSession::Options options;
    options.blockSize = 512;
    options.rate = 44100;
    return options;
}

// The plug-in folder is the program's, named after the application, whatever a test before left.
class ProgramNameScope {
public:
    ProgramNameScope() : saved(FSpecialFolders::getApplicationName()) { FSpecialFolders::setApplicationName("Tarvex"); }
    ~ProgramNameScope() { FSpecialFolders::setApplicationName(saved.c_str()); }
    ProgramNameScope(const ProgramNameScope&) = delete;
    ProgramNameScope& operator=(const ProgramNameScope&) = delete;

private:
    std::string saved;
};

class AFxProcessTest : public ProcessPeerTest {
protected:
    void SetUp() override {
        ProcessPeerTest::SetUp();
        programName = std::make_unique<ProgramNameScope>();
        plugins.add({ "Gain", "Mono", "Latency1000", "SixBySix", "HalfLength", "Instrument", "Throwing", "BigChunk" });
        // A manager made before the test scanned another folder: this test's own scans the fixtures.
        if (AFxManager::global()) deleteEffectManager();
        session = std::make_unique<zsp::test::ManagerSession>();
        engine = std::make_unique<testsupport::EngineSession>(engineOptions());
        for (const char* name : { "Gain", "Mono", "Latency1000", "SixBySix", "HalfLength", "BigChunk" })
            FDefaultPool::getGlobal()->getSection(name, 0)->setObject(PAFxProcess::programKey, nullptr);
    }
    void TearDown() override {
        engine.reset();
        session.reset();
        programName.reset();
        ProcessPeerTest::TearDown();
    }
    // A stereo clip: left a ramp, right its negative, over a plug-in fully wet.
    std::vector<float> stereoRamp(int frames) {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) {
            samples.push_back(static_cast<float>(i % 1000) / 1000.0f);
            samples.push_back(-static_cast<float>(i % 1000) / 1000.0f);
        }
        return samples;
    }
    FSharedHolder<PAFxProcess> pluginOf(const char* name) {
        FSharedHolder<PAFxProcess> process(new PAFxProcess(name));
        process->setMix(1.0f, 0.0f);
        process->setTailEnabled(false);
        process->setPreCrossfadeEnabled(false);
        process->setPostCrossfadeEnabled(false);
        return process;
    }

    std::unique_ptr<testsupport::EngineSession> engine;
    zsp::test::PluginFolder plugins;
    std::unique_ptr<zsp::test::ManagerSession> session;
    std::unique_ptr<ProgramNameScope> programName;
};

// The settings over the program's controller, whose modifiers the process reads.
class AFxSettingsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        programName = std::make_unique<ProgramNameScope>();
        plugins.add({ "Gain" });
        if (AFxManager::global()) deleteEffectManager();
        session = std::make_unique<zsp::test::ManagerSession>();
        engine = std::make_unique<testsupport::EngineSession>(engineOptions());
    }
    void TearDown() override {
        engine.reset();
        session.reset();
        programName.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<testsupport::EngineSession> engine;
    zsp::test::PluginFolder plugins;
    std::unique_ptr<zsp::test::ManagerSession> session;
    std::unique_ptr<ProgramNameScope> programName;
};

}  // namespace

TEST_F(AFxProcessTest, APluginIsInstalledByNameAndUnusablePluginsAlert) {
    FSharedHolder<PAFxProcess> gain = pluginOf("Gain");
    ASSERT_NE(gain->getInstance(), nullptr);
    EXPECT_STREQ(gain->getNameText().getChars(), "Gain");
    EXPECT_STREQ(gain->getFullPluginName(), "Gain");
    EXPECT_EQ(gain->getFlags(), PAFxProcess::pluginFlags);
    EXPECT_EQ(gain->getBlockSize(), PAFxProcess::initialBlockSize);
    EXPECT_TRUE(gain->prepare());
    EXPECT_EQ(gain->getBlockSize(), 512) << "the engine's block size";

    FSharedHolder<PAFxProcess> missing(new PAFxProcess("Nothing Of That Name"));
    EXPECT_EQ(missing->getInstance(), nullptr);
    EXPECT_FALSE(missing->prepare());
    EXPECT_TRUE(user.texts.empty()) << "an unknown plug-in is given up silently";

    FSharedHolder<PAFxProcess> instrument(new PAFxProcess("Instrument"));
    EXPECT_EQ(instrument->getInstance(), nullptr);
    EXPECT_EQ(user.texts, std::vector<std::string> { "Sorry, but the plug-in Instrument must have at least 1 input!" });
    FSharedHolder<PAFxProcess> throwing(new PAFxProcess("Throwing"));
    EXPECT_EQ(throwing->getInstance(), nullptr);
    EXPECT_EQ(user.texts.back(), "Sorry, but the plug-in Throwing could not be installed.");

    EXPECT_TRUE(PAFxProcess::isPluginUsable("Gain"));
    EXPECT_FALSE(PAFxProcess::isPluginUsable("Direct X/Reverb")) << "no such foreign plug-in";

    // The editors make it by class name and hand it the menu name.
    FSharedHolder<CmObject> made(FClassRegistry::newInstance(PClipPluginProcess::className));
    auto* plugin = dynamic_cast<PClipPluginProcess*>(made.get());
    ASSERT_NE(plugin, nullptr);
    plugin->setPluginName("Mono");
    EXPECT_TRUE(plugin->prepare());
}

TEST_F(AFxProcessTest, TheChannelsFollowThePluginsInputsAndOutputs) {
    struct Case {
        const char* plugin;
        int clipChannels;
        const char* what;
    };
    for (const Case& c :
         { Case { "Gain", 2, "stereo on stereo" }, Case { "Mono", 2, "mono on stereo: one channel spread" },
           Case { "Gain", 1, "stereo on mono: folded back" },
           Case { "SixBySix", 2, "six by six on stereo: two pins" } }) {
        SCOPED_TRACE(c.what);
        std::vector<float> input;
        for (int i = 0; i < 3000; ++i)
            for (int k = 0; k < c.clipChannels; ++k) input.push_back(k == 0 ? 0.4f : 0.2f);
        openClip(floatWave("in.wav", input, c.clipChannels));
        FSharedHolder<PAFxProcess> process = pluginOf(c.plugin);
        ASSERT_TRUE(process->prepare());
        ASSERT_TRUE(runOver(process.get()));
        const std::vector<float> out = framesOf(clip.get());
        ASSERT_EQ(out.size(), input.size());
        // A mono plug-in hears both channels mixed into one and gives it to both.
        const bool mono = std::string(c.plugin) == "Mono";
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float expected = mono ? 0.5f * (0.4f + 0.2f) / 2.0f : 0.5f * input[i];
            ASSERT_NEAR(out[i], expected, 1e-6f) << i;
        }
    }
}

TEST_F(AFxProcessTest, ALatencyIsCompensatedAndTheDryLinesUp) {
    openClip(floatWave("ramp.wav", stereoRamp(5000), 2));
    const std::vector<float> input = framesOf(clip.get());
    FSharedHolder<PAFxProcess> process = pluginOf("Latency1000");
    ASSERT_EQ(process->getInstance()->getRecord()->initialDelay, 1000);
    process->setMix(0.5f, 0.5f);
    ASSERT_TRUE(process->prepare());
    ASSERT_TRUE(runOver(process.get(), 1000, 3000));
    const std::vector<float> out = framesOf(clip.get());
    ASSERT_EQ(out.size(), input.size());
    // Wet 0.5 of the halved input plus dry 0.5 of the input, frame for frame.
    for (std::size_t i = 2 * 1000; i < 2 * 4000; ++i) ASSERT_NEAR(out[i], 0.75f * input[i], 1e-5f) << i / 2;
    for (std::size_t i = 0; i < 2 * 1000; ++i) ASSERT_EQ(out[i], input[i]);
    for (std::size_t i = 2 * 4000; i < out.size(); ++i) ASSERT_EQ(out[i], input[i]);
}

TEST_F(AFxProcessTest, AVariableInputOutputResultReplacesTheWholeRange) {
    openClip(floatWave("ramp.wav", stereoRamp(6000), 2));
    const std::vector<float> input = framesOf(clip.get());
    FSharedHolder<PAFxProcess> process = pluginOf("HalfLength");
    ASSERT_TRUE(process->prepare());
    ASSERT_TRUE(runOver(process.get(), 1000, 4000));
    EXPECT_EQ(process->getLastResultLength(), 2000);
    EXPECT_EQ(clip->getFrameCount(), 4000) << "the range gave way to the shorter result";
    const std::vector<float> out = framesOf(clip.get());
    for (int i = 0; i < 2000; ++i) ASSERT_NEAR(out[2 * (1000 + i)], 0.5f * input[2 * (1000 + 2 * i)], 1e-6f) << i;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * (3000 + i)], input[2 * (5000 + i)]) << "what follows moved up";
    EXPECT_EQ(process->getFlags(), PAFxProcess::pluginFlags) << "the in-place mix is back after the apply";
}

TEST_F(AFxSettingsTest, TheProgramIsStoredAndShiftSkipsIt) {
    {
        FSharedHolder<PAFxProcess> process(new PAFxProcess("Gain"));
        ASSERT_NE(process->getInstance(), nullptr);
        process->getInstance()->setParameter(0, 0.25f);
        process->storeSettings();
    }
    FDefaults* section = FDefaultPool::getGlobal()->getSection("Gain", 0);
    ASSERT_NE(section->getObject(PAFxProcess::programKey, "FMemoryStream"), nullptr);
    FSharedHolder<PAFxProcess> again(new PAFxProcess("Gain"));
    EXPECT_EQ(again->getInstance()->getParameter(0), 0.25f) << "the stored program comes back";

    controller->setModifierFlag(UController::shiftBit, true);
    FSharedHolder<PAFxProcess> shifted(new PAFxProcess("Gain"));
    EXPECT_EQ(shifted->getInstance()->getParameter(0), 0.5f) << "Shift: the plug-in's own program";
    controller->setModifierFlag(UController::shiftBit, false);
}

// The pool, clip and history of the process fixture, for a test that also needs
// the window system's modal loop for the plug-in's dialog.
class AFxClipScene : public ProcessFixture {
public:
    AFxClipScene() { ProcessFixture::SetUp(); }
    ~AFxClipScene() override { ProcessFixture::TearDown(); }
    AFxClipScene(const AFxClipScene&) = delete;
    AFxClipScene& operator=(const AFxClipScene&) = delete;

    using ProcessFixture::applyProcess;
    using ProcessFixture::clip;
    using ProcessFixture::floatWave;
    using ProcessFixture::framesOf;
    using ProcessFixture::openClip;
    using ProcessFixture::user;

private:
    void TestBody() override { }
};

// The clip's history replaces an older edit's process by a plug-in named in
// the menu: the plug-in's dialog runs and its result takes the edit's place;
// a plug-in that cannot be prepared is refused as a process that cannot be made.
TEST_F(AFxSettingsTest, AnEditsProcessIsReplacedByAPluginChosenByName) {
    AFxClipScene scene;
    scene.openClip(scene.floatWave("level.wav", std::vector<float>(4000, 0.4f), 1));
    FDefaults* section = FDefaultPool::getGlobal()->getSection("Gain", 0);
    section->setObject(PAFxProcess::programKey, nullptr);
    FSharedHolder<PAFxProcess> first(new PAFxProcess("Gain"));
    first->setMix(1.0f, 1.0f);
    first->setTailEnabled(false);
    first->setPreCrossfadeEnabled(false);
    first->setPostCrossfadeEnabled(false);
    FSharedHolder<PAudioProcessCommand> command(scene.applyProcess(first.get(), 1000, 2000));
    ASSERT_NEAR(scene.framesOf(scene.clip.get(), 2000, 1)[0], 0.6f, 1e-6f) << "wet and dry: one and a half";

    section->setDouble(PAudioProcess::wetKey, 1.0);
    section->setDouble(PAudioProcess::dryKey, 0.0);
    int dialogs = 0;
    ModalScript script(controller, [&dialogs](UWindow* front) {
        ++dialogs;
        auto* process = dynamic_cast<UControl*>(front->findInSubtree(
            [](UView* view, void*) {
                auto* control = dynamic_cast<UControl*>(view);
                return control && control->getValueObject() &&
                       control->getValueObject()->getTag() == PAudioProcessDialog::processTag;
            },
            nullptr));
        ASSERT_NE(process, nullptr);
        process->getValueObject()->userSetValue(1);
    });
    scene.user.buttons = { 1 };  // "Replace"
    ASSERT_TRUE(scene.clip->modifyEdit(0, "Process Plugin", "Gain"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(scene.user.texts, std::vector<std::string> { "Are you sure you want to replace \"Gain\" ?" });
    auto* replaced = dynamic_cast<PAFxProcess*>(command->getProcessObject());
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, first.get());
    EXPECT_STREQ(replaced->getFullPluginName(), "Gain");
    const std::vector<float> frames = scene.framesOf(scene.clip.get(), 1500, 1000);
    for (std::size_t n = 0; n < frames.size(); ++n) ASSERT_NEAR(frames[n], 0.2f, 1e-6f) << n;
    EXPECT_EQ(scene.framesOf(scene.clip.get(), 0, 1)[0], 0.4f) << "outside the range nothing changed";

    scene.user.texts.clear();
    scene.user.buttons = { 1 };
    EXPECT_FALSE(scene.clip->modifyEdit(0, "Process Plugin", "Nowhere"));
    EXPECT_EQ(scene.user.texts,
              (std::vector<std::string> { "Are you sure you want to replace \"Gain\" ?", "Modify not possible." }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(command->getProcessObject(), replaced) << "the edit keeps its process";
}

TEST_F(AFxProcessTest, TheRecordKeepsTheProgramAndSuppressedInstallsInstallNothing) {
    FSharedHolder<PAFxProcess> process = pluginOf("Gain");
    process->getInstance()->setParameter(0, 0.125f);
    process->setMix(0.75f, 0.25f);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    for (bool suppressed : { false, true }) {
        SCOPED_TRACE(suppressed);
        PAFxProcess::setSuppressInstall(suppressed);
        stream.rewind();
        FStreamArchive reader(&stream, false);
        FSharedHolder<PAFxProcess> back(dynamic_cast<PAFxProcess*>(reader.readObject("PAFxProcess", false)));
        ASSERT_NE(back.get(), nullptr);
        EXPECT_STREQ(back->getFullPluginName(), "Gain");
        EXPECT_EQ(back->getWet(), 0.75f);
        if (suppressed) {
            EXPECT_EQ(back->getInstance(), nullptr);
        } else {
            ASSERT_NE(back->getInstance(), nullptr);
            EXPECT_EQ(back->getInstance()->getParameter(0), 0.125f) << "the archived program";
        }
    }
    PAFxProcess::setSuppressInstall(false);

    FSharedHolder<PAFxProcess> copy(static_cast<PAFxProcess*>(process->clone()));
    ASSERT_NE(copy->getInstance(), nullptr);
    EXPECT_NE(copy->getInstance(), process->getInstance());
    EXPECT_EQ(copy->getInstance()->getParameter(0), 0.125f);
}

TEST_F(AFxProcessTest, WithATailThePluginHearsSilenceAfterTheRangeAndTheFollowingAudioStays) {
    openClip(floatWave("ramp.wav", stereoRamp(8000), 2));
    const std::vector<float> input = framesOf(clip.get());
    FSharedHolder<PAFxProcess> process = pluginOf("Latency1000");
    process->setTailEnabled(true);
    process->setTailLength(50);  // 2205 frames at 44100 Hz
    ASSERT_TRUE(process->prepare());
    ASSERT_TRUE(runOver(process.get(), 1000, 3000));
    const std::vector<float> out = framesOf(clip.get());
    ASSERT_EQ(out.size(), input.size());
    for (std::size_t i = 2 * 1000; i < 2 * 4000; ++i) ASSERT_NEAR(out[i], 0.5f * input[i], 1e-6f) << i / 2;
    // The delayed plug-in's answer to silence is silence: the tail is the audio after the range.
    for (std::size_t i = 2 * 4000; i < out.size(); ++i) ASSERT_NEAR(out[i], input[i], 1e-6f) << i / 2;
}

TEST_F(AFxProcessTest, ALargeProgramChunkIsArchivedButNotStored) {
    FSharedHolder<PAFxProcess> process = pluginOf("BigChunk");
    ASSERT_NE(process->getInstance(), nullptr);
    process->storeSettings();
    FDefaults* section = FDefaultPool::getGlobal()->getSection("BigChunk", 0);
    EXPECT_EQ(section->getObject(PAFxProcess::programKey, "FMemoryStream"), nullptr) << "16256 bytes of chunk";
    std::int32_t tailSwitch = -1;
    EXPECT_TRUE(section->readInt(PAudioProcess::tailEnableKey, tailSwitch))
        << "the common settings are stored all the same";

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    EXPECT_GT(stream.getSize(), 16256);
    plugins.clearCalls();
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PAFxProcess> back(dynamic_cast<PAFxProcess*>(reader.readObject("PAFxProcess", false)));
    ASSERT_NE(back.get(), nullptr);
    ASSERT_NE(back->getInstance(), nullptr);
    const std::vector<std::string> calls = plugins.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "24 1 16256"), calls.end()) << "the chunk went to the plug-in";
}

TEST_F(AFxProcessTest, EveryPluginsSectionIsSeededOnce) {
    FDefaults* section = FDefaultPool::getGlobal()->getSection("Mono", 0);
    section->setObject(PAFxProcess::programKey, nullptr);
    ASSERT_TRUE(PAFxProcess::registerPluginDefaults());
    double wet = 0.0;
    EXPECT_TRUE(section->readDouble(PAudioProcess::wetKey, wet));
    section->setDouble(PAudioProcess::wetKey, 0.25);
    ASSERT_TRUE(PAFxProcess::registerPluginDefaults());
    EXPECT_EQ(section->getDouble(PAudioProcess::wetKey), 0.25) << "a seeded section is left alone";
    FSharedHolder<PAFxProcess> process(new PAFxProcess("Mono"));
    EXPECT_EQ(process->getWet(), 0.25f) << "the plug-in's section is the process's";
}

TEST_F(AFxSettingsTest, APluginWithoutAnEditorGetsTheGenericViewAndItsUpdatesAreCoalesced) {
    FSharedHolder<PAFxProcess> process(new PAFxProcess("Gain"));
    ASSERT_NE(process->getInstance(), nullptr);
    FSharedHolder<UView> view(process->createView(1));
    ASSERT_NE(dynamic_cast<ZSPFXParamEditorView*>(view.get()), nullptr);
    EXPECT_EQ(process->getView(), view.get());
    EXPECT_TRUE(process->getInstance()->isActive()) << "switched on for the view";
    FMessage update(PAFxProcess::updateParameterMessage);
    EXPECT_EQ(process->handleMessage(&update), 1);
    EXPECT_TRUE(FMessenger::getGlobal()->isPending(view.get()));
    EXPECT_EQ(process->handleMessage(&update), 1);
    pump();
    EXPECT_FALSE(FMessenger::getGlobal()->isPending(view.get()));
}

TEST_F(AFxProcessTest, AFirstVersionRecordHasNoProgramAndTheNextRecordFollowsIt) {
    FSharedHolder<PAFxProcess> first = pluginOf("Gain");
    first->getInstance()->setParameter(0, 0.125f);
    FSharedHolder<PAFxProcess> second = pluginOf("Mono");
    second->setMix(0.25f, 0.75f);
    FMemoryStream stream;
    FStreamArchive::setVersionChooser(PAFxProcess::classRecord(), [](const CmObject*) { return 0; });
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(first.get(), false));
        ASSERT_TRUE(writer.writeObject(second.get(), false));
    }
    FStreamArchive::setVersionChooser(PAFxProcess::classRecord(), nullptr);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PAFxProcess> one(dynamic_cast<PAFxProcess*>(reader.readObject("PAFxProcess", false)));
    FSharedHolder<PAFxProcess> two(dynamic_cast<PAFxProcess*>(reader.readObject("PAFxProcess", false)));
    ASSERT_NE(one.get(), nullptr);
    ASSERT_NE(two.get(), nullptr);
    EXPECT_EQ(reader.getClassVersion("PAFxProcess"), 0);
    ASSERT_NE(one->getInstance(), nullptr);
    EXPECT_EQ(one->getInstance()->getParameter(0), 0.5f) << "no program in the record: the plug-in's own";
    EXPECT_STREQ(two->getFullPluginName(), "Mono");
    EXPECT_EQ(two->getWet(), 0.25f);
}
