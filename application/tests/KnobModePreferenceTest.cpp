// "Knob Mode" chosen in the program's Preferences dialog while a plug-in's own editor is
// open: Apply tells the plug-in behind the editor the new mode at once, and a knob of the
// program dragged right after turns in that mode (Linear: left and down lower the value by
// the pixels moved, where Circular would jump to the pointer's direction).

#include "application/PApplication.h"

#include "collect/FSharedHolder.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/application/UController.h"
#include "gui/controls/UKnob.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/RuntimeFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every program object starts the single-instance channel; a folder of this process's own
// keeps it from handing over to a test program running beside it.
const testsupport::RuntimeFolder knobModeRuntimeFolder;

constexpr std::int64_t dragStepNanoseconds { 50000000 };
constexpr const char* knobEditorFixture { "Editor240" };

class KnobModePreferenceTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        auto headless = std::make_unique<win::HeadlessBackend>();
        backend = headless.get();
        system = std::make_unique<win::WindowSystem>(std::move(headless));
        win::WindowClass windowClass;
        windowClass.name = TestWindow::nativeClass;
        windowClass.procedure = &UWindow::commonWindowProc;
        system->registerClass(windowClass);
        // The program makes its schemes when it runs; the dialog and the knob are built before.
        static UScheme* const scheme = [] {
            auto* made = new UScheme;
            made->loadSystemColors();
            return made;
        }();
        UScheme::setCurrent(scheme);
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        // As the program's start does before anything is restored.
        application->addStandardPreferences(GApplication::allStandardPreferences);
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName("Tarvex");
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        std::filesystem::copy_file(ZSP_EDITOR_FIXTURE, folder->plugins() + knobEditorFixture + ".so");
        manager.emplace(&mixer);
        // The program's start-up hook that lets plug-ins open their editor windows.
        ZSPFXEditorWindows::startUp();
    }
    void TearDown() override {
        if (editor) editor->close();
        pump();
        ZSPFXEditorWindows::shutDown();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    void pump() { application->getController()->processPendingMessages(); }
    bool called(const std::string& line) const {
        const std::vector<std::string> calls = folder->calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    // The mode chosen on the "User Interface" - "Controls" page and applied, as Apply does.
    void chooseInTheDialog(int mode) {
        GPreferenceManager* preferences = application->getPreferenceManager();
        const char* const page[] = { "User Interface", "Controls", nullptr };
        const char* const path[] = { "User Interface", "Controls", "Knob Mode", nullptr };
        auto* dialog = new GPreferenceEditor(preferences);
        dialog->selectEntry(preferences->findPage(page, false));
        auto* knobMode = dynamic_cast<GPreferenceValue*>(preferences->getPreference(path));
        ASSERT_NE(knobMode, nullptr) << "on the Controls page";
        ASSERT_NE(knobMode->getEditorValue(), nullptr) << "its line built with the page";
        knobMode->getEditorValue()->userSetValue(mode);
        dialog->apply();
        dialog->release();
    }
    // Presses at the knob's point, moves through the others 50 ms apart and releases.
    void drag(UKnob* knob, const UPoint& press, std::initializer_list<UPoint> moves) {
        UPoint start = press;
        knob->localToScreen(start);
        backend->moveMouse({ start.x, start.y });
        backend->pressButton(win::MouseButton::left);
        std::int64_t at = 0;
        for (UPoint move : moves) {
            at += dragStepNanoseconds;
            knob->localToScreen(move);
            backend->moveMouse({ move.x, move.y }, at);
        }
        backend->releaseButton(win::MouseButton::left, at + dragStepNanoseconds);
        pump();
        pump();
    }

    std::unique_ptr<RegistryStore> savedRegistry;
    win::HeadlessBackend* backend { nullptr };
    std::unique_ptr<win::WindowSystem> system;
    PApplication* application { nullptr };
    std::string savedName;
    testsupport::EngineSession session { testsupport::EngineSession::Options {} };
    std::optional<zsp::test::PluginFolder> folder;
    zsp::test::RecordingMixer mixer;
    std::optional<zsp::test::ManagerSession> manager;
    UWindow* editor { nullptr };
};

}  // namespace

TEST_F(KnobModePreferenceTest, ChosenInTheDialogItReachesTheOpenEditorsPluginAndTheKnobsAtApply) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index(knobEditorFixture)), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    ASSERT_NE(effect, nullptr);
    editor = effect->openEditor(URect(60, 60, 100, 100), knobEditorFixture, nullptr, false);
    ASSERT_NE(editor, nullptr);
    editor->show();
    pump();
    EXPECT_TRUE(editor->isKindOf("ZSPFXEditor")) << "the plug-in's own editor";
    EXPECT_TRUE(called("61 0 0 0")) << "told the mode it opens in: Circular";

    folder->clearCalls();
    ASSERT_NO_FATAL_FAILURE(chooseInTheDialog(UKnob::modeLinear));
    EXPECT_TRUE(called("61 0 2 0")) << "the plug-in behind the open editor is told Linear at Apply";
    EXPECT_EQ(UKnob::getMode(), UKnob::modeLinear) << "and the program's knobs turn linear, before OK";

    // A 40-pixel knob on 0..200 at 100: 10 pixels left and 10 down lower it by 20 in Linear; in
    // Circular the pointer down-left of the centre would point at the minimum.
    auto* window = new TestWindow(URect(100, 100, 400, 300));
    window->show();
    FSharedHolder<UIntValue> value(new UIntValue(0, 200));
    value->setValue(100);
    auto* knob = new UKnob(URect(10, 10, 50, 50), 0, value.get());
    window->addSubview(knob);
    pump();
    drag(knob, UPoint(20, 20), { UPoint(15, 25), UPoint(10, 30) });
    EXPECT_EQ(value->getValue(), 80);
    window->close();
    pump();
    ASSERT_NO_FATAL_FAILURE(chooseInTheDialog(UKnob::modeCircular));
    EXPECT_TRUE(called("61 0 0 0")) << "and back";
}
