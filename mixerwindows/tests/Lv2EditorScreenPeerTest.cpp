// The editors of LV2 plug-ins run through the translator, on a real screen (the SDL backend
// on an Xvfb server of the suite's own): an X11 editor is embedded by suil in the
// "ZSPPluginEditor" child of the editor window; a plug-in without one gets the generic
// editor. xwininfo and xdotool see and press what a person would.

#include "testsupport/gui/SdlScreenFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "gui/views/ULabel.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "mixerwindows/ZSPFXParam.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXParamEditorView.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using testsupport::EngineSession;
using testsupport::runCommand;

namespace zsp::test {

namespace {

constexpr const char* lv2ScreenProgramName { "Tarvex" };
constexpr const char* lv2AmpName { "Simple Amplifier" };
constexpr const char* lv2CompressorName { "x42-comp - Dynamic Compressor Stereo" };
// eg-amp's gain of -6 dB as the parameter's 0..1 over -90..24 dB.
constexpr float lv2MinusSixDb { 84.0f / 114.0f };

// The first window below the given one in xwininfo's tree, as "0x..."; empty when none.
std::string firstChildOf(const std::string& tree) {
    const std::size_t children = tree.find("child");
    if (children == std::string::npos) return {};
    std::istringstream lines(tree.substr(children));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("0x");
        if (at != std::string::npos) return line.substr(at, line.find(' ', at) - at);
    }
    return {};
}

class Lv2EditorScreenPeerTest : public SdlScreenFixture {
protected:
    // The plug-in folder holds the translator; LV2_PATH names a folder with the bundles given.
    void start(std::initializer_list<const char*> bundles, bool withKeyUi = false) {
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(lv2ScreenProgramName);
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, folder->plugins() + AFxManager::translatorLibrary);
        const std::string bundleFolder = lv2.file("bundles");
        std::filesystem::create_directories(bundleFolder);
        for (const char* bundle : bundles)
            std::filesystem::copy(std::string("/usr/lib/lv2/") + bundle, bundleFolder + "/" + bundle,
                                  std::filesystem::copy_options::recursive);
        if (withKeyUi) addKeyUi(bundleFolder + "/eg-amp.lv2");
        path.emplace("LV2_PATH", bundleFolder.c_str());
        manager.emplace(&mixer);
        SdlScreenFixture::SetUp();
        // The program the screen's fixture starts makes its own mixer device the manager's.
        (*manager)->setMixer(&mixer);
        started = true;
    }
    void SetUp() override { }
    void TearDown() override {
        if (window != nullptr) window->close();
        if (started) pumpFor(50);
        manager.reset();
        path.reset();
        folder.reset();
        if (!savedName.empty()) FSpecialFolders::setApplicationName(savedName.c_str());
        if (started) SdlScreenFixture::TearDown();
    }

    static void addKeyUi(const std::string& bundle) {
        std::filesystem::copy_file(ZSP_LV2_KEY_UI, bundle + "/Lv2KeyUi.so");
        std::ofstream(bundle + "/manifest.ttl", std::ios::app)
            << "\n@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
               "<http://lv2plug.in/plugins/eg-amp> ui:ui <urn:tarvex:test:key-ui> .\n"
               "<urn:tarvex:test:key-ui> a ui:X11UI ; ui:binary <Lv2KeyUi.so> .\n";
    }

    // The plug-in as the first master insert (sends want two outputs).
    ANEffect* masterInsert(const char* name) {
        if ((*manager)->setMasterEffect(0, manager->index(name)) != 1) return nullptr;
        return (*manager)->getMasterEffect(0);
    }

    // The editor window of an effect with its own editor, shown; its view's X window.
    std::string openEditor(ANEffect* effect, const char* name) {
        window = new ZSPFXEditor(URect(20, 20, 100, 100), name, effect, nullptr, 0);
        window->show();
        pumpFor(500);
        auto* view = dynamic_cast<ZSPFXEditorView*>(window->getContent());
        return view != nullptr && view->getNativeId() != 0 ? std::to_string(view->getNativeId()) : std::string();
    }

