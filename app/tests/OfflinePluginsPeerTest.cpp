// Offline plug-in processing in the real program on an X server and a jackd of the test's
// own: the program's plug-in folder holds the program's own example plug-in "Gain" (which
// halves its input) and the LV2 path one bundle from a Debian package, the LV2 example
// amplifier. A stereo float tone is imported on a new project's track; Audio > Plug-ins runs
// the amplifier and then Gain on the selected event, each through its process dialog. The
// mixdown of the event after the amplifier equals lv2apply of the same plug-in on the tone,
// after Gain half of that, and after two Undos the tone itself, each within 1e-4. The offline
// process history replaces Gain's entry by the amplifier chosen in its "Replace by" menu's
// Plug-ins submenu: the event then sounds as lv2apply gives it.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/ProgramState.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

using Samples = std::vector<double>;

constexpr int pluginRate { 44100 };
constexpr double tolerance { 1e-4 };
constexpr const char* amplifierBundle { "/usr/lib/lv2/eg-amp.lv2" };
constexpr const char* amplifierUri { "http://lv2plug.in/plugins/eg-amp" };
constexpr const char* amplifierName { "Simple Amplifier" };
// The process dialog is titled with the plug-in's display name and the clip's.
constexpr const char* amplifierDialog { "^LV2-Simple Amplifier - " };
constexpr const char* gainDialog { "^Gain - " };
// The imported event's middle from the project window's top left.
constexpr int eventX { 196 };
constexpr int eventY { 133 };
// How far the history's list reaches left of and around its buttons.
constexpr int historyListWidth { 520 };
// The history window's choice of process stands a button's height and a margin below its
// "Replace by" button.
constexpr int replaceChoiceBelowButton { 23 + 6 };
// The example plug-in's gain at its start.
constexpr double exampleGain { 0.5 };

// The largest difference between the samples, over the longer of the two (missing samples count as 0).
double largestDifference(const Samples& got, const Samples& expected, double scale = 1.0) {
    double largest = 0.0;
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const double a = i < got.size() ? got[i] : 0.0;
        const double b = i < expected.size() ? expected[i] * scale : 0.0;
        largest = std::max(largest, std::fabs(a - b));
    }
    return largest;
}

class OfflinePluginsPeerTest : public peer::AudioRoadTest {
protected:
    OfflinePluginsPeerTest() : AudioRoadTest(pluginRate) { }

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        runCommand("cd '" + temporary.getPath() + "' && sox -D -n -r " + std::to_string(pluginRate) +
                   " -e floating-point -b 32 -c 2 tone.wav synth 2 sine 440 sine 660 vol 0.5 2>&1");
        const std::string plugins = temporary.file("data") + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName;
        std::filesystem::create_directories(plugins);
        std::filesystem::copy_file(ZSP_GAIN_FIXTURE, plugins + "/Gain.so");
        std::filesystem::create_directories(temporary.file("lv2"));
        std::filesystem::copy(amplifierBundle, temporary.file("lv2") + "/eg-amp.lv2",
                              std::filesystem::copy_options::recursive);
        lv2Path = std::make_unique<testsupport::EnvironmentScope>("LV2_PATH", temporary.file("lv2").c_str());
    }

    // The tone's left side through the amplifier as lv2apply runs it with its defaults.
    Samples lv2applied() {
        const std::string left = temporary.file("tone-left.wav");
        const std::string applied = temporary.file("applied.wav");
        runCommand("sox -D '" + temporary.file("tone.wav") + "' '" + left + "' remix 1 2>&1");
        runCommand("timeout 60 lv2apply -i '" + left + "' -o '" + applied + "' " + amplifierUri + " 2>&1");
        return testsupport::soxSamples(applied);
    }
    // Runs the plug-in of the menu path on the selected event with its dialog's defaults.
    bool process(std::initializer_list<const char*> path, const std::string& dialog) {
        if (!choose(path)) return fail("the plug-in's menu item");
        if (!peer::waitUntil([&] { return windowShows(dialog); })) return fail("the process dialog");
        // " Process " is the dialog's default button.
        runCommand("sleep 0.5; xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(dialog); }) || fail("the dialog stays");
    }

    // Clicks the text where it shows inside the rectangle in the colours given.
    bool clickProbe(const peer::TextProbe& probe, int left, int top, int right, int bottom, int below = 0) {
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, left, top, right, bottom); }))
            return false;
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2 + below);
        return true;
    }

    peer::Program program;
    std::unique_ptr<testsupport::EnvironmentScope> lv2Path;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(OfflinePluginsPeerTest, ThePlugInsMenuProcessesTheSelectedEventAsLv2applyAndUndoRestoresIt) {
    const Samples expected = lv2applied();
    ASSERT_FALSE(expected.empty()) << "lv2apply wrote nothing";
    const Samples tone = testsupport::soxSamples(temporary.file("tone.wav"));
    ASSERT_TRUE(projectWithStereoFile(program, "tone.wav", left, top)) << contentsOf(errors);

    ASSERT_TRUE(process({ "Audio", "Plug-ins", "LV2", amplifierName }, amplifierDialog)) << contentsOf(errors);
    keep("plugins-amplified.png");
    const Samples amplified = mixdownOfSelection("amplified.wav");
    ASSERT_EQ(amplified.size(), expected.size()) << "the locators around the event";
    const double againstLv2apply = largestDifference(amplified, expected);
    EXPECT_LE(againstLv2apply, tolerance) << "the amplifier against lv2apply";

    ASSERT_TRUE(process({ "Audio", "Plug-ins", "Gain" }, gainDialog)) << contentsOf(errors);
    const Samples halved = mixdownOfSelection("halved.wav");
    const double againstHalf = largestDifference(halved, amplified, exampleGain);
    EXPECT_LE(againstHalf, tolerance) << "Gain halves what the amplifier gave";
    EXPECT_GT(largestDifference(halved, tone), 0.1) << "the processed clip differs from the tone";

    for (int step = 0; step < 2; ++step) ASSERT_TRUE(choose({ "Edit", "Undo" }));
    const Samples undone = mixdownOfSelection("undone.wav");
    const double againstTone = largestDifference(undone, tone);
    EXPECT_LE(againstTone, tolerance) << "two Undos give the tone back";
    std::cout << "[ figure ] the amplifier against lv2apply: " << againstLv2apply
              << "; Gain against half of that: " << againstHalf << "; after Undo against the tone: " << againstTone
              << "\n";
    quit(program);
}

