// Plug-ins that fail, met through the real program on an X server and a jackd of the test's
// own: the LV2 path holds the bundle of failing test plug-ins, each chosen in the first insert
// slot of a track's channel through the slot's menu in the channel's settings window (the
// track's INS switch opens it), and switched on there. One that aborts in instantiate is
// refused with an alert that names it, its slot showing "No Effect". One that writes through
// a null pointer in run is stopped as it first hears the track: the program stays up, tells
// where it crashed, the track plays on without it, and its switch stays off. One that aborts
// in run ends the program; the crash log names it, and the next start on the saved project
// names it and, at the user's word, starts with it off: the project's slot keeps it, also
// when saved again, the track plays, and its switch stays off. One that writes through a null
// pointer in its own start-up (it passes the probe, which starts it at another rate) ends the
// program as it is chosen; the crash log names its library as the fault's module, at an
// offset within its start-up function. So does one whose editor, a library of its own that only
// the editor's opening loads, does so as the slot's editor switch opens it.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr const char* abortingName { "U6 Abort Instantiate" };
constexpr const char* faultingName { "U6 Segfault Run" };
constexpr const char* abortingInRunName { "U6 Abort Run" };
constexpr const char* faultingAtStartName { "U7 Segfault Start" };
constexpr const char* editorFaultingName { "U8 Segfault Editor" };
constexpr const char* settingsTitle { "ZSP Channel Settings - Audio 01" };
constexpr const char* noEffect { "No Effect" };
// The first track's INS switch, from the project window's caption.
constexpr int insertsSwitchX { 62 };
constexpr int insertsSwitchY { 141 };