    EngineSession session { EngineSession::Options {} };
    testsupport::TemporaryFolder lv2;
    std::optional<PluginFolder> folder;
    std::optional<testsupport::EnvironmentScope> path;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
    ZSPFXEditor* window { nullptr };
    bool started { false };
};

}  // namespace

TEST_F(Lv2EditorScreenPeerTest, AnX11EditorSettingTheGainOnAKeyMovesTheParameterAndTellsTheHost) {
    start({ "eg-amp.lv2" }, true);
    ANEffect* amp = masterInsert(lv2AmpName);
    ASSERT_NE(amp, nullptr);
    EXPECT_TRUE(amp->hasOwnEditor());
    const std::string child = openEditor(amp, lv2AmpName);
    ASSERT_FALSE(child.empty()) << "an X window for the plug-in";
    EXPECT_NE(runCommand("timeout 10 xprop -id " + child + " WM_CLASS").find("\"ZSPPluginEditor\""), std::string::npos);
    const std::string tree = runCommand("timeout 10 xwininfo -tree -id " + child);
    EXPECT_NE(tree.find("1 child"), std::string::npos) << "the editor inside: " << tree;
    EXPECT_NE(tree.find("200x100+0+0"), std::string::npos) << tree;
    const std::string editor = firstChildOf(tree);
    ASSERT_FALSE(editor.empty()) << tree;

    ZspEffect* record = amp->getRecord();
    EXPECT_NEAR(record->getParameter(record, 0), 90.0f / 114.0f, 1e-5f) << "0 dB before the key";
    runCommand("timeout 10 xdotool key --window " + editor + " a");
    pumpFor(500);
    EXPECT_NEAR(record->getParameter(record, 0), lv2MinusSixDb, 1e-5f);
    bool told = false;
    std::string seen;
    for (const RecordingMixer::Automation& change : mixer.automation) {
        seen += std::to_string(change.code) + "/" + std::to_string(change.argument) + "=" +
                std::to_string(change.value) + " ";
        told = told || (change.argument == 0 && std::abs(change.value - lv2MinusSixDb) < 1e-5f);
    }
    EXPECT_TRUE(told) << "host opcode 0 reached the mixer's automation recorder: " << seen;
}

TEST_F(Lv2EditorScreenPeerTest, TheCompressorsOwnEditorShowsInsideTheEditorWindow) {
    start({ "darc.lv2" });
    ANEffect* compressor = masterInsert(lv2CompressorName);
    ASSERT_NE(compressor, nullptr);
    EXPECT_TRUE(compressor->hasOwnEditor());
    const std::string child = openEditor(compressor, lv2CompressorName);
    ASSERT_FALSE(child.empty());
    const std::string tree = runCommand("timeout 10 xwininfo -tree -id " + child);
    EXPECT_NE(tree.find("1 child"), std::string::npos) << "x42's editor inside: " << tree;
    // Mesa's software GL driver, which x42's editor draws with, keeps memory it never frees
    // and goes with the editor's display; kept loaded, the leak checker can name it.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    window->close();
    window = nullptr;
    pumpFor(100);
    EXPECT_NE(runCommand("timeout 10 xwininfo -id " + child + " 2>&1").find("No such window"), std::string::npos);
}

TEST_F(Lv2EditorScreenPeerTest, APluginWithoutAnEditorGetsTheGenericEditor) {
    start({ "eg-amp.lv2" });
    ANEffect* amp = masterInsert(lv2AmpName);
    ASSERT_NE(amp, nullptr);
    EXPECT_FALSE(amp->hasOwnEditor());
    auto* generic = new ZSPFXParamEditor(URect(40, 40, 100, 100), lv2AmpName, amp, nullptr);
    generic->show();
    pumpFor(200);
    const auto& rows = generic->getView()->getRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::string(rows[0]->getNameLabel()->getTitle().getChars()), "Gain");
    generic->close();
    pumpFor(50);
}

}  // namespace zsp::test