TEST_F(OfflinePluginsPeerTest, TheProcessHistoryReplacesAnEntryByAPlugInOfItsReplaceByMenu) {
    const Samples expected = lv2applied();
    ASSERT_FALSE(expected.empty()) << "lv2apply wrote nothing";
    ASSERT_TRUE(projectWithStereoFile(program, "tone.wav", left, top)) << contentsOf(errors);
    ASSERT_TRUE(process({ "Audio", "Plug-ins", "Gain" }, gainDialog)) << contentsOf(errors);

    ASSERT_TRUE(choose({ "Audio", "Offline Process History" })) << contentsOf(errors);
    // The history is a window of the project's frame: its "Replace by" button places it.
    const peer::TextProbe replaceButton("Replace by", win::COLOR_BTNTEXT, win::COLOR_BTNFACE);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(replaceButton, x, y); })) << contentsOf(errors);
    keep("history-open.png");
    // Gain's entry in the list left of the buttons, then the amplifier in the menu of
    // processes to replace it by.
    ASSERT_TRUE(clickProbe(peer::TextProbe::inColors("Gain", 0x000000, 0xFFFFFF), std::max(0, x - historyListWidth),
                           y - historyListWidth, x, y + historyListWidth))
        << "the entry";
    ASSERT_TRUE(clickProbe(replaceButton, x - 2, y - 2, x + replaceButton.getWidth() + 2,
                           y + replaceButton.getHeight() + 2, replaceChoiceBelowButton))
        << "the choice";
    for (const char* item : { "Plug-ins", "LV2", amplifierName })
        ASSERT_TRUE(clickText(item, menuBarHeight(), -1)) << item << "; " << contentsOf(errors);
    keep("history-replace-choice.png");
    ASSERT_TRUE(
        clickProbe(replaceButton, x - 2, y - 2, x + replaceButton.getWidth() + 2, y + replaceButton.getHeight() + 2))
        << "the button";
    // "Replace" answers the question; the amplifier's dialog runs with its defaults.
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the question";
    runCommand("sleep 0.5; xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return windowShows(amplifierDialog); })) << contentsOf(errors);
    runCommand("sleep 0.5; xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows(amplifierDialog); })) << contentsOf(errors);
    // Closed, the history gives the keys back to the project window.
    ASSERT_TRUE(clickProbe(peer::TextProbe("Close", win::COLOR_BTNTEXT, win::COLOR_BTNFACE), x, y - historyListWidth,
                           x + historyListWidth, y + historyListWidth));
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && !shot.find(replaceButton, x, y); }));
    // A click on the event takes the keys back to its lane and keeps it selected.
    peer::click(left + eventX, top + eventY);
    ASSERT_TRUE(peer::waitUntil([] {
        runCommand("xdotool search --name '^Tarvex$' windowfocus 2>/dev/null");
        return peer::focusOnProgram();
    }));

    const Samples replaced = mixdownOfSelection("replaced.wav");
    ASSERT_EQ(replaced.size(), expected.size()) << "the locators around the event";
    const double againstLv2apply = largestDifference(replaced, expected);
    EXPECT_LE(againstLv2apply, tolerance) << "the amplifier in place of Gain against lv2apply";
    std::cout << "[ figure ] the amplifier in Gain's place against lv2apply: " << againstLv2apply << "\n";
    quit(program);
}

