// A project whose channel insert's plug-in is gone, in the real program on an X server and
// a jackd of the test's own. The program's example plug-in "Gain" is chosen in the first
// insert slot of an audio track's channel (the track header's INS button opens the channel
// settings) and the project saved; with the plug-in taken out of the program's plug-in
// folder the project opens from the command line and through File > Open, each time with
// one alert that names the plug-in, shown once the project window stands, and the program
// answering after its OK. Saved under another name meanwhile, the project still holds the
// slot's stored state, so that with the plug-in back that file opens with no alert.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/ProgramState.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr const char* missingWords { "could not be found" };
constexpr const char* projectTitle { "Tarvex Project - Song" };
// The first track's INS button, from the project window caption's top-left pixel.
constexpr int insButtonX { 62 };
constexpr int insButtonY { 139 };
// The first insert slot's plug-in menu, from the channel settings caption's top-left pixel.
constexpr int firstSlotX { 147 };
constexpr int firstSlotY { 72 };
// The stored slot: the plug-in's key ends in its name; what follows it (program, parameter,
// on switch, the bank) is compared whole.
constexpr std::size_t storedStateBytes { 96 };

class MissingPluginPeerTest : public peer::AudioRoadTest {
protected:
    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(plugins);
        std::filesystem::copy_file(ZSP_GAIN_FIXTURE, gain);
        std::filesystem::create_directories(temporary.file("Song"));
    }

    // File > New Project, an audio track, Gain in its channel's first insert slot, and the
    // project saved as the file; false where the road stops.
    bool saveProjectWithGainInsert(peer::Program& program) {
        if (!program.start({}, errors, temporary.getPath())) return fail("the program starts");
        if (!peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            return fail("the program's frame");
        if (!choose({ "File", "New Project" })) return fail("File > New Project");
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            if (!peer::waitUntil([&] { return windowShows(dialog); })) return fail(dialog);
            runCommand("xdotool key Return");
            if (!peer::waitUntil([&] { return !windowShows(dialog); })) return fail(dialog);
        }
        int left = 0;
        int top = 0;
        if (!peer::waitUntil([&] { return findActiveCaption(left, top); })) return fail("the project window");
        if (!choose({ "Project", "Add Track", "Audio" })) return fail("Project > Add Track > Audio");
        if (!peer::waitUntil([&] { return windowDrawn("Tarvex Project - Untitled"); })) return fail("the track");
        runCommand("sleep 1");
        peer::click(left + insButtonX, top + insButtonY);
        int settingsLeft = 0;
        int settingsTop = 0;
        if (!peer::waitUntil([&] {
                return findActiveCaption(settingsLeft, settingsTop) && (settingsLeft != left || settingsTop != top);
            }))
            return fail("the channel settings");
        peer::click(settingsLeft + firstSlotX, settingsTop + firstSlotY);
        if (!peer::waitUntil([] { return menuShown().value_or(false); })) return fail("the slot's menu");
        if (!clickText("Gain", settingsTop, -1)) return fail("Gain in the slot's menu");
        if (!peer::waitUntil([] { return !menuShown().value_or(true); })) return fail("the menu closes");
        runCommand("sleep 0.5; xdotool key ctrl+shift+s");
        if (!peer::waitUntil([] { return shows("^Save As"); })) return fail("the save dialog");
        runCommand("sleep 0.5; xdotool type '" + project + "'; xdotool key Return");
        if (!peer::waitUntil([&] { return std::filesystem::exists(project); })) return fail("the saved project");
        return program.quitByKeys() == 0 || fail("the program ends");
    }
    // The slot's stored state in the project file: the bytes from its plug-in's name on.
    static std::string storedGainState(const std::string& file) {
        const std::string bytes = contentsOf(file);
        const std::size_t at = bytes.find("Gain");
        return at == std::string::npos ? std::string() : bytes.substr(at, storedStateBytes);
    }
    // The missing-plug-in alerts shown now, each when the project window stood drawn.
    int missingAlertsWithTheWindowUp() {
        peer::ProgramState state;
        if (!state.ask()) return -1;
        bool windowUp = false;
        for (const peer::ShownWindow& window : state.getWindows())
            if (window.title == projectTitle && state.isDrawn(window)) windowUp = true;
        const int alerts = static_cast<int>(state.alertsSaying(missingWords).size());
        return windowUp ? alerts : 0;
    }
    // Waits for the alert, then checks it is the only one, names Gain and shows over the project
    // window; OK ends it, and the program answers a menu afterwards.
    void expectOneAlertThenAnswers() {
        std::uint32_t alert = 0;
        ASSERT_TRUE(peer::waitUntil([&] { return (alert = alertSaying(missingWords)) != 0; }))
            << "the alert about the missing plug-in\n"
            << contentsOf(errors);
        EXPECT_NE(alertSaying("\"Gain\""), 0u) << "it names the plug-in";
        runCommand("sleep 1");
        EXPECT_EQ(missingAlertsWithTheWindowUp(), 1) << "one alert, over the drawn project window";
        ASSERT_TRUE(pressUntil("Return", [&] { return windowGone(alert); })) << "OK ends the alert";
        runCommand("sleep 1");
        EXPECT_EQ(alertSaying(missingWords), 0u) << "no second alert";
        ASSERT_TRUE(choose({ "Project" })) << "the program answers its menu";
        EXPECT_TRUE(peer::waitUntil([] { return menuShown().value_or(false); }));
        runCommand("xdotool key Escape");
        EXPECT_TRUE(peer::waitUntil([] { return !menuShown().value_or(true); }));
    }

    const std::string plugins { temporary.file("data") + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName };
    const std::string gain { plugins + "/Gain.so" };
    const std::string project { temporary.file("Song") + "/Song.tpr" };
    const std::string resaved { temporary.file("Song") + "/Saved.tpr" };
};

}  // namespace