class PluginFailuresPeerTest : public peer::AudioRoadTest {
protected:
    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Long enough to sound on after an alert was answered.
        runCommand("cd '" + temporary.getPath() +
                   "' && sox -n -r 48000 -b 16 -c 1 steady.wav synth 60 sine 440 vol 0.5 2>&1");
        std::filesystem::create_directories(temporary.file("lv2"));
        std::filesystem::copy(ZSP_U6_BUNDLE, temporary.file("lv2") + "/u6.lv2",
                              std::filesystem::copy_options::recursive);
        lv2Path = std::make_unique<testsupport::EnvironmentScope>("LV2_PATH", temporary.file("lv2").c_str());
    }

    // A new project with the steady sine on a track, and the track's channel settings open.
    bool projectWithInserts(peer::Program& program, const std::string& errorFile) {
        if (!program.start({}, errorFile, temporary.getPath())) return false;
        if (!peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); })) return false;
        return projectWithImportedFile("steady.wav") && openChannelSettings();
    }
    bool openChannelSettings() {
        int left = 0;
        int top = 0;
        if (!peer::waitUntil([&] { return findActiveCaption(left, top); })) return false;
        peer::click(left + insertsSwitchX, top + insertsSwitchY);
        return peer::waitUntil([] { return windowDrawn(settingsTitle); });
    }
    // The settings window's plug-in menu of the slot and its on switch (the first of the two
    // switches below it).
    static bool slotViews(int slot, peer::ShownView& menu, peer::ShownView& on) {
        std::vector<peer::ShownView> views;
        const std::size_t at = slotMenuAt(slot, views);
        if (at + 1 >= views.size()) return false;
        menu = views[at];
        on = views[at + 1];
        return on.className == "JQInsertOnSwitch";
    }
    // The settings window's views, and where the slot's plug-in menu stands among them
    // (past their end when the window or the slot is not shown).
    static std::size_t slotMenuAt(int slot, std::vector<peer::ShownView>& views) {
        peer::ProgramState state;
        if (!state.ask()) return views.size();
        for (const peer::ShownWindow& window : state.getWindows()) {
            views.clear();
            if (window.title != settingsTitle || !peer::ProgramState::askViews(window.id, views)) continue;
            int menus = 0;
            for (std::size_t i = 0; i < views.size(); ++i)
                if (views[i].className == "ZSPFXTypeMenu" && menus++ == slot) return i;
        }
        return views.size();
    }
    static std::string slotShows(int slot) {
        peer::ShownView menu;
        peer::ShownView on;
        return slotViews(slot, menu, on) ? menu.value : std::string("no slot");
    }
    static std::string switchShows(int slot) {
        peer::ShownView menu;
        peer::ShownView on;
        return slotViews(slot, menu, on) ? on.value : std::string("no switch");
    }
    // The plug-in through the slot's menu: its LV2 submenu, then the plug-in's item.
    bool chooseInSlot(int slot, const char* plugin) {
        peer::ShownView menu;
        peer::ShownView on;
        if (!slotViews(slot, menu, on)) return false;
        peer::click((menu.rect.left + menu.rect.right) / 2, (menu.rect.top + menu.rect.bottom) / 2);
        return clickText("LV2", menuBarHeight(), -1) && clickText(plugin, menuBarHeight(), -1);
    }
    // The slot's editor switch, the second of the two switches below its menu.
    static bool clickEditorSwitch(int slot) {
        std::vector<peer::ShownView> views;
        const std::size_t at = slotMenuAt(slot, views);
        if (at + 2 >= views.size()) return false;
        const peer::ShownView& editor = views[at + 2];
        if (views[at + 1].className != "JQInsertOnSwitch" || editor.className != "USwitch") return false;
        peer::click((editor.rect.left + editor.rect.right) / 2, (editor.rect.top + editor.rect.bottom) / 2);
        return true;
    }
    bool clickSwitch(int slot) {
        peer::ShownView menu;
        peer::ShownView on;
        if (!slotViews(slot, menu, on)) return false;
        peer::click((on.rect.left + on.rect.right) / 2, (on.rect.top + on.rect.bottom) / 2);
        return true;
    }
    // The plug-in in the slot, switched on.
    bool runningInSlot(int slot, const char* plugin) {
        return chooseInSlot(slot, plugin) && peer::waitUntil([&] { return slotShows(slot) == plugin; }) &&
               clickSwitch(slot) && peer::waitUntil([&] { return switchShows(slot) == "On"; });
    }
    bool startPlaying() { return choose({ "Transport", "Return to Zero" }) && choose({ "Transport", "Start" }); }
    // Waits until the program's first output on the server carries sound.
    static bool soundOn(const testsupport::JackServer& server) {
        testsupport::JackCapture listener(server.name(), static_cast<std::size_t>(server.sampleRate()) * 150);
        if (!listener.ready() || !listener.listenTo("Tarvex:out_1")) return false;
        return peer::waitUntil([&] {
            const std::vector<float> samples = listener.samples();
            return std::any_of(samples.begin(), samples.end(), [](float sample) { return sample != 0.0f; });
        });
    }
    std::string crashLog() const { return contentsOf(temporary.file("state") + "/Velmorant/tarvex.LOG"); }
    // The module the crash log names for the fault and the fault's offset in it, in hex; false
    // when the log names no module for it.
    static bool faultPlace(const std::string& log, std::string& module, std::string& offset) {
        const std::string field = "\nFault address:  ";
        const std::size_t fault = log.rfind(field);
        if (fault == std::string::npos) return false;
        const std::size_t from = fault + field.size();
        std::istringstream line(log.substr(from, log.find('\n', from) - from));
        std::string address;
        std::string place;
        line >> address >> place >> std::ws;
        std::getline(line, module);
        offset = place.substr(place.find(':') + 1);
        return !module.empty();
    }
    // Copies a test bundle into this test's plug-in path only, so no other test's menu
    // offers it; its folder there.
    std::string bundleInPath(const char* source, const char* name) const {
        const std::string bundle = temporary.file("lv2") + "/" + name;
        std::filesystem::copy(source, bundle, std::filesystem::copy_options::recursive);
        return bundle;
    }
    // The crash log names the library as the fault's module, and the fault's offset lies in
    // the function.
    void expectFaultIn(const std::string& library, const std::string& function) const {
        const std::string log = crashLog();
        std::string module;
        std::string offset;
        ASSERT_TRUE(faultPlace(log, module, offset)) << "the fault's module is named: " << log;
        std::error_code unknown;
        EXPECT_TRUE(std::filesystem::equivalent(module, library, unknown)) << module;
        const std::string found = runCommand("addr2line -f -e '" + module + "' 0x" + offset);
        EXPECT_EQ(found.substr(0, found.find('\n')), function) << log;
    }

    std::unique_ptr<testsupport::EnvironmentScope> lv2Path;
};

}  // namespace