namespace {

// Where two entries of one menu read alike: "<menu path>: <label>", none when every menu's
// entries read apart. Separators and the menus' own order do not count.
std::vector<std::string> entriesAlike(const std::vector<peer::ShownMenuEntry>& entries) {
    std::vector<std::string> alike;
    std::vector<std::string> path;
    std::map<std::string, std::set<std::string>> menus;
    for (const peer::ShownMenuEntry& entry : entries) {
        path.resize(static_cast<std::size_t>(std::max(entry.depth - 1, 0)));
        std::string menu;
        for (const std::string& title : path) menu += title + " > ";
        if (!entry.has('s') && !menus[menu].insert(entry.label()).second) alike.push_back(menu + entry.label());
        if (entry.has('p')) path.push_back(entry.label());
    }
    return alike;
}

// The labels of the entries below the submenu of that path, at any depth.
std::vector<std::string> labelsBelow(const std::vector<peer::ShownMenuEntry>& entries,
                                     const std::vector<std::string>& wanted) {
    std::vector<std::string> labels;
    std::vector<std::string> path;
    for (const peer::ShownMenuEntry& entry : entries) {
        path.resize(static_cast<std::size_t>(std::max(entry.depth - 1, 0)));
        const bool below = path.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), path.begin());
        if (below && !entry.has('s')) labels.push_back(entry.label());
        if (entry.has('p')) path.push_back(entry.label());
    }
    return labels;
}

}  // namespace

// With the system's LV2 plug-ins, more than fill one menu, the menus that offer them are named
// for what they hold, and no menu holds two entries alike: Audio > Plug-ins lists them under
// "LV2", and the context menu of an event, which collects the menu bar's commands, keeps the
// LV2 menu's continuation inside it rather than beside it.
TEST_F(OfflinePluginsPeerTest, ThePlugInMenusAreNamedForWhatTheyHoldWithNoTwoEntriesAlike) {
    lv2Path = std::make_unique<testsupport::EnvironmentScope>("LV2_PATH", "/usr/lib/lv2");
    std::set<std::string> lv2Names;
    std::istringstream listed(runCommand("LV2_PATH=/usr/lib/lv2 lv2ls -n 2>/dev/null"));
    for (std::string name; std::getline(listed, name);) lv2Names.insert(name);
    ASSERT_GT(lv2Names.size(), 30U) << "lv2ls lists the system's plug-ins";
    ASSERT_TRUE(projectWithStereoFile(program, "tone.wav", left, top)) << contentsOf(errors);
    std::vector<peer::ShownMenuEntry> bar;
    ASSERT_TRUE(peer::waitUntil([&] {
        peer::ProgramState state;
        if (!state.ask()) return false;
        for (const peer::ShownWindow& window : state.getWindows())
            if (window.title == "Tarvex" && peer::ProgramState::askMenuBar(window.id, bar) && !bar.empty()) return true;
        return false;
    })) << "the menu bar";
    EXPECT_EQ(entriesAlike(bar), std::vector<std::string> {}) << "the menu bar";
    // Audio > Plug-ins > LV2 holds the LV2 plug-ins, crowded ones continuing in "More Plug-ins...".
    const std::vector<std::string> lv2 = labelsBelow(bar, { "Audio", "Plug-ins", "LV2" });
    ASSERT_GT(lv2.size(), 30U) << "the LV2 plug-ins";
    EXPECT_TRUE(labelsBelow(bar, { "Audio", "Plug-ins", "Direct X" }).empty());
    int continuations = 0;
    for (const std::string& label : lv2) {
        if (label == "More Plug-ins...") {
            ++continuations;
            continue;
        }
        EXPECT_EQ(lv2Names.count(label), 1U) << "\"" << label << "\" is no LV2 plug-in lv2ls names";
    }
    EXPECT_GE(continuations, 1) << "more plug-ins than one menu holds";

    // The event's context menu collects the bar's commands: its plug-ins too, still in one LV2
    // menu, with no menu holding two entries alike.
    peer::click(left + eventX, top + eventY);
    runCommand("sleep 0.5; xdotool click 3");
    std::vector<peer::ShownMenuEntry> context;
    ASSERT_TRUE(peer::waitUntil([&] { return peer::ProgramState::askTrackedMenu(context) && !context.empty(); }))
        << "the event's context menu";
    keep("plugins-context-menu.png");
    EXPECT_EQ(entriesAlike(context), std::vector<std::string> {}) << "the context menu";
    const std::vector<std::string> offered = labelsBelow(context, { "LV2" });
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), std::set<std::string>(lv2.begin(), lv2.end()))
        << "the context menu's LV2 menu holds the Plug-ins menu's";
    int shown = 0;
    for (const peer::ShownMenuEntry& entry : context)
        if (entry.depth == 1 && entry.label() == "More Plug-ins...") ++shown;
    EXPECT_EQ(shown, 0) << "a continuation beside the LV2 menu";
    std::cout << "[ figure ] Audio > Plug-ins > LV2: " << lv2.size() - continuations << " plug-ins, " << continuations
              << " continuation menus; menus with two entries alike: menu bar " << entriesAlike(bar).size()
              << ", context menu " << entriesAlike(context).size() << "\n";
    runCommand("xdotool key Escape");
    quit(program);
}