TEST_F(MissingPluginPeerTest, AProjectWhosePluginIsGoneOpensWithOneAlertAndKeepsTheSlotThroughASave) {
    {
        peer::Program program;
        ASSERT_TRUE(saveProjectWithGainInsert(program)) << contentsOf(errors);
    }
    const std::string stored = storedGainState(project);
    ASSERT_EQ(stored.size(), storedStateBytes) << "the project holds the slot's plug-in";
    std::filesystem::remove(gain);

    {
        SCOPED_TRACE("opened from the command line, then saved");
        peer::Program program;
        ASSERT_TRUE(program.start({ project }, errors)) << contentsOf(errors);
        expectOneAlertThenAnswers();
        ASSERT_TRUE(choose({ "File", "Save As..." }));
        ASSERT_TRUE(peer::waitUntil([] { return shows("^Save As"); })) << "the save dialog";
        runCommand("sleep 0.5; xdotool type '" + resaved + "'; xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(resaved); })) << "saved again";
        quit(program);
        EXPECT_EQ(storedGainState(resaved), stored) << "the slot's stored state stays through the save";
    }
    {
        SCOPED_TRACE("opened through File > Open");
        peer::Program program;
        ASSERT_TRUE(program.start({}, errors, temporary.getPath())) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }));
        ASSERT_TRUE(choose({ "File", "Open..." }));
        ASSERT_TRUE(peer::waitUntil([] { return shows("^Open Project"); })) << "the open dialog";
        ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
        runCommand("xdotool type '" + project + "' && xdotool key Return");
        expectOneAlertThenAnswers();
        quit(program);
    }
    {
        SCOPED_TRACE("the plug-in back");
        std::filesystem::copy_file(ZSP_GAIN_FIXTURE, gain);
        peer::Program program;
        ASSERT_TRUE(program.start({ resaved }, errors)) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] { return windowDrawn("Tarvex Project - Saved"); })) << contentsOf(errors);
        runCommand("sleep 3");
        EXPECT_EQ(alertSaying(missingWords), 0u) << "the plug-in is found again";
        quit(program);
    }
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("while this thread holds"), std::string::npos) << output;
}