TEST_F(PluginFailuresPeerTest, APluginThatAbortsInInstantiateIsRefusedByNameAndItsSlotStaysEmpty) {
    peer::Program program;
    ASSERT_TRUE(projectWithInserts(program, errors)) << contentsOf(errors);
    ASSERT_EQ(slotShows(0), noEffect);
    ASSERT_TRUE(chooseInSlot(0, abortingName)) << contentsOf(errors);
    ASSERT_TRUE(answerAlert("The plug-in \"U6 Abort Instantiate\" is not loaded: it failed when tried in a separate "
                            "process.",
                            "Return"))
        << contentsOf(errors);
    keep("plugin-failures-refused.png");
    EXPECT_EQ(slotShows(0), noEffect) << "nothing runs in the slot";
    EXPECT_EQ(switchShows(0), "Off");
    quit(program);
}

TEST_F(PluginFailuresPeerTest, APluginThatFaultsInRunIsSwitchedOffAndTheProgramStaysUpAndTellsWhere) {
    peer::Program program;
    ASSERT_TRUE(projectWithInserts(program, errors)) << contentsOf(errors);
    ASSERT_TRUE(runningInSlot(0, faultingName)) << contentsOf(errors);
    ASSERT_TRUE(startPlaying());
    ASSERT_TRUE(answerAlert("The plug-in \"U6 Segfault Run\" crashed while it ran in Insert 1 of channel 1 "
                            "\"Audio 01\" and has been switched off.",
                            "Return"))
        << contentsOf(errors);
    EXPECT_TRUE(program.running());
    EXPECT_EQ(switchShows(0), "Off");
    EXPECT_EQ(slotShows(0), faultingName) << "the slot keeps the plug-in, off";
    EXPECT_TRUE(waitForSound()) << "the track plays on without it";
    ASSERT_TRUE(clickSwitch(0));
    ASSERT_TRUE(answerAlert("The plug-in \"U6 Segfault Run\" stays off: it crashed while it ran.", "Return"));
    EXPECT_EQ(switchShows(0), "Off") << "never switched on again";
    EXPECT_TRUE(program.running());
    keep("plugin-failures-faulted.png");
    ASSERT_TRUE(choose({ "Transport", "Stop" }));
    quit(program);
}