// The first plug-in dialog of a run waits for its plug-in to load, which runs it in the
// probe program first: from the click on its menu item until the dialog shows, the pointer
// over the project window turns busy, then shows as before. The plug-in takes a second and a
// half to start, as one loading its data does, wherever the machine's own ones load fast.
TEST_F(OfflinePluginsPeerTest, ThePointerShowsBusyWhileTheFirstPlugInDialogLoads) {
    std::filesystem::copy(ZSP_U6_BUNDLE, temporary.file("lv2") + "/u6.lv2", std::filesystem::copy_options::recursive);
    const char* slowName = "U6 Slow Start";
    const char* slowDialog = "^LV2-U6 Slow Start - ";
    ASSERT_TRUE(projectWithStereoFile(program, "tone.wav", left, top)) << contentsOf(errors);
    // Over the project window's track list, where the program shows its arrow.
    const std::string rest = std::to_string(left + 100) + " " + std::to_string(top + 300);
    runCommand("xdotool mousemove " + rest + " sleep 0.5");
    const std::vector<std::uint32_t> arrow = peer::pointerPicture();
    ASSERT_FALSE(arrow.empty()) << "the pointer's picture";
    ASSERT_TRUE(choose({ "Audio", "Plug-ins", "LV2" })) << contentsOf(errors);
    const peer::TextProbe item(slowName);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && shot.find(item, x, y, 0, menuBarHeight()); }));
    // The item is chosen as the button comes up; the pointer goes back over the window at once.
    runCommand("xdotool mousemove " + std::to_string(x + item.getWidth() / 2) + " " +
               std::to_string(y + item.getHeight() / 2) + " sleep 0.3 click 1 mousemove " + rest);
    int busy = 0;
    int looks = 0;
    const bool shown = testsupport::waitUntil(
        [&] {
            ++looks;
            if (peer::pointerPicture() != arrow) ++busy;
            return windowShows(slowDialog);
        },
        std::chrono::seconds(60), std::chrono::milliseconds(5));
    ASSERT_TRUE(shown) << "the plug-in's dialog; " << contentsOf(errors);
    EXPECT_GT(busy, 0) << "the pointer stayed as it was in all " << looks << " looks while the plug-in loaded";
    runCommand("sleep 0.5; xdotool mousemove " + rest + " sleep 0.5");
    EXPECT_EQ(peer::pointerPicture(), arrow) << "the pointer as before once the dialog shows";
    std::cout << "[ figure ] the pointer showed busy in " << busy << " of " << looks
              << " looks between the click and the dialog\n";
    runCommand("xdotool key Escape");
    ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(slowDialog); }));
    quit(program);
}