TEST_F(PluginFailuresPeerTest, APluginThatAbortsInRunIsNamedAtTheNextStartWhichStartsWithItSwitchedOff) {
    const std::string project = temporary.file("aborting");
    {
        peer::Program program;
        ASSERT_TRUE(projectWithInserts(program, errors)) << contentsOf(errors);
        ASSERT_TRUE(runningInSlot(0, abortingInRunName)) << contentsOf(errors);
        ASSERT_TRUE(choose({ "File", "Save As..." }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Save As"); }));
        runCommand("xdotool type '" + project + "' && xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(project + ".tpr"); }));
        ASSERT_TRUE(startPlaying());
        ASSERT_TRUE(peer::waitUntil([&] { return !program.running(); })) << "the abort ends the program";
    }
    // A jackd in synchronous mode whose client died inside its process call waits for it for
    // good: the next start takes a fresh server, as a user would restart a stuck one.
    jack.stop();
    const testsupport::JackServer fresh;
    ASSERT_TRUE(fresh.running()) << "jackd did not start again";
    const std::string log = crashLog();
    EXPECT_NE(log.find("\nRunning: U6 Abort Run\n"), std::string::npos) << log;
    const std::string stored = contentsOf(project + ".tpr");
    ASSERT_NE(stored.find(abortingInRunName), std::string::npos) << "the saved project holds the slot";

    peer::Program again;
    const std::string againErrors = temporary.file("errors-again.txt");
    ASSERT_TRUE(again.start({ project + ".tpr" }, againErrors, temporary.getPath()));
    ASSERT_TRUE(answerAlert("Tarvex ended when the plug-in \"U6 Abort Run\" crashed while it ran.", "Return"))
        << "named at the start, and Switch Off chosen; " << contentsOf(againErrors);
    ASSERT_TRUE(answerAlert("The plug-in \"U6 Abort Run\" stays off in this run", "Return"))
        << "told once the project is open; " << contentsOf(againErrors);
    ASSERT_TRUE(openChannelSettings()) << contentsOf(againErrors);
    EXPECT_EQ(slotShows(0), abortingInRunName) << "the project's slot keeps the plug-in";
    EXPECT_EQ(switchShows(0), "Off");
    ASSERT_TRUE(startPlaying());
    EXPECT_TRUE(soundOn(fresh)) << "the track plays, the plug-in does not run";
    EXPECT_TRUE(again.running()) << contentsOf(againErrors);
    ASSERT_TRUE(clickSwitch(0));
    ASSERT_TRUE(answerAlert("The plug-in \"U6 Abort Run\" stays off in this run", "Return"));
    EXPECT_EQ(switchShows(0), "Off");
    ASSERT_TRUE(choose({ "Transport", "Stop" }));
    keep("plugin-failures-held-off.png");
    EXPECT_TRUE(again.running());
    // Saved while it is held off, the project still holds the slot's plug-in.
    const auto savedBefore = std::filesystem::last_write_time(project + ".tpr");
    ASSERT_TRUE(choose({ "File", "Save" }));
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::last_write_time(project + ".tpr") != savedBefore; }));
    EXPECT_NE(contentsOf(project + ".tpr").find(abortingInRunName), std::string::npos);
    ASSERT_TRUE(choose({ "File", "Quit" }));
    if (peer::waitUntil([&] { return windowsNamed("^Tarvex$") == 2 || !again.running(); }))
        runCommand("xdotool key Tab Return");
    EXPECT_EQ(again.wait(), 0) << contentsOf(againErrors);
}

TEST_F(PluginFailuresPeerTest, APluginThatFaultsAsItStartsIsNamedByItsLibraryInTheCrashLog) {
    const std::string bundle = bundleInPath(ZSP_U7_BUNDLE, "u7.lv2");
    peer::Program program;
    ASSERT_TRUE(projectWithInserts(program, errors)) << contentsOf(errors);
    ASSERT_TRUE(chooseInSlot(0, faultingAtStartName)) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return !program.running(); })) << "the fault ends the program";
    expectFaultIn(bundle + "/u7.so", "instantiateAtItsRate");
}

TEST_F(PluginFailuresPeerTest, AnEditorThatFaultsAsItOpensIsNamedByItsLibraryInTheCrashLog) {
    const std::string bundle = bundleInPath(ZSP_U8_BUNDLE, "u8.lv2");
    peer::Program program;
    ASSERT_TRUE(projectWithInserts(program, errors)) << contentsOf(errors);
    ASSERT_TRUE(chooseInSlot(0, editorFaultingName)) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return slotShows(0) == editorFaultingName; })) << contentsOf(errors);
    ASSERT_TRUE(program.running()) << "the plug-in itself runs";
    ASSERT_TRUE(clickEditorSwitch(0)) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return !program.running(); })) << "the editor's fault ends the program";
    expectFaultIn(bundle + "/u8editor.so", "instantiateEditor");
}
